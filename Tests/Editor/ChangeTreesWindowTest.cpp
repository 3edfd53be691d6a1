// The tree painting tool over a flat map: the steps by the pointer's distance (none while it rests,
// the first one always, fast strokes denser than slow ones), water with and without Shift, the
// smallest brush's cells, shrinking never below stage 0, the tools' cursors, the choices kept for
// the next panel, a kind button's help and the pointer moves the panel keeps.
#include "Editor/ChangeTreesWindow.h"
#include "EditorFixture.h"
#include "Engine/Core/Random.h"
#include "Engine/Shell/MouseCursor.h"
#include "Interface/GameWindow.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kTrees = 20;

class ChangeTreesWindowTest : public EditorFixture {
protected:
    LanguageEntries Texts() const override
    {
        // Kind 0's name holds format marks: the help shows them as they stand.
        return {{2439, "Oaks %1 at 100%%"}, {2440, "Broad leaves."}, {2441, "Pines"}, {2442, "Needles."}};
    }
    void SetUp() override
    {
        EditorFixture::SetUp();
        SetSyncRandomSeed(1234);
    }
    ChangeTreesWindow& Tool() { return *dynamic_cast<ChangeTreesWindow*>(Panel()); }
    // The panel with these choices made on its buttons.
    ChangeTreesWindow& Open(int32_t tool, int32_t size, int32_t strength, int32_t kind = 0, int32_t stage = 6)
    {
        GameWin().SetMode(kTrees, -1);
        Press(ChangeTreesWindow::kFirstToolButton + tool);
        Press(ChangeTreesWindow::kFirstSizeButton + size);
        Press(ChangeTreesWindow::kFirstStrengthButton + strength);
        Press(ChangeTreesWindow::kFirstKindButton + kind);
        Press(ChangeTreesWindow::kFirstStageButton + stage);
        return Tool();
    }
    int32_t TreesIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        int32_t count = 0;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                count += Map().GetTreeCount(x, y);
        return count;
    }
    int32_t AllTrees() { return TreesIn(0, 0, Map().GetCellsX() - 1, Map().GetCellsY() - 1); }
    // A stroke from (x, z) along x in `steps` moves of `step` cells; the trees it made.
    int32_t Stroke(float x, float z, float step, int32_t steps)
    {
        const int32_t before = AllTrees();
        PickAt(x, z);
        PressView();
        for (int32_t n = 1; n <= steps; ++n) {
            PickAt(x + float(n) * step, z);
            Move();
        }
        Click(GameWindow::kViewId);
        return AllTrees() - before;
    }
};

TEST_F(ChangeTreesWindowTest, AStepComesOnlyAfterThePointerMovedAndTheFirstAlways)
{
    Open(ChangeTreesWindow::kPlant, 0, 6);
    PickAt(10.5f, 10.5f);
    PressView();
    EXPECT_GT(Map().GetTreeCount(10, 10), 0) << "the first step of a stroke";
    struct Case {
        float x;
        bool steps;
    };
    // The squared distance from the last step must pass 0.1.
    const Case cases[] = {{10.5f, false}, {10.8f, false}, {10.82f, true}, {11.1f, false}, {11.3f, true}};
    for (const Case& c : cases) {
        const int32_t before = AllTrees();
        PickAt(c.x, 10.5f);
        Move();
        EXPECT_EQ(AllTrees() > before, c.steps) << c.x;
    }
}

TEST_F(ChangeTreesWindowTest, AFastStrokePlantsMoreDenselyThanASlowOne)
{
    // Brush 3 cells, strength 1.0: a step of a brush radius paints at full strength, one of 0.35
    // cells at an eighth of it.
    Open(ChangeTreesWindow::kPlant, 2, 3);
    const int32_t slow = Stroke(4.5f, 8.5f, 0.35f, 40);
    const int32_t fast = Stroke(4.5f, 22.5f, 3.0f, 7);
    // Per step the slow stroke makes well under what the fast one does (about 0.45 of it over
    // many seeds; at the same strength it would make more, as its brushes overlap).
    EXPECT_GT(fast, 0);
    EXPECT_LT(double(slow) / 40.0, 0.75 * double(fast) / 7.0) << slow << " " << fast;
}

TEST_F(ChangeTreesWindowTest, WaterCellsTakeTreesOnlyWithShift)
{
    for (int32_t y = 8; y <= 12; ++y)
        for (int32_t x = 8; x <= 12; ++x)
            Map().SetCellLevelWater(x, y);
    ASSERT_EQ(Map().IsWaterCell(10, 10), 1);
    struct Case {
        bool shift;
        bool planted;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        Open(ChangeTreesWindow::kPlant, 0, 6);
        HoldShift(c.shift);
        PickAt(10.5f, 10.5f);
        PressView();
        Click(GameWindow::kViewId);
        HoldShift(false);
        EXPECT_EQ(Map().GetTreeCount(10, 10) > 0, c.planted) << c.shift;
    }
}

TEST_F(ChangeTreesWindowTest, TheSmallestBrushPlantsAndClearsOneCellAndAgesTheNineAround)
{
    Open(ChangeTreesWindow::kPlant, 0, 6, 1, 3);
    PickAt(10.4f, 12.6f);
    PressView();
    Click(GameWindow::kViewId);
    EXPECT_GT(Map().GetTreeCount(10, 12), 0);
    EXPECT_EQ(Map().GetTreeKind(10, 12), 1);
    EXPECT_EQ(Map().GetTreeStage(10, 12), 3);
    EXPECT_EQ(AllTrees(), Map().GetTreeCount(10, 12)) << "no other cell";

    // A 5 x 5 wood at stage 3, then one cell cleared and the 3 x 3 around another grown.
    for (int32_t y = 18; y <= 22; ++y)
        for (int32_t x = 18; x <= 22; ++x)
            Map().AddTrees(x, y, uint8_t(1 * 7 + 3), 2);
    Open(ChangeTreesWindow::kClear, 0, 2);
    PickAt(20.5f, 20.5f);
    PressView();
    Click(GameWindow::kViewId);
    EXPECT_EQ(Map().GetTreeCount(20, 20), 0);
    EXPECT_EQ(TreesIn(18, 18, 22, 22), 24 * 2);

    Open(ChangeTreesWindow::kGrow, 0, 6);
    PickAt(19.5f, 19.5f);
    PressView();
    Click(GameWindow::kViewId);
    for (int32_t y = 18; y <= 22; ++y)
        for (int32_t x = 18; x <= 22; ++x) {
            if (x == 20 && y == 20)
                continue;
            const bool reached = x <= 20 && y <= 20;
            EXPECT_EQ(Map().GetTreeStage(x, y) > 3, reached) << x << "," << y;
            EXPECT_EQ(Map().GetTreeKind(x, y), 1);
        }
}

TEST_F(ChangeTreesWindowTest, ShrinkingAtFullStrengthLowersEveryStepAndStopsAtStageZero)
{
    for (int32_t y = 9; y <= 11; ++y)
        for (int32_t x = 9; x <= 11; ++x)
            Map().AddTrees(x, y, uint8_t(4 * 7 + 6), 1);
    Open(ChangeTreesWindow::kShrink, 0, 6);
    PickAt(10.2f, 10.2f);
    PressView();
    for (int32_t step = 0; step < 8; ++step) {
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t j = 0; j < 3; ++j) {
                const int32_t stage = Map().GetTreeStage(9 + j, 9 + i);
                EXPECT_LE(stage, std::max(0, 5 - step)) << "at least one stage a step";
                EXPECT_GE(stage, 0);
                EXPECT_EQ(Map().GetTreeKind(9 + j, 9 + i), 4);
            }
        PickAt(step % 2 ? 10.2f : 10.8f, 10.2f);
        Move();
    }
    EXPECT_EQ(Map().GetTreeStage(10, 10), 0);
}

TEST_F(ChangeTreesWindowTest, EachToolHasItsCursorAndTheChoicesStartTheNextPanel)
{
    struct Case {
        int32_t tool;
        int32_t cursor;
    };
    for (const Case& c : {Case{0, 22}, Case{1, 7}, Case{2, 1}, Case{3, 1}}) {
        Open(c.tool, 0, 0);
        EXPECT_EQ(gptMouseCursor->GetKind(), c.cursor) << c.tool;
    }
    Open(ChangeTreesWindow::kClear, 4, 3, 17, 2);
    GameWin().SetMode(0, -1);
    GameWin().SetMode(kTrees, -1);
    ChangeTreesWindow& tool = Tool();
    EXPECT_EQ(tool.GetTool(), ChangeTreesWindow::kClear);
    EXPECT_EQ(tool.GetBrushSize(), 4);
    EXPECT_EQ(tool.GetStrength(), 3);
    EXPECT_EQ(tool.GetKind(), 17);
    EXPECT_EQ(tool.GetStage(), 2);
    EXPECT_FLOAT_EQ(GetScene().markerScale, 15.5f * 5.5f) << "the marker fits radius 15";
    for (int32_t id : {5005, 5104, 5203, 5302, 5037})
        EXPECT_TRUE(Marked(Panel(), id)) << id;
    for (int32_t id : {5001, 5103, 5207, 5301, 5020})
        EXPECT_FALSE(Marked(Panel(), id)) << id;
    // Back to the program's start values for the other tests.
    Open(ChangeTreesWindow::kPlant, 2, 2, 0, 6);
}

TEST_F(ChangeTreesWindowTest, AKindsHelpIsItsNameALineEndAndItsDescription)
{
    GameWin().SetMode(kTrees, -1);
    EXPECT_STREQ(HelpOf(Panel(), 5020), "Oaks %1 at 100%%\nBroad leaves.");
    EXPECT_STREQ(HelpOf(Panel(), 5021), "Pines\nNeedles.");
}

TEST_F(ChangeTreesWindowTest, ThePanelKeepsEveryPointerMoveAndStartsNothingOffTheTerrain)
{
    Open(ChangeTreesWindow::kPlant, 0, 6);
    EXPECT_EQ(Move(), kEventConsumed) << "not dragging";
    for (uint32_t flags : {0u, uint32_t(kFlagRightButton)}) {
        if (flags)
            PickAt(10.5f, 10.5f);
        else
            PickNothing();
        EXPECT_EQ(PressView(0.5f, flags), kEventConsumed);
        PickAt(12.5f, 12.5f);
        EXPECT_EQ(Move(), kEventConsumed);
    }
    EXPECT_EQ(AllTrees(), 0);
    EXPECT_EQ(Click(GameWindow::kViewId), kEventPassOn) << "no stroke to end";
}

} // namespace
