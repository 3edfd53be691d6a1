// The terrain height tool over a flat map: the brush reaching the centre vertex alone at size 0,
// a drag of the raise tool by the pointer's height, the strengths of the press and of the later
// steps, Shift tripling them, the centre following the pointer, strokes that start nothing, the
// brush size kept across panels, the scale dialog's entries by group, and the brush the world
// map's grid reads.
#include "Editor/ChangeHeightWindow.h"
#include "EditorFixture.h"
#include "Engine/UI/MessageDialog.h"
#include "Interface/GameWindow.h"
#include "World/WorldMap.h"

#include <string>
#include <vector>

namespace {

class ChangeHeightWindowTest : public EditorFixture {
protected:
    LanguageEntries Texts() const override
    {
        LanguageEntries texts = {{3662, "Scale the map:"}};
        for (int32_t e = 0; e < 24; ++e)
            texts.push_back({3638 + e, "Entry " + std::to_string(e)});
        return texts;
    }
    void Flat(float height)
    {
        for (int32_t y = 0; y <= Map().GetSizeY(); ++y)
            for (int32_t x = 0; x <= Map().GetSizeX(); ++x)
                Map().SetVertexHeight(x, y, height, 0);
    }
    float H(int32_t x, int32_t y) { return Map().GetVertexHeight(x, y); }
    // The tool of the mode with the brush size chosen on its panel.
    ChangeHeightWindow& Tool(int32_t mode, int32_t size)
    {
        GameWin().SetMode(mode, -1);
        Press(ChangeHeightWindow::kFirstSizeButton + size);
        return *dynamic_cast<ChangeHeightWindow*>(Panel());
    }
    // Every vertex other than those listed keeps the height.
    void ExpectOthersAt(float height, const std::vector<std::pair<int32_t, int32_t>>& changed)
    {
        for (int32_t y = 0; y <= Map().GetSizeY(); ++y)
            for (int32_t x = 0; x <= Map().GetSizeX(); ++x) {
                bool listed = false;
                for (const auto& [cx, cy] : changed)
                    listed = listed || (cx == x && cy == y);
                if (!listed) {
                    ASSERT_EQ(H(x, y), height) << x << "," << y;
                }
            }
    }
};

TEST_F(ChangeHeightWindowTest, BrushSizeZeroTouchesTheCentreVertexAlone)
{
    struct Case {
        int32_t mode;
        float centre; // after the press on flat ground at 100
    };
    // The stepping tools: step 1 × 5 at the press; level and flatten: the centre alone.
    for (const Case& c : {Case{18, 105.0f}, Case{19, 95.0f}, Case{17, 95.0f}, Case{16, 100.0f}}) {
        SCOPED_TRACE(c.mode);
        Flat(100.0f);
        Tool(c.mode, 0);
        PickAt(10.2f, 12.3f);
        PressView();
        EXPECT_FLOAT_EQ(H(10, 12), c.centre);
        ExpectOthersAt(100.0f, {{10, 12}});
        Click(GameWindow::kViewId);
    }
}

TEST_F(ChangeHeightWindowTest, DraggingUpRaisesTheCentreByTheDragAndItsNeighboursLess)
{
    Flat(0.0f);
    Tool(14, 2); // radius 3
    PickAt(10.2f, 10.2f);
    PressView(0.5f);
    Move(0.5f);
    ExpectOthersAt(0.0f, {});
    // An eighth of the screen height up: 0.125 × 4000 × 0.6 at the centre.
    Move(0.375f);
    EXPECT_EQ(H(10, 10), 300.0f);
    EXPECT_EQ(H(11, 10), 200.0f);
    EXPECT_EQ(H(10, 8), 100.0f);
    EXPECT_EQ(H(13, 10), 0.0f) << "nothing at the radius";
    // Down again by a sixteenth lowers it; the centre stays where the stroke began.
    PickAt(20.2f, 20.2f);
    Move(0.4375f);
    EXPECT_EQ(H(10, 10), 150.0f);
    EXPECT_EQ(H(20, 20), 0.0f);
}

TEST_F(ChangeHeightWindowTest, ThePressAndTheLaterStepsHaveTheirStrengthsAndShiftTriplesThem)
{
    struct Case {
        int32_t mode;
        bool shift;
        float start;
        float afterPress;
        float afterStep;
    };
    const Case cases[] = {
        // Raising and lowering by steps of 1 (size 0): × 5 at the press, × 1.1 later, whole heights.
        {18, false, 100.0f, 105.0f, 106.0f},
        {18, true, 100.0f, 115.0f, 118.0f},
        {19, false, 100.0f, 95.0f, 93.0f},
        {19, true, 100.0f, 85.0f, 81.0f},
        // Flattening towards 0: strength 0.1 then 0.02 of half the difference.
        {17, false, 1000.0f, 950.0f, 940.5f},
        {17, true, 1000.0f, 850.0f, 824.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.shift ? " shift" : ""));
        Flat(c.start);
        Tool(c.mode, 0);
        HoldShift(c.shift);
        PickAt(8.2f, 8.2f);
        PressView();
        EXPECT_FLOAT_EQ(H(8, 8), c.afterPress);
        Move();
        EXPECT_FLOAT_EQ(H(8, 8), c.afterStep);
        Click(GameWindow::kViewId);
        HoldShift(false);
    }
}

TEST_F(ChangeHeightWindowTest, ShiftTriplesTheDragAndTheLevellingOfTheNeighbours)
{
    for (bool shift : {false, true}) {
        Flat(0.0f);
        HoldShift(shift);
        Tool(14, 2);
        PickAt(10.2f, 10.2f);
        PressView(0.5f);
        Move(0.4375f);
        EXPECT_EQ(H(10, 10), shift ? 450.0f : 150.0f);
        Click(GameWindow::kViewId);

        // Levelling to the centre's height: a neighbour at half weight (radius 2) moves by
        // 0.2 × 0.5 × 0.5 of the difference.
        Flat(0.0f);
        Map().SetVertexHeight(20, 20, 1000.0f, 0);
        Tool(16, 1);
        PickAt(20.2f, 20.2f);
        PressView();
        EXPECT_FLOAT_EQ(H(21, 20), shift ? 150.0f : 50.0f);
        EXPECT_FLOAT_EQ(H(20, 20), 1000.0f);
        Click(GameWindow::kViewId);
        HoldShift(false);
    }
}

TEST_F(ChangeHeightWindowTest, AMoveOfferedAgainIsOneStep)
{
    Flat(0.0f);
    Tool(18, 0);
    PickAt(6.2f, 6.2f);
    PressView();
    Move();
    EXPECT_EQ(H(6, 6), 6.0f);
    RepeatMove();
    EXPECT_EQ(H(6, 6), 6.0f) << "the same move after the view claimed it";
    Move();
    EXPECT_EQ(H(6, 6), 7.0f);
}

TEST_F(ChangeHeightWindowTest, TheStepsOfTheOtherToolsFollowThePointer)
{
    Flat(0.0f);
    Tool(18, 0);
    PickAt(5.2f, 5.2f);
    PressView();
    PickAt(9.6f, 5.2f);
    Move();
    PickAt(9.4f, 5.2f);
    Move();
    EXPECT_EQ(H(5, 5), 5.0f);
    EXPECT_EQ(H(10, 5), 1.0f) << "the vertex nearest the pointer";
    EXPECT_EQ(H(9, 5), 1.0f);
    // A step without terrain under the pointer stays at the last centre.
    PickNothing();
    Move();
    EXPECT_EQ(H(9, 5), 2.0f);
}

TEST_F(ChangeHeightWindowTest, APressOffTheTerrainOrWithTheRightButtonStartsNothing)
{
    struct Case {
        bool picked;
        uint32_t flags;
    };
    for (const Case& c : {Case{false, 0}, Case{true, kFlagRightButton}}) {
        Flat(0.0f);
        Tool(18, 2);
        if (c.picked)
            PickAt(10.2f, 10.2f);
        else
            PickNothing();
        EXPECT_EQ(PressView(0.5f, c.flags), kEventConsumed) << "consumed";
        PickAt(10.2f, 10.2f);
        Move();
        ExpectOthersAt(0.0f, {});
    }
    // The click that ends a stroke ends its steps; without a stroke it passes on.
    Tool(18, 0);
    PickAt(10.2f, 10.2f);
    PressView();
    EXPECT_EQ(Click(GameWindow::kViewId), kEventConsumed);
    Move();
    EXPECT_EQ(H(10, 10), 5.0f);
    EXPECT_EQ(Click(GameWindow::kViewId), kEventPassOn);
}

TEST_F(ChangeHeightWindowTest, TheBrushSizeStaysAcrossTheToolsAndPanels)
{
    Tool(15, 4);
    EXPECT_TRUE(Marked(Panel(), 4005));
    EXPECT_FALSE(Marked(Panel(), 4003));
    EXPECT_TRUE(Marked(Panel(), 4011)) << "the smoothing tool";
    EXPECT_FLOAT_EQ(GetScene().markerScale, 11.5f * 5.5f) << "the marker fits radius 11";
    EXPECT_EQ(Press(4014), kEventConsumed);
    EXPECT_EQ(GameWin().GetMode(), 18);
    auto* panel = dynamic_cast<ChangeHeightWindow*>(Panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetBrushSize(), 4);
    EXPECT_TRUE(Marked(panel, 4014));
    EXPECT_FALSE(Marked(panel, 4011));
    GameWin().SetMode(0, -1);
    GameWin().SetMode(16, -1);
    EXPECT_EQ(dynamic_cast<ChangeHeightWindow*>(Panel())->GetBrushSize(), 4);
    EXPECT_TRUE(Marked(Panel(), 4005));
    Press(4003);
    GameWin().SetMode(0, -1);
    GameWin().SetMode(14, -1);
    EXPECT_EQ(dynamic_cast<ChangeHeightWindow*>(Panel())->GetBrushSize(), 2);
}

TEST_F(ChangeHeightWindowTest, ScaleEntriesScaleByTheirFactorInTheirGroupsWay)
{
    struct Case {
        int32_t entry;
        float factor;
        int32_t way;
    };
    const Case cases[] = {{0, 0.05f, 0},  {3, 0.5f, 0},   {7, -0.5f, 0},  {8, 0.05f, 1},
                          {12, -0.05f, 1}, {15, -0.5f, 1}, {16, 0.05f, 2}, {23, -0.5f, 2}};
    auto hills = [this]() {
        for (int32_t y = 0; y <= Map().GetSizeY(); ++y)
            for (int32_t x = 0; x <= Map().GetSizeX(); ++x)
                Map().SetVertexHeight(x, y, float((x * 37 + y * 11) % 900), 0);
    };
    GameWin().SetMode(14, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        hills();
        Map().ScaleHeights(c.factor, c.way);
        std::vector<float> expected;
        for (int32_t y = 0; y <= Map().GetSizeY(); ++y)
            for (int32_t x = 0; x <= Map().GetSizeX(); ++x)
                expected.push_back(H(x, y));
        hills();
        Game().Dialog().Reset();
        Game().Dialog().listChoice = c.entry;
        EXPECT_EQ(Click(ChangeHeightWindow::kScaleButton), kEventConsumed);
        EXPECT_STREQ(Game().Dialog().lastText, "Scale the map:");
        ASSERT_EQ(Game().Dialog().lastItems.size(), 24u);
        EXPECT_EQ(Game().Dialog().lastItems[23], "Entry 23");
        size_t n = 0;
        for (int32_t y = 0; y <= Map().GetSizeY(); ++y)
            for (int32_t x = 0; x <= Map().GetSizeX(); ++x)
                ASSERT_EQ(H(x, y), expected[n++]) << x << "," << y;
    }
    // Cancelled: nothing changes.
    hills();
    const float before = H(7, 9);
    Game().Dialog().Reset();
    Game().Dialog().answer = kDialogButtonClosed;
    Game().Dialog().listChoice = 3;
    Click(ChangeHeightWindow::kScaleButton);
    EXPECT_EQ(H(7, 9), before);
}

TEST_F(ChangeHeightWindowTest, TheBrushFollowsThePointerUntilAStrokeAndShowsOnTheGrid)
{
    float x, z, radius;
    EXPECT_FALSE(ChangeHeightWindow::GetOpenBrush(x, z, radius));
    Tool(15, 3);
    EXPECT_EQ(Map().GetGridDisplayKind(), 6);
    PickAt(4.5f, 6.5f);
    Idle();
    ASSERT_TRUE(ChangeHeightWindow::GetOpenBrush(x, z, radius));
    EXPECT_FLOAT_EQ(x, 4.5f);
    EXPECT_FLOAT_EQ(z, 6.5f);
    EXPECT_EQ(radius, 6.0f);
    PressView();
    PickAt(9.5f, 9.5f);
    Idle();
    ChangeHeightWindow::GetOpenBrush(x, z, radius);
    EXPECT_FLOAT_EQ(x, 4.5f) << "held while the stroke runs";
    GameWin().SetMode(0, -1);
    EXPECT_FALSE(ChangeHeightWindow::GetOpenBrush(x, z, radius));
    EXPECT_EQ(Map().GetGridDisplayKind(), 0);
}

} // namespace
