/*
 * Checks how the world map turns an overlay mode into colours, a texture, engine counters and a
 * grid display. A test prepares the global map that its session fixture provides, sets a mode with
 * SetOverlay and reads back a single texel's colour, the painted texture or the counters. The
 * texture keeps what was last painted, so cells changed after SetOverlay appear only once a redraw
 * covers them. Counters are recorded by an object that must exist before the overlay is shown. The
 * last test leaves the overlays and asks the map which vertices lie under the editor's height
 * brush.
 */
#include "Engine/Core/ColorRamps.h"
#include "Engine/Scene/GroundVertexInfo.h"
#include "Support/RecordingOverlayCounts.h"
#include "Support/SessionFixture.h"
#include "World/GameCamera.h"
#include "World/GameOptions.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Holds one session per test; the map, the camera and the options the tests use are reached
// through it or through the globals it sets up.
class MapOverlayTest : public ::testing::Test {
protected:
    WorldMap& Map() { return *gptGameMap; }
    // Shows a mode over the whole map: the far corner 99999 lies beyond it, and the rectangle read
    // back is cut to the map's 32 cells.
    void Show(int32_t mode, int32_t cargo = 0, const void* argument = nullptr)
    {
        Map().SetOverlay(mode, cargo, 0, 0, argument, 0, 0, 99999, 99999);
    }
    // The overlay texture's pixel of texel (j, i) with texels of one pixel.
    uint32_t Pixel(int32_t j, int32_t i)
    {
        // Asked anew at each call, because another mode can change the buffer and its size.
        uint32_t* pixels = nullptr;
        int32_t width = 0, height = 0;
        Map().GetOverlay(&pixels, width, height);
        // A missing buffer or a texel past the end yields 0xDEADBEEF, a value no test expects, so
        // the comparison fails instead of reading outside. Only the upper bounds are checked: j
        // and i must not be negative.
        return pixels && j < width && i < height ? pixels[i * width + j] : 0xDEADBEEF;
    }

    SessionFixture session;
};

// One row of the colour table: a mode with its cargo or kind, a change to a fresh map, and the
// colour expected at texel (j, i).
struct TexelCase {
    const char* what;
    int32_t mode, cargo;
    // Runs before SetOverlay, on a map whose detail layers have been filled with 255.
    std::function<void(WorldMap&)> prepare;
    int32_t j, i;
    // Alpha in the top byte, then red, green and blue; 0 means that the texel stays fully
    // transparent.
    uint32_t colour;
    const void* argument = nullptr;
};

// Has static lifetime because the table holds its address, not its value.
const int32_t kTerritoryFive = 5;

// Asks the map for one texel's colour in each case, without going through the texture.
TEST(MapOverlayModesTest, EachModeColoursItsTexelsFromWhatItShows)
{
    const auto none = [](WorldMap&) {};
    // The checkers go by the parity of column plus row: zone texel (1, 0) is odd and black, (1, 1)
    // even and white. Some colours carry the stored value itself: LOD byte 196 is 0xC4, the red of
    // 0x7FC40000. Region cities 3 and 35, 32 apart, share a palette entry, whereas ambient kind
    // 200 takes the last entry instead of wrapping.
    const TexelCase cases[] = {
        {"zone checker, odd", 1, 0, none, 1, 0, 0x18000000},
        {"zone checker, even", 9, 0, none, 1, 1, 0x18FFFFFF},
        {"block checker", 12, 0, none, 1, 0, 0x18000000},
        {"default: second block of four, even", 21, 0, none, 4, 0, 0x168FFF8F},
        {"default: first block of four, odd", 38, 0, none, 1, 0, 0x0E000000},
        {"heights in grey", 22, 0,
         [](WorldMap& m) {
             // Both bounds are inclusive, since heights sit on vertices and there is one more of
             // them than cells in each direction. Height 500 becomes grey 50, which is 0x32: a
             // tenth.
             for (int32_t y = 0; y <= m.GetSizeY(); ++y)
                 for (int32_t x = 0; x <= m.GetSizeX(); ++x)
                     m.SetVertexHeight(x, y, 500.0f, 0);
         },
         3, 3, 0xFF323232},
        {"plain water marked", 25, 0, [](WorldMap& m) { m.SetCellWater(3, 3); }, 3, 3, 0xCF9414C4},
        {"land unmarked in the water mode", 25, 0, none, 3, 4, 0},
        {"land marked", 26, 0, none, 5, 6, 0xEF4E0968},
        {"level water marked", 28, 0, [](WorldMap& m) { m.SetCellLevelWater(7, 7); }, 7, 7, 0xCF9414C4},
        {"plain water is not level", 28, 0, [](WorldMap& m) { m.SetCellWater(7, 7); }, 7, 7, 0},
        {"a river cell", 24, 0, [](WorldMap& m) { m.AddRiverCell(10, 10); }, 10, 10, 0x24A4A4E4},
        {"wet ground beside a river", 24, 0, [](WorldMap& m) { m.AddRiverCell(10, 10); }, 11, 10, 0x284E0968},
        {"dry ground", 24, 0, none, 20, 20, 0x08FFFFFF},
        {"LOD bias", 27, 0, [](WorldMap& m) { m.SetCoarseMaskByte(5, 5, 196); }, 5, 5, 0x7FC40000},
        {"a territory's palette entry", 30, 0, [](WorldMap& m) { m.SetTerritoryIdAt(12, 12, 5); }, 12, 12,
         0x1800FFFF},
        {"the territory the argument names", 30, 0, [](WorldMap& m) { m.SetTerritoryIdAt(12, 12, 5); }, 12, 12,
         0xA8FFFF00, &kTerritoryFive},
        {"water has no territory colour", 30, 0,
         [](WorldMap& m) {
             // The cell has both a territory and water. The same territory on land gives
             // 0x1800FFFF above, so the 0 here shows that water takes precedence.
             m.SetTerritoryIdAt(12, 12, 5);
             m.SetCellWater(12, 12);
         },
         12, 12, 0},
        {"the territory of the cargo", 36, 5, [](WorldMap& m) { m.SetTerritoryIdAt(12, 12, 5); }, 12, 12, 0xC35AE343},
        {"another territory", 36, 5, none, 13, 12, 0},
        {"a painted region city", 16, 0, [](WorldMap& m) { m.GetCluster(2, 2)->regionCity = 3; }, 2, 2, 0x18FFFF00},
        {"a region city past the palette wraps", 16, 0, [](WorldMap& m) { m.GetCluster(2, 2)->regionCity = 35; }, 2,
         2, 0x18FFFF00},
        {"a city covers the cluster", 16, 0, [](WorldMap& m) { m.GetCluster(2, 2)->coveringCity = 4; }, 2, 2,
         0x480000FF},
        {"an ambient kind", 17, 9, [](WorldMap& m) { m.GetCluster(1, 1)->soundKind = 2; }, 1, 1, 0x381B581A},
        {"an ambient kind past the palette takes its last entry", 17, 0,
         [](WorldMap& m) { m.GetCluster(1, 1)->soundKind = 200; }, 1, 1, 0x38CFD090},
        {"the ambient kind asked for", 17, 2, [](WorldMap& m) { m.GetCluster(1, 1)->soundKind = 2; }, 1, 1,
         0x7FFFFF00},
        {"no ambient colour on water", 17, 0, [](WorldMap& m) { m.SetCellWater(6, 6); }, 1, 1, 0},
        {"the covering city asked for", 18, 4, [](WorldMap& m) { m.GetCluster(2, 2)->coveringCity = 4; }, 2, 2,
         0x4800FF00},
        {"a detail layer", 33, 0, [](WorldMap& m) { m.GetDetailMap(1)[6 + 6 * (m.GetSizeX() + 1)] = 0; }, 6, 6,
         GetRedGreenRampColor(1.0f)},
        {"a sub-cell of bitmap A", 43, 0, [](WorldMap& m) { m.SetSubCellBlocked(8, 8, 1, WorldMap::kLayerA, 0); }, 8,
         8, 0x9FCF1F1F},
        {"A and B", 41, 0,
         [](WorldMap& m) {
             // Both layers are marked at the same sub-cell; the expected 0xAFFF1F1F differs from
             // the 0x9FCF1F1F that layer A gives alone.
             m.SetSubCellBlocked(9, 8, 1, WorldMap::kLayerA, 0);
             m.SetSubCellBlocked(9, 8, 1, WorldMap::kLayerB, 0);
         },
         9, 8, 0xAFFF1F1F},
        {"city blocking", 44, 0, [](WorldMap& m) { m.SetSubCellBlocked(9, 8, 1, WorldMap::kLayerCityBlocking, 0); },
         9, 8, 0xEF4E0968},
        {"the cell checker over the plain checker", 40, 0, none, 4, 0, 0x28FFFFFE},
        {"no cell checker", 46, 0, none, 1, 0, 0x18000000},
        {"crossing costs", 2, 0,
         [](WorldMap& m) {
             // Each entry gets the same cost, so the expected colour does not depend on how the
             // directions are combined.
             for (uint16_t& cost : m.GetEconomyZone(1, 1)->crossingCost)
                 cost = 672;
         },
         1, 1, GetRedGreenRampColor(225.0f / 255.0f)},
        {"no crossing colour on a water zone", 2, 0,
         [](WorldMap& m) { m.GetEconomyZone(1, 1)->flags |= EconomyZone::kWaterZone; }, 1, 1, 0},
        {"a port zone counts as land", 4, 3,
         [](WorldMap& m) {
             // The water flag alone leaves this zone uncoloured in the crossing-cost case above;
             // with the port flag added, it is coloured like land.
             m.GetEconomyZone(1, 1)->flags |= EconomyZone::kWaterZone | EconomyZone::kPortZone;
             // Index 3 matches the cargo of the case. A supply of 12.75, half of 25.5, lands in
             // the middle of the ramp.
             m.GetEconomyZone(1, 1)->supply[3] = 12.75f;
         },
         1, 1, GetRedGreenRampColor(0.5f)},
    };
    for (const TexelCase& c : cases) {
        // A session of its own for each case, so that water, territories or city marks set by one
        // case cannot colour the next.
        SessionFixture fresh;
        // Taken only after the fresh session exists, because each session brings its own map.
        WorldMap& map = *gptGameMap;
        // Brings all four detail layers to one known value, so the single 0 written by the detail
        // case stands out. A layer has one byte per vertex.
        for (int32_t layer = 0; layer < 4; ++layer)
            std::fill(map.GetDetailMap(layer), map.GetDetailMap(layer) + map.GetVertexCount(), uint8_t(255));
        c.prepare(map);
        // Set after the preparation, so the overlay starts from the finished map.
        map.SetOverlay(c.mode, c.cargo, 0, 0, c.argument, 0, 0, 99999, 99999);
        EXPECT_EQ(map.GetOverlayTexelColour(c.j, c.i, c.argument), c.colour) << c.what;
        map.ClearOverlay();
    }
}

// The texture's size follows the mode's texel, while the rectangle stays in cells. On the map of
// 32 cells a zone spans 4 cells, giving 8 texels, and a cell has 4 sub-cells a side, giving 128.
TEST_F(MapOverlayTest, TheTextureHoldsATexelBlockPerCellAndTheRectangleInCells)
{
    Show(21);
    uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    Map().GetOverlay(&pixels, width, height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(Pixel(4, 0), 0x168FFF8Fu);
    int32_t x0, z0, x1, z1;
    Map().GetOverlayRect(x0, z0, x1, z1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 32);
    EXPECT_EQ(z1, 32);
    // Zones: 8 x 8 texels in a texture of 8; sub-cells: 128 texels.
    Show(1);
    // The pixel pointer may be null when only the size is wanted.
    Map().GetOverlay(nullptr, width, height);
    EXPECT_EQ(width, 8);
    Map().GetOverlayRect(x0, z0, x1, z1);
    EXPECT_EQ(x1, 32);
    Show(40);
    Map().GetOverlay(nullptr, width, height);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(Map().GetOverlayMode(), 0) << "the plain filter";
    Show(22);
    EXPECT_EQ(Map().GetOverlayMode(), 1) << "the heights are filtered";
}

TEST_F(MapOverlayTest, ARedrawRectangleRepaintsOnlyItsTexelsInTheWaterModes)
{
    // Painted while the map has no water at these two cells. SetCellWater alone does not repaint,
    // so (20, 20) stays 0 until DrawOverlay covers the whole map.
    Show(25);
    Map().SetCellWater(3, 3);
    Map().SetCellWater(20, 20);
    Map().RedrawOverlayRect(0, 0, 5, 5);
    EXPECT_EQ(Pixel(3, 3), 0xCF9414C4u);
    EXPECT_EQ(Pixel(20, 20), 0u) << "outside the rectangle: as it was";
    Map().DrawOverlay();
    EXPECT_EQ(Pixel(20, 20), 0xCF9414C4u);
}

TEST_F(MapOverlayTest, TheEngineCountersFollowTheOverlayAndReturnWhenItGoes)
{
    // Created before the first Show, so that it sees each counter rise from the start.
    const RecordingOverlayCounts counts;
    Show(3, 1);
    // Changing only the cargo must first give back what the earlier view counted, or the counters
    // would stand at 2.
    Show(3, 2);
    EXPECT_EQ(counts[OverlayDrawCount::kCargoViewA], 1) << "mode 3 twice counts once";
    EXPECT_EQ(counts[OverlayDrawCount::kCargoViewB], 1);
    EXPECT_EQ(counts[OverlayDrawCount::kOverlayTexture], 1);
    EXPECT_EQ(Map().GetGridDisplayKind(), 1) << "without the economy numbers mode 3 keeps the price grid";
    EXPECT_EQ(Map().IsGridShown(), 1);
    EXPECT_EQ(Map().IsOverlayGridOn(), 1);
    // Moving from mode 3 to mode 4 drops the cargo view counter, but the texture counter stays at
    // 1 because both modes count there.
    Show(4);
    EXPECT_EQ(counts[OverlayDrawCount::kCargoViewA], 0);
    EXPECT_EQ(counts[OverlayDrawCount::kOverlayTexture], 1);
    EXPECT_EQ(Map().GetGridDisplayKind(), 0);
    // The height overlay is shown yet does not count as an overlay texture, so that counter
    // returns to 0 before ClearOverlay.
    Show(22);
    EXPECT_EQ(counts[OverlayDrawCount::kOverlayTexture], 0);
    Map().ClearOverlay();
    EXPECT_EQ(counts[OverlayDrawCount::kCargoViewA], 0);
    EXPECT_EQ(counts[OverlayDrawCount::kOverlayTexture], 0);
    EXPECT_EQ(Map().GetOverlayModeShown(), 0);

    // Set before Show, which picks the grid kind: mode 5 then shows grid 5. The option is put back
    // at the end.
    session.SetOption(GameOption::kShowZoneNumbers, 1);
    Show(5);
    EXPECT_EQ(Map().GetGridDisplayKind(), 5) << "with the economy numbers";
    Map().ClearOverlay();
    session.SetOption(GameOption::kShowZoneNumbers, 0);
}

TEST_F(MapOverlayTest, TheFarGridCountersRunWhileThePriceGridIsShownFromAfar)
{
    const RecordingOverlayCounts counts;
    ASSERT_NE(gptGameCamera, nullptr);
    Show(3, 1);
    // A distance of 30000 is far enough to count as far; the flag and its counters are brought up
    // to date by UpdateCameraFarFlag.
    gptGameCamera->SetView(0.0f, 1.2f, 30000.0f);
    Map().UpdateCameraFarFlag();
    ASSERT_EQ(Map().IsCameraFar(), 1);
    EXPECT_EQ(counts[OverlayDrawCount::kFarGridC], 1);
    EXPECT_EQ(counts[OverlayDrawCount::kFarGridD], 1);
    // The camera is still far here, so it is the clearing of the overlay that must give the two
    // counters back.
    Map().ClearOverlay();
    EXPECT_EQ(counts[OverlayDrawCount::kFarGridC], 0);
    EXPECT_EQ(counts[OverlayDrawCount::kFarGridD], 0);
}

TEST_F(MapOverlayTest, TheDefaultOverlayReturnsWheneverAnotherModeIsCleared)
{
    Show(3, 1);
    // Only notes that the default is wanted: mode 3 stays, and mode 21 appears when it is cleared.
    Map().EnableDefaultOverlay();
    EXPECT_EQ(Map().GetOverlayModeShown(), 3) << "nothing changes while mode 3 is shown";
    Map().ClearOverlay();
    EXPECT_EQ(Map().GetOverlayModeShown(), 21);
    EXPECT_EQ(Map().IsDefaultOverlayOn(), 1);
    EXPECT_EQ(Pixel(4, 0), 0x168FFF8Fu);
    // With mode 21 itself on show, switching the default off removes it at once and leaves mode 0.
    Map().DisableDefaultOverlay();
    EXPECT_EQ(Map().GetOverlayModeShown(), 0);
    Map().EnableDefaultOverlay();
    EXPECT_EQ(Map().GetOverlayModeShown(), 21) << "with no other mode, at once";
}

TEST_F(MapOverlayTest, ThePriceScaleWidensToItsWindowWithoutLandZones)
{
    // The flags are assigned, not added, so no port flag survives; a port zone would count as land
    // and enter the price scale.
    for (int32_t y = 0; y < Map().GetZonesY(); ++y)
        for (int32_t x = 0; x < Map().GetZonesX(); ++x)
            Map().GetEconomyZone(x, y)->flags = EconomyZone::kWaterZone;
    Show(3, 1);
    // Starting at -1 shows that both values are written, even when no zone supplies a price.
    float minimum = -1, range = -1;
    Map().GetOverlayScale(minimum, range);
    // Worked through: 10,000 - 125,000 / 2 = -52,500, which is held at 0, while the range keeps
    // its full 125,000.
    EXPECT_EQ(minimum, 0.0f) << "10,000 less half the window, held at 0";
    EXPECT_EQ(range, 125000.0f);
    EXPECT_EQ(Map().GetOverlayTexelColour(1, 1, nullptr), 0u) << "water zones are not coloured";
}

} // namespace

namespace {

// The mark is 'X' at the brush's own vertex, 'o' at others within its radius and '.' outside it;
// with no brush shown the answer is 0.
TEST_F(MapOverlayTest, TheEveryCellGridMarksTheVerticesUnderTheEditorsHeightBrush)
{
    RecordingGameHost& host = session.Host();
    host.brushShown = false;
    EXPECT_EQ(Map().GetBrushGridMark(10, 10), 0) << "no height tool open";
    struct Case {
        float x, z, radius;
        int32_t vx, vy;
        char mark;
    };
    // A centre of (10.4, 10.6) goes to vertex (10, 11), and distances count from there. (12, 13)
    // is 2.83 away and inside radius 3; (13, 11) is exactly 3 away and already outside. Halves
    // round up: (4.5, 4.5) goes to (5, 5).
    const Case cases[] = {
        // The brush works on the vertex nearest its centre: full weight there only.
        {10.4f, 10.6f, 3.0f, 10, 11, 'X'},
        {10.4f, 10.6f, 3.0f, 10, 10, 'o'},
        {10.4f, 10.6f, 3.0f, 12, 13, 'o'},
        {10.4f, 10.6f, 3.0f, 13, 11, '.'},
        {10.4f, 10.6f, 3.0f, 12, 14, '.'},
        {10.4f, 10.6f, 3.0f, 20, 20, '.'},
        // A brush of radius 0 marks its vertex alone.
        {4.5f, 4.5f, 0.0f, 5, 5, 'X'},
        {4.5f, 4.5f, 0.0f, 4, 4, '.'},
        {4.5f, 4.5f, 0.0f, 5, 6, '.'},
    };
    host.brushShown = true;
    for (const Case& c : cases) {
        host.brushX = c.x;
        host.brushZ = c.z;
        host.brushRadius = c.radius;
        EXPECT_EQ(Map().GetBrushGridMark(c.vx, c.vy), c.mark) << c.x << "," << c.z << " r " << c.radius << " at "
                                                               << c.vx << "," << c.vy;
    }
    // Hides the brush again, as the host belongs to the session and not to this loop.
    host.brushShown = false;
}

} // namespace
