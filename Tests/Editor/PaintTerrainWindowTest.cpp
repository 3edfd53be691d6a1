// The terrain painting tool on the editor's small map: a stroke repainted from its start (a hard
// stroke crossing itself does not darken twice, the building brushes do), texture 31, single
// pixels and snapped points, the fade over open water with and without Shift, the undo ring,
// the mix weights, Ctrl's colour pick, rivers over ocean, the lake bed at the picked height, the
// detail brush's stroke mask, the smallest city-blocking brush, a river ending on the first row,
// a refused allocation, a save while the panel holds the colour map and a long stroke's points.
#include "Editor/PaintTerrainWindow.h"
#include "EditorFixture.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/GroundVertexInfo.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Interface/ViewHoverText.h"
#include "World/EditorMapFile.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Painter = PaintTerrainWindow;

// Drives the terrain painting panel through its buttons and the game view, then reads back the
// colour map and ground data. Open switches the game window into the painter's mode and presses
// the choices; Stroke turns cell points into a press, moves and a click; Pixels and PixelAt read
// the colours the open panel holds. Tests compare copies taken before and after, so a copy has to
// be made before mode 0 closes the panel. Paint stays in the map after closing, which is why many
// looped cases press undo before the next one starts.
constexpr uint32_t kColourBytes = 0x00FFFFFFu;

// A place on the map in cells, with fractions: 10.5, 10.5 is the middle of cell 10, 10.
struct Point {
    float x, z;
};

class PaintTerrainWindowTest : public EditorFixture {
protected:
    // The template behind the hover text; the colour pick test builds its expected string in the
    // same wording.
    LanguageEntries Texts() const override { return {{2811, "Red %1 Green %2 Blue %3"}}; }
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The palette is read as a texture.
        RegisterTextureResources();
        // Page and brush choices outlive the panel, so without this a test would start from those
        // of the test before it.
        Painter::ResetRemembered();
        SetSyncRandomSeed(77);
    }
    void TearDown() override
    {
        // Done first, so that a test which swapped the allocator and ended early cannot leave it
        // in place for the next.
        Painter::SetAllocator(nullptr);
        EditorFixture::TearDown();
        UnregisterTextureResources();
        // Cleared last, after the base teardown, so that nothing chosen during this test reaches
        // the next one.
        Painter::ResetRemembered();
    }
    // Needs an open panel, as the pointer is not checked. The reference must not be kept across a
    // switch to mode 0.
    Painter& Tool() { return *Painter::GetOpen(); }
    // The panel with page, brush type, size and strength chosen on its buttons.
    Painter& Open(int32_t page, int32_t type, int32_t size, int32_t strength)
    {
        GameWin().SetMode(Painter::kMode, -1);
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_NE(Painter::GetOpen(), nullptr);
        // The page goes before the type, because changing page can replace the brush type: type 5
        // becomes 2 on page 3.
        Press(Painter::kFirstPageButton + page);
        Press(Painter::kFirstTypeButton + type);
        Press(Painter::kFirstSizeButton + size);
        Press(Painter::kFirstStrengthButton + strength);
        return Tool();
    }
    // Returns a copy, row after row, which stays valid through further painting, undo and closing.
    // One factor is widened before the multiplication so that the product is not formed in 32
    // bits.
    std::vector<uint32_t> Pixels()
    {
        const Painter& panel = Tool();
        return {panel.GetPixels(), panel.GetPixels() + size_t(panel.GetColourMapWidth()) * panel.GetColourMapHeight()};
    }
    // Colour pixels for each cell along x; the colour map has its own resolution, so cell points
    // are scaled before they index it.
    float PerCellX() { return float(Tool().GetColourMapWidth()) / float(Map().GetCellsX()); }
    float PerCellZ() { return float(Tool().GetColourMapHeight()) / float(Map().GetCellsY()); }
    // The pixel under the cell point.
    uint32_t PixelAt(float x, float z)
    {
        const Painter& panel = Tool();
        // Both coordinates are cut down to whole pixels before they are combined. At two pixels a
        // cell, x = 10.3 would give 20.6 and so column 20. The point has to lie inside the map, as
        // nothing clamps it.
        return panel.GetPixels()[size_t(z * PerCellZ()) * size_t(panel.GetColourMapWidth()) + size_t(x * PerCellX())];
    }
    // A stroke through the points: a press at the first, a move to each other, the click.
    void Stroke(const std::vector<Point>& points, uint32_t pressFlags = 0)
    {
        // The picked point is set before each event because the press and the moves carry no map
        // position themselves. The list must hold at least one point; a single one gives a press
        // and a click with no move.
        PickAt(points[0].x, points[0].z);
        PressView(0.5f, pressFlags);
        for (size_t n = 1; n < points.size(); ++n) {
            PickAt(points[n].x, points[n].z);
            Move();
        }
        Click(GameWindow::kViewId);
    }
    // The points from a to b in steps of about `step` cells, both ends included.
    static std::vector<Point> Line(Point a, Point b, float step)
    {
        const float length = std::hypot(b.x - a.x, b.z - a.z);
        // At least one interval, so equal or very close ends do not divide by zero. Cutting the
        // quotient down makes the real step equal to or a little above the asked one: a length of
        // 12 at 0.5 gives 24 intervals and 25 points, while 8.49 gives 16 intervals of about 0.53.
        const int32_t n = std::max(1, int32_t(length / step));
        std::vector<Point> points;
        for (int32_t i = 0; i <= n; ++i)
            points.push_back({a.x + (b.x - a.x) * float(i) / float(n), a.z + (b.z - a.z) * float(i) / float(n)});
        return points;
    }
    // Counts pixels that differ in any of their four bytes, the top one included. Both lists must
    // have the same size, since only the first one's is used.
    static int32_t Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        int32_t count = 0;
        for (size_t n = 0; n < a.size(); ++n)
            count += a[n] != b[n];
        return count;
    }
};

TEST_F(PaintTerrainWindowTest, TheColourMapIsHeldWhileThePanelIsOpenAndWrittenBackWhenItCloses)
{
    Open(1, 0, 3, 6);
    EXPECT_TRUE(Map().IsColorMapLocked());
    Stroke({{10.0f, 10.0f}});
    // Read while the panel is open, as PixelAt needs it; the same pixel is looked up in the map's
    // own copy after closing.
    const uint32_t painted = PixelAt(10.0f, 10.0f);
    EXPECT_EQ(painted & kColourBytes, 0x007F00u) << "the first colour at full strength";
    GameWin().SetMode(0, -1);
    EXPECT_EQ(Painter::GetOpen(), nullptr);
    EXPECT_FALSE(Map().IsColorMapLocked());
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(Map().CopyColorMap(pixels, width, height));
    const float perX = float(width) / float(Map().GetCellsX()), perZ = float(height) / float(Map().GetCellsY());
    // The same cutting down as in PixelAt, but with the width of the copied map. The whole pixel
    // is compared, top byte included.
    EXPECT_EQ(pixels[size_t(10.0f * perZ) * size_t(width) + size_t(10.0f * perX)], painted);
}

TEST_F(PaintTerrainWindowTest, AHardStrokeCrossingItselfDoesNotDarkenTwiceTheBuildingBrushesDo)
{
    struct Case {
        int32_t type;
        bool darker;
    };
    // Right along z = 16, up, then back down across the first leg at x = 14.
    std::vector<Point> path = Line({8.0f, 16.0f}, {20.0f, 16.0f}, 0.5f);
    for (const Point& p : Line({20.0f, 16.0f}, {14.0f, 10.0f}, 0.5f))
        path.push_back(p);
    for (const Point& p : Line({14.0f, 10.0f}, {14.0f, 22.0f}, 0.5f))
        path.push_back(p);
    // The cases are not undone, so each starts on the colours the previous one left. The types
    // that expect equal pixels have to come first, because type 3 leaves the crossing darker than
    // the rest of the leg.
    for (const Case& c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{4, true}}) {
        Open(8, c.type, 2, 6);
        Press(Painter::kFirstShadeButton + 1);
        Stroke(path);
        // A pixel of the first leg only, and the crossing.
        const uint32_t once = PixelAt(10.0f, 16.0f), crossing = PixelAt(14.0f, 16.0f);
        // Green is compared in place, without a shift, so the limit 0x6100 stands for a green
        // value of 0x61.
        EXPECT_LT(once & 0xFF00u, 0x6100u) << c.type << ": the stroke darkened";
        if (c.darker) {
            EXPECT_LT((crossing >> 8) & 0xFF, (once >> 8) & 0xFF) << c.type;
        } else {
            EXPECT_EQ(crossing, once) << c.type;
        }
        GameWin().SetMode(0, -1);
    }
}

TEST_F(PaintTerrainWindowTest, Texture31PaintsNothingOtherTexturesPaint)
{
    struct Case {
        int32_t texture;
        bool changes;
    };
    // Texture 31 comes first and leaves the map as it was, so texture 15 also starts on unpainted
    // ground.
    for (const Case& c : {Case{31, false}, Case{15, true}}) {
        Open(0, 0, 3, 6);
        Press(Painter::kFirstTextureButton + c.texture);
        const std::vector<uint32_t> before = Pixels();
        // The four detail layers at a vertex the stroke passes over, kept to show that texture 31
        // leaves the ground detail alone as well as the colours.
        std::vector<float> detailBefore(4);
        for (int32_t layer = 0; layer < 4; ++layer)
            detailBefore[size_t(layer)] = Map().GetDetailDensity(12, 12, layer);
        Stroke(Line({10.0f, 12.0f}, {14.0f, 12.0f}, 0.5f));
        EXPECT_EQ(Changed(before, Pixels()) > 0, c.changes) << c.texture;
        // The detail is compared only where nothing may change; for texture 15 the test makes no
        // claim about it.
        for (int32_t layer = 0; !c.changes && layer < 4; ++layer)
            EXPECT_EQ(Map().GetDetailDensity(12, 12, layer), detailBefore[size_t(layer)]) << layer;
        GameWin().SetMode(0, -1);
    }
}

TEST_F(PaintTerrainWindowTest, SizeZeroPaintsSinglePixelsAndSmallBrushesSnapToWholePixels)
{
    Open(1, 0, 0, 6);
    const std::vector<uint32_t> before = Pixels();
    Stroke({{10.3f, 12.7f}});
    // Exactly one pixel, so a brush that spilled into a neighbour would fail here; the next check
    // shows that it is the pixel under the pointer.
    EXPECT_EQ(Changed(before, Pixels()), 1);
    EXPECT_NE(PixelAt(10.3f, 12.7f), before[size_t(12.7f * PerCellZ()) * Tool().GetColourMapWidth() +
                                             size_t(10.3f * PerCellX())]);
    GameWin().SetMode(0, -1);

    // Two presses within one pixel paint the same pixels with size 1 (0.25 cells).
    std::vector<std::vector<uint32_t>> results;
    for (const float offset : {0.0f, 0.6f}) {
        Open(1, 2, 1, 6);
        // Works in pixels and converts back to cells: the column's left edge plus 0.2 for the
        // first offset and plus 0.2 + 0.6 * 0.5 = 0.5 for the second. Both stay inside the same
        // pixel whatever the map's resolution.
        const float x = (std::floor(10.3f * PerCellX()) + 0.2f + offset * 0.5f) / PerCellX();
        Stroke({{x, 12.7f}});
        results.push_back(Pixels());
        // The result is already copied; the undo gives the second press the same starting pixels,
        // without which the two results could not be compared.
        Click(Painter::kUndoButton);
        GameWin().SetMode(0, -1);
    }
    EXPECT_EQ(Changed(results[0], results[1]), 0);
    EXPECT_GT(Changed(before, results[0]), 0);
}

TEST_F(PaintTerrainWindowTest, PaintOverOpenWaterFadesFourCellsOutUnlessShiftIsHeld)
{
    // Makes every cell from x = 16 to the right edge water, so the shore lies exactly under the
    // press at x = 16.
    for (int32_t y = 0; y < Map().GetCellsY(); ++y)
        for (int32_t x = 16; x < Map().GetCellsX(); ++x)
            Map().SetCellWater(x, y);
    struct Case {
        bool shift;
        float x;
        bool full;     // the colour itself
        bool untouched;
    };
    // At 14.5 the pixel is on land and takes the full colour. At 17 it is one cell out and gets a
    // blend, neither full nor untouched. At 21 it is five cells out, past the fade, though still
    // under the brush, as the cases with Shift show by painting it fully.
    const Case cases[] = {
        {false, 14.5f, true, false}, {false, 17.0f, false, false}, {false, 21.0f, false, true},
        {true, 17.0f, true, false},  {true, 21.0f, true, false},
    };
    for (const Case& c : cases) {
        Open(1, 0, 5, 6);
        const uint32_t before = PixelAt(c.x, 10.0f);
        // Shift is a held key here and not a flag of the press, so it has to stay down for the
        // whole stroke and be released before the next case.
        HoldShift(c.shift);
        Stroke({{16.0f, 10.0f}});
        HoldShift(false);
        const uint32_t after = PixelAt(c.x, 10.0f);
        EXPECT_EQ((after & kColourBytes) == 0x007F00u, c.full) << c.shift << " " << c.x;
        EXPECT_EQ(after == before, c.untouched) << c.shift << " " << c.x;
        Click(Painter::kUndoButton);
        GameWin().SetMode(0, -1);
    }
}

TEST_F(PaintTerrainWindowTest, AfterElevenStrokesNineUndosReachTheStateAfterTheSecond)
{
    Open(1, 0, 2, 6);
    // Entry 0 is the unpainted map and entry n the map after n strokes, so the index into this
    // list equals the number of strokes still visible.
    std::vector<std::vector<uint32_t>> states{Pixels()};
    for (int32_t n = 0; n < 11; ++n) {
        Stroke({{4.0f + 2.0f * float(n), 8.0f}});
        states.push_back(Pixels());
    }
    // The ring is full: the states after strokes 2 to 11 are kept, and the index stays at its last
    // place instead of growing with the eleventh stroke.
    EXPECT_EQ(Tool().GetUndoIndex(), Painter::kUndoDepth - 1);
    // Eleven strokes less nine undos leaves two, the oldest state still held.
    for (int32_t n = 0; n < 9; ++n)
        Click(Painter::kUndoButton);
    EXPECT_EQ(Changed(Pixels(), states[2]), 0);
    // Shows that states 1 and 2 really differ, so the match above cannot come from strokes that
    // changed nothing.
    EXPECT_GT(Changed(Pixels(), states[1]), 0);
    // The U key asks for one more undo. The panel still consumes the key, but the pixels must stay
    // at state 2.
    UIEvent key = UIEvent::Make(kEventKeyDown, 0, 'U', 0, 0);
    EXPECT_EQ(gptWindowManager->PreviewEvent(key), kEventConsumed);
    EXPECT_EQ(Changed(Pixels(), states[2]), 0) << "nothing older is kept";
}

TEST_F(PaintTerrainWindowTest, TheMixWeightsAlwaysSumToAHundred)
{
    struct Case {
        Painter::MixSlot start[3];
        int32_t slot, weight;
        int32_t expected[3];
    };
    // Earlier slots keep their weight and later ones give way. Setting slot 0 to 80 leaves 20:
    // slot 1 keeps up to 20 of its 33 and slot 2 gets 0, but with slot 1 at 10 the other 10 go to
    // slot 2. Slot 1 asked for 90 is held to 67, because slot 0 has 33. Slot 2 is just the
    // remainder, so its 90 is ignored. Requests of 150 and -5 are held to 100 and 0.
    const Case cases[] = {
        {{{0, 33}, {14, 33}, {17, 34}}, 0, 80, {80, 20, 0}},
        {{{0, 33}, {14, 10}, {17, 57}}, 0, 80, {80, 10, 10}},
        {{{0, 33}, {14, 33}, {17, 34}}, 1, 90, {33, 67, 0}},
        {{{0, 33}, {14, 33}, {17, 34}}, 2, 90, {33, 33, 34}},
        {{{0, 10}, {14, 20}, {17, 70}}, 0, 150, {100, 0, 0}},
        {{{0, 10}, {14, 20}, {17, 70}}, 1, -5, {10, 0, 90}},
    };
    for (const Case& c : cases) {
        // A copy, since the balancing writes its result into the array it is given.
        Painter::MixSlot slots[3] = {c.start[0], c.start[1], c.start[2]};
        Painter::BalanceSlotWeights(slots, c.slot, c.weight);
        for (int32_t n = 0; n < 3; ++n)
            EXPECT_EQ(slots[n].weight, c.expected[n]) << c.slot << " " << c.weight << " slot " << n;
        EXPECT_EQ(slots[0].texture, 0) << "textures stay";
    }
}

TEST_F(PaintTerrainWindowTest, CtrlAndAPressOnTheColourPagePickTheColourAndPaintNothing)
{
    Open(1, 0, 3, 6);
    const std::vector<uint32_t> before = Pixels();
    const uint32_t under = PixelAt(9.5f, 9.5f) & kColourBytes;
    // The move to a second point checks that a drag begun with Ctrl does not start painting
    // either; the picked colour must be the one under the press.
    Stroke({{9.5f, 9.5f}, {12.5f, 9.5f}}, kFlagCtrl);
    EXPECT_EQ(Changed(before, Pixels()), 0);
    EXPECT_EQ(Tool().GetColour(), under);
    // The hover text names the colour under the pointer.
    char expected[64];
    std::snprintf(expected, sizeof expected, "Red %u Green %u Blue %u", (under >> 16) & 0xFF, (under >> 8) & 0xFF,
                  under & 0xFF);
    EXPECT_EQ(ComposeViewHoverText(Map(), 9.5f, 9.5f), expected);
}

TEST_F(PaintTerrainWindowTest, ARiverAcrossOceanKeepsTheOceanBeneathIt)
{
    // Five ocean cells in a row, so the river cell at x = 12 has water on both sides.
    for (int32_t x = 10; x <= 14; ++x)
        Map().SetCellWater(x, 10);
    Open(4, 0, 0, 3);
    Press(Painter::kFirstRiverButton + 0);
    Stroke({{12.5f, 10.5f}});
    // The code has to become the combined one; plain river here would lose the ocean when the
    // river is removed below.
    EXPECT_EQ(Map().GetVertexInfo(12, 10)->GetWaterCode(), GroundVertexInfo::kWaterWithRiver);
    int32_t x = -1, y = -1;
    ASSERT_TRUE(Painter::TakeLastRiverCell(x, y));
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 10);
    // The second river button takes the river away again, and the cell must return to ocean, not
    // to dry land.
    Press(Painter::kFirstRiverButton + 1);
    Stroke({{12.5f, 10.5f}});
    EXPECT_EQ(Map().GetVertexInfo(12, 10)->GetWaterCode(), GroundVertexInfo::kWater);
}

TEST_F(PaintTerrainWindowTest, ALakeBedTakesThePickedHeight)
{
    // The loops run up to and including the cell count because heights belong to vertices, one
    // more than the cells along each side.
    for (int32_t y = 0; y <= Map().GetCellsY(); ++y)
        for (int32_t x = 0; x <= Map().GetCellsX(); ++x)
            Map().SetVertexHeight(x, y, 100.0f, 0);
    Map().SetVertexHeight(6, 6, 40.0f, 0);
    Open(5, 0, 2, 3);
    Press(Painter::kFirstWaterButton + 2);
    // Shift and a press pick the level, and paint nothing.
    HoldShift(true);
    // The press is slightly off vertex 6, 6, yet exactly 40 is expected: the pick takes a vertex's
    // height and does not blend it with the surrounding 100.
    Stroke({{6.2f, 6.2f}});
    HoldShift(false);
    EXPECT_EQ(Tool().GetPickedHeight(), 40.0f);
    EXPECT_EQ(Map().GetVertexHeight(20, 20), 100.0f);
    Stroke({{20.5f, 20.5f}});
    // The four corners of cell 20, 20, whose middle the stroke presses.
    for (const auto& v : {std::pair{20, 20}, std::pair{21, 20}, std::pair{20, 21}, std::pair{21, 21}})
        EXPECT_EQ(Map().GetVertexHeight(v.first, v.second), 40.0f) << v.first << "," << v.second;
    EXPECT_TRUE(Map().IsLevelWaterVertex(20, 20));
    EXPECT_EQ(Map().GetVertexHeight(26, 26), 100.0f) << "beyond the brush";
}

TEST_F(PaintTerrainWindowTest, ADetailStrokePassingAVertexTwicePaintsItOnceASecondStrokeAgain)
{
    struct Case {
        std::vector<Point> first;
        int32_t strokes;
    };
    const Case cases[] = {
        {{{10.0f, 10.0f}}, 1},
        {{{10.0f, 10.0f}, {13.0f, 10.0f}, {10.0f, 10.0f}}, 1},
        {{{10.0f, 10.0f}}, 2},
    };
    std::vector<float> densities;
    float initial = 0.0f;
    for (const Case& c : cases) {
        GameWin().SetMode(0, -1);
        // Zeroes the layers directly, with the panel closed, so each case starts from the same
        // densities. A row is one longer than the map's size because there is a value for each
        // vertex.
        for (int32_t layer = 0; layer < 4; ++layer)
            for (int32_t y = 8; y <= 12; ++y)
                for (int32_t x = 8; x <= 15; ++x)
                    Map().GetDetailMap(layer)[x + y * (Map().GetSizeX() + 1)] = 0;
        initial = Map().GetDetailDensity(10, 10, 1);
        // The strength has to leave the density short of 0.5 after one stroke, otherwise the
        // second stroke would have nothing to add and the last check would fail.
        Open(3, 0, 0, 3);
        for (int32_t n = 0; n < c.strokes; ++n)
            Stroke(c.first);
        densities.push_back(Map().GetDetailDensity(10, 10, 1));
    }
    // The first weight set takes dirt towards 0.5.
    const auto left = [](float density) { return std::fabs(density - 0.5f); };
    EXPECT_LT(left(densities[0]), left(initial));
    EXPECT_EQ(densities[1], densities[0]) << "one stroke lays its weight once";
    EXPECT_LT(left(densities[2]), left(densities[0])) << "a second stroke adds";
}

TEST_F(PaintTerrainWindowTest, TheSmallestCityBlockingBrushChangesOneSubCell)
{
    // Counts blocked sub-cells over the whole map, four by four to a cell, so a change anywhere
    // shows up and not just one under the brush.
    const auto blocked = [&] {
        int32_t count = 0;
        for (int32_t sy = 0; sy < Map().GetCellsY() * 4; ++sy)
            for (int32_t sx = 0; sx < Map().GetCellsX() * 4; ++sx)
                count += Map().IsSubCellBlocked(sx, sy, WorldMap::kLayerCityBlocking) != 0;
        return count;
    };
    const int32_t before = blocked();
    Open(6, 0, 0, 3);
    Press(Painter::kFirstCityBlockButton + 0);
    Stroke({{10.3f, 10.6f}});
    EXPECT_EQ(blocked(), before + 1);
    // 10.3 * 4 = 41.2 and 10.6 * 4 = 42.4, which gives sub-cell 41, 42.
    EXPECT_NE(Map().IsSubCellBlocked(41, 42, WorldMap::kLayerCityBlocking), 0);
    Press(Painter::kFirstCityBlockButton + 1);
    Stroke({{10.3f, 10.6f}});
    EXPECT_EQ(blocked(), before);
}

TEST_F(PaintTerrainWindowTest, ARiverEndingOnTheFirstRowKeepsThatRowsDepths)
{
    // The depths before the stroke, copied because the river is carved into the same codes.
    std::vector<int32_t> firstRow;
    for (int32_t x = 0; x < Map().GetCellsX(); ++x)
        firstRow.push_back(Map().GetCellAuxCode(x, 0));
    Open(4, 0, 3, 3);
    Press(Painter::kFirstRiverButton + 0);
    Stroke(Line({10.5f, 6.5f}, {10.5f, 0.2f}, 0.3f));
    EXPECT_GT(Map().GetCellAuxCode(10, 3), 0) << "the river was carved";
    // The river does reach row 0 and marks it; only the depth codes of that row have to stay as
    // they were.
    EXPECT_TRUE(Map().GetVertexInfo(10, 0)->IsRiver());
    for (int32_t x = 0; x < Map().GetCellsX(); ++x)
        EXPECT_EQ(Map().GetCellAuxCode(x, 0), firstRow[size_t(x)]) << x;
}

TEST_F(PaintTerrainWindowTest, ARefusedAllocationOpensNoPanelAndGoesBackToModeZero)
{
    // Refuses only requests above 1024 bytes, so small ones still succeed and the failure falls on
    // a large buffer. The lambda captures nothing and hands the rest to the normal allocator.
    Painter::SetAllocator([](int32_t size) -> void* { return size > 1024 ? nullptr : AllocateMemory(size); });
    const int32_t shown = Game().Dialog().shownCount;
    GameWin().SetMode(Painter::kMode, -1);
    EXPECT_EQ(Painter::GetOpen(), nullptr);
    EXPECT_EQ(GameWin().GetPanel(), nullptr);
    EXPECT_EQ(GameWin().GetMode(), 0);
    EXPECT_EQ(Game().Dialog().shownCount, shown + 1) << "a message says why";
    EXPECT_FALSE(Map().IsColorMapLocked());
    // With the allocator restored the panel opens, which shows that the refusal left no lock or
    // half-open state behind.
    Painter::SetAllocator(nullptr);
    GameWin().SetMode(Painter::kMode, -1);
    EXPECT_NE(Painter::GetOpen(), nullptr);
}

TEST_F(PaintTerrainWindowTest, AMapSavedBesideTheOpenPanelKeepsTheColourMap)
{
    Open(1, 0, 3, 6);
    Stroke({{10.0f, 10.0f}});
    // The stroke is only in the panel's buffer at this point, as the panel has not closed, and the
    // saved image must already contain it.
    const std::vector<uint32_t> held = Pixels();
    EditorMapImage image;
    ASSERT_TRUE(Game().Session().TakeEditorMap(image));
    EXPECT_EQ(image.colorWidth, Tool().GetColourMapWidth());
    EXPECT_EQ(image.colorHeight, Tool().GetColourMapHeight());
    EXPECT_EQ(image.colors, held);
    EXPECT_TRUE(Map().IsColorMapLocked()) << "the panel keeps its lock";
}

TEST_F(PaintTerrainWindowTest, ALongStrokeKeepsEveryPoint)
{
    Open(1, 0, 0, 6);
    std::vector<Point> path;
    // Alternates between x = 10.0 and 10.1, so the pointer moves at each step while the stroke
    // stays in one small spot.
    for (int32_t n = 0; n < 300; ++n)
        path.push_back({10.0f + 0.1f * float(n % 2), 10.0f});
    // Sends the events itself instead of calling Stroke, because the points have to be counted
    // before the click ends the stroke.
    PickAt(path[0].x, path[0].z);
    PressView();
    for (size_t n = 1; n < path.size(); ++n) {
        PickAt(path[n].x, path[n].z);
        Move();
    }
    // At least a point a step: the list grows with the drag.
    EXPECT_GE(Tool().GetStrokePointCount(), path.size());
    Click(GameWindow::kViewId);
}

TEST_F(PaintTerrainWindowTest, TheFillTakesTheRegionAtThePickedHeightOrWithCtrlEveryCellOfIt)
{
    // Two plateaus of height 50 apart from each other.
    for (int32_t y = 4; y <= 12; ++y)
        for (int32_t x : {4, 5, 6, 7, 8, 9, 20, 21, 22, 23, 24, 25})
            Map().SetVertexHeight(x, y, 50.0f, 0);
    struct Case {
        uint32_t flags;
        int32_t variant;
        bool first, second; // the plateaus' alpha raised
    };
    // Without Ctrl only the plateau under the press is filled, with Ctrl the separate one too.
    // Variant 3 raises the alpha of neither.
    const Case cases[] = {
        {0, 2, true, false},
        {kFlagCtrl, 2, true, true},
        {0, 3, false, false},
    };
    for (const Case& c : cases) {
        Open(2, 1, 3, 6);
        Press(Painter::kFirstFillHeightButton + 1);
        Press(Painter::kFirstVariantButton + c.variant);
        // The shift leaves the top byte, the alpha. The sample points lie well inside the
        // plateaus, away from their sloping edges.
        const uint32_t first = PixelAt(6.5f, 8.5f) >> 24, second = PixelAt(22.5f, 8.5f) >> 24;
        const uint32_t low = PixelAt(15.5f, 20.5f);
        Stroke({{6.5f, 8.5f}}, c.flags);
        EXPECT_EQ((PixelAt(6.5f, 8.5f) >> 24) > first, c.first) << c.flags << " " << c.variant;
        EXPECT_EQ((PixelAt(22.5f, 8.5f) >> 24) > second, c.second) << c.flags << " " << c.variant;
        EXPECT_EQ(PixelAt(15.5f, 20.5f), low) << "below the picked height";
        // Each case opens a new panel whose undo index starts at 0, so one fill has to bring it to
        // 1 however many pixels it covers.
        EXPECT_EQ(Tool().GetUndoIndex(), 1) << "the fill is one undo step";
        Click(Painter::kUndoButton);
        GameWin().SetMode(0, -1);
    }
}

TEST_F(PaintTerrainWindowTest, APageKeepsTheBrushTypesItPaintsWithAndTheNextPanelTheChoices)
{
    struct Case {
        int32_t type, page, expected;
    };
    // Page 0 and page 9 keep type 5. Page 3 turns 5 into 2, and page 8 turns 4 into 2 but keeps 1.
    // On pages 4 to 7 the types tried fall back to 0.
    const Case cases[] = {
        {5, 0, 5}, {5, 3, 2}, {4, 8, 2}, {1, 8, 1}, {2, 4, 0}, {1, 5, 0}, {3, 6, 0}, {5, 7, 0}, {5, 9, 5},
    };
    for (const Case& c : cases) {
        GameWin().SetMode(Painter::kMode, -1);
        // The panel reopens on the page of the previous case, which might not keep the type
        // pressed next, so each case first goes to page 0.
        Press(Painter::kFirstPageButton + 0);
        Press(Painter::kFirstTypeButton + c.type);
        Press(Painter::kFirstPageButton + c.page);
        EXPECT_EQ(Tool().GetBrushType(), c.expected) << c.type << " on page " << c.page;
        GameWin().SetMode(0, -1);
        GameWin().SetMode(Painter::kMode, -1);
        EXPECT_EQ(Tool().GetPage(), c.page) << "remembered";
        EXPECT_EQ(Tool().GetBrushType(), c.expected) << "remembered";
        GameWin().SetMode(0, -1);
    }
}

TEST_F(PaintTerrainWindowTest, OceanLowersTheGroundToTheSeaAndLandRaisesNothing)
{
    for (int32_t y = 0; y <= Map().GetCellsY(); ++y)
        for (int32_t x = 0; x <= Map().GetCellsX(); ++x)
            Map().SetVertexHeight(x, y, 60.0f, 0);
    Open(5, 0, 3, 3);
    Press(Painter::kFirstWaterButton + 0);
    Stroke(Line({10.5f, 12.5f}, {16.5f, 12.5f}, 0.5f));
    for (int32_t x = 10; x <= 16; ++x) {
        // Height and water are stored apart, so both are checked at the vertices along the stroke:
        // the ground must drop from 60 to 0 and become plain water.
        EXPECT_TRUE(Map().IsPlainWaterVertex(x, 12)) << x;
        EXPECT_EQ(Map().GetVertexHeight(x, 12), 0.0f) << x;
    }
    EXPECT_FALSE(Map().IsPlainWaterVertex(13, 20));
    EXPECT_EQ(Map().GetVertexHeight(13, 20), 60.0f);
    Press(Painter::kFirstWaterButton + 1);
    // Follows the same line as the ocean stroke, so the cells checked below are ones that stroke
    // had turned to water.
    Stroke(Line({10.5f, 12.5f}, {16.5f, 12.5f}, 0.5f));
    for (int32_t x = 10; x <= 16; ++x)
        EXPECT_FALSE(Map().IsWaterCell(x, 12)) << x;
}

TEST_F(PaintTerrainWindowTest, AGroundTexturePaintsItsTileOfThePalette)
{
    // Texture 31 is left out because it paints nothing; the whole pixel, top byte included, must
    // equal the tile's colour.
    for (const int32_t texture : {0, 9, 15, 30}) {
        Open(0, 0, 3, 6);
        Press(Painter::kFirstTextureButton + texture);
        Stroke({{12.0f, 12.0f}});
        EXPECT_EQ(PixelAt(12.0f, 12.0f), EditorPaletteColour(texture)) << texture;
        Click(Painter::kUndoButton);
        GameWin().SetMode(0, -1);
    }
}

} // namespace
