/*
 * Checks the global mouse cursor against a started 800 by 600 world, and with it the cursor
 * tables, cursor files and tooltip placement. Most tests call the cursor and then read back its
 * kind, its mode, the pointer's show counter or the world's cursor settings. Kind and mode are
 * separate state: busy nesting covers the first, the mode stack the second. The world must be
 * started before the global cursor is used, while the table and tooltip tests need no world.
 */
#include "Engine/Core/Misc.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/Shell/World.h"
#include "Support/CurFileWriter.h"
#include "Support/StartedWorld.h"

#include <gtest/gtest.h>

namespace {

// The started world is a member, so it is built before SetUp runs and each test gets a new one
// with a new cursor state.
class MouseCursorTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so cursor() can dereference the
    // pointer without a check of its own.
    void SetUp() override { ASSERT_NE(gptMouseCursor, nullptr); }
    World& world() { return started.Get(); }
    MouseCursor& cursor() { return *gptMouseCursor; }
    StartedWorld started{800, 600, false};
};

TEST_F(MouseCursorTest, TheBusyCursorNestsAndKeepsTheKindAskedMeanwhile)
{
    cursor().SetKind(2, 0, 0);
    // Two pushes need two pops. The kind 3 asked for in between is only remembered, and it
    // replaces the 2 set before as the kind to return to.
    cursor().PushBusy();
    cursor().PushBusy();
    EXPECT_EQ(cursor().GetKind(), MouseCursor::kBusyKind);
    cursor().SetKind(3, 0, 0);
    EXPECT_EQ(cursor().GetKind(), MouseCursor::kBusyKind) << "nothing visible changes while busy";
    cursor().PopBusy();
    EXPECT_EQ(cursor().GetKind(), MouseCursor::kBusyKind) << "one pop of two keeps it";
    cursor().PopBusy();
    EXPECT_EQ(cursor().GetKind(), 3);
    // A pop without a push leaves the depth at 0 instead of going negative, so the next push still
    // counts from zero.
    cursor().PopBusy();
    EXPECT_EQ(cursor().GetBusyDepth(), 0);

    cursor().SetKind(0, 0, 0);
    cursor().PushBusy();
    cursor().PopBusy();
    EXPECT_EQ(cursor().GetKind(), 1) << "a hidden cursor comes back as the pointer";
}

TEST_F(MouseCursorTest, SettingTheKindHidesAndShowsTheSystemPointer)
{
    // The counter is 1 while a kind other than 0 is set and 0 while the kind is 0. It must move
    // only on a change between hidden and shown, or repeated calls would add up.
    cursor().SetKind(1, 0, 0);
    EXPECT_EQ(GetMouseCursorShowCounter(), 1);
    cursor().SetKind(0, 0, 0);
    EXPECT_EQ(GetMouseCursorShowCounter(), 0);
    cursor().SetKind(0, 0, 0);
    EXPECT_EQ(GetMouseCursorShowCounter(), 0) << "the current kind without force does nothing";
    // A negative kind ends up as 0, the hidden cursor, so the counter has to rise again for kind
    // 4.
    cursor().SetKind(-3, 0, 0);
    EXPECT_EQ(cursor().GetKind(), 0);
    cursor().SetKind(4, 0, 0);
    EXPECT_EQ(GetMouseCursorShowCounter(), 1);
}

TEST_F(MouseCursorTest, TheModeStackReturnsToTheModeBefore)
{
    // Each row enters one mode and lists the flags and settings expected once that mode is popped
    // back. Captured mode is the one where both the software and the windows flag are 0.
    struct Case {
        void (*enter)(MouseCursor&);
        int32_t software, windows, settingsEngine, settingsCaptured;
    } cases[] = {
        {[](MouseCursor& c) { c.UseCapturedCursor(); }, 0, 0, 0, 1},
        {[](MouseCursor& c) { c.UseSoftwareCursor(); }, 1, 0, 1, 1},
        {[](MouseCursor& c) { c.UseWindowsCursor(); }, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        c.enter(cursor());
        cursor().PushMode();
        // Switching after the push clears both settings, so the pop has to restore the settings as
        // well as the mode. For the software row that means 1 and 1 again.
        cursor().UseWindowsCursor();
        EXPECT_EQ(cursor().IsWindowsMode(), 1);
        cursor().PopMode();
        EXPECT_EQ(cursor().IsSoftware(), c.software);
        EXPECT_EQ(cursor().IsWindowsMode(), c.windows);
        EXPECT_EQ(cursor().IsCaptureMode(), !c.software && !c.windows);
        // The unary plus passes a promoted copy, so the macro binds no reference to the settings
        // field itself.
        EXPECT_EQ(+world().Settings().engineCursor, c.settingsEngine);
        EXPECT_EQ(+world().Settings().capturedCursor, c.settingsCaptured);
    }
}

TEST_F(MouseCursorTest, LeavingTheSystemModeGoesWhereTheSettingsSay)
{
    cursor().UseWindowsCursor();
    // The setting is written after the switch because UseWindowsCursor clears it. The second round
    // leaves it cleared, and so ends in captured mode.
    world().Settings().engineCursor = 1;
    cursor().LeaveWindowsMode();
    EXPECT_EQ(cursor().IsSoftware(), 1);
    cursor().UseWindowsCursor();
    cursor().LeaveWindowsMode();
    EXPECT_EQ(cursor().IsCaptureMode(), 1) << "the system mode cleared the engine-drawn setting";
}

TEST_F(MouseCursorTest, TheSoftwareCursorInFullScreenHoldsTheMouse)
{
    // The device is acquired only by the software cursor here; going back to the captured cursor
    // must release it again.
    world().ReopenDisplay(1, -1);
    cursor().SetKind(1, 0, 0);
    cursor().UseSoftwareCursor();
    ASSERT_NE(world().GetMouseDevice(), nullptr);
    EXPECT_EQ(world().GetMouseDevice()->IsAcquired(), 1);
    cursor().UseCapturedCursor();
    EXPECT_EQ(world().GetMouseDevice()->IsAcquired(), 0);
}

// Kind 6 runs through frames 5 to 9, each for 100 ticks, and starts over after 500. Tick 1200 is
// 200 into the third round, which gives 5 + 2 = 7.
TEST(CursorKindsTest, TheBusyCursorAnimatesFiveFramesAtTenASecond)
{
    const int32_t frames[] = {5, 5, 6, 9, 5, 7};
    const int32_t ticks[] = {0, 99, 100, 499, 500, 1200};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(MouseCursor::FrameAt(6, ticks[i]), frames[i]) << ticks[i];
    EXPECT_EQ(MouseCursor::FrameAt(7, 12345), 10) << "a single frame stays";
    EXPECT_EQ(MouseCursor::Kind(22).cursorFile, 11);
    EXPECT_EQ(MouseCursor::Kind(99).cursorFile, 0);
}

// Only one valid cursor file is written, so just one of the three kinds can come from a file. The
// files are written after the world has started and are still found, so loading happens later, and
// only for the cursor set in use.
TEST(CursorFilesTest, AMissingOrDamagedFileShowsTheStandardArrow)
{
    StartedWorld started(800, 600, false);
    CurPicture picture;
    picture.argb.assign(32 * 32, 0xFFFFFFFFu);
    started.folder.Write("data/cursors/ms_co_15.cur", MakeCurFile({picture}));
    started.folder.Write("data/cursors/ms_co_18.cur", "not a cursor");
    MouseCursor& cursor = *gptMouseCursor;
    cursor.UseCapturedCursor();
    cursor.SetKind(2, 0, 0);
    cursor.SetKind(3, 0, 0);
    cursor.SetKind(4, 0, 0);
    EXPECT_EQ(cursor.GetCursorSource(MouseCursor::kCursorSetColour, 2), MouseCursor::kFromFile);
    EXPECT_EQ(cursor.GetCursorSource(MouseCursor::kCursorSetColour, 3), MouseCursor::kStandardArrow);
    EXPECT_EQ(cursor.GetCursorSource(MouseCursor::kCursorSetColour, 4), MouseCursor::kStandardArrow);
    EXPECT_EQ(cursor.GetCursorSource(MouseCursor::kCursorSetBlackAndWhite, 2), MouseCursor::kNotLoaded);
}

// Positions are fractions of the screen, so pixel offsets are divided by 800 or 600. The first
// call gives left 0.5 + 0.0225 - 0.120625 = 0.401875 and top 0.5 + 0.05 + 0.005 = 0.555.
TEST(TooltipPlacementTest, BesideTheFrameOrTheSystemPointer)
{
    float left, top;
    PlaceTooltip(0.5f, 0.5f, 1, false, 0, 0, 800, 600, false, left, top);
    EXPECT_NEAR(left, 0.5f + 18.0f / 800 - 0.001875f - 0.11875f, 1e-6f);
    EXPECT_NEAR(top, 0.5f + 30.0f / 600 + 0.005f, 1e-6f);
    PlaceTooltip(0.5f, 0.5f, 1, false, 0, 0, 800, 600, true, left, top);
    EXPECT_NEAR(top, 0.5f + 30.0f / 600 + 0.0033333f + 0.005f, 1e-6f) << "a window's caption";
    // With the flag set, the frame size passed in (0.04 by 0.05) replaces the 18 and 30 pixel
    // offsets, giving left 0.398125 and top 0.54875.
    PlaceTooltip(0.5f, 0.5f, 4, true, 0.04f, 0.05f, 800, 600, false, left, top);
    EXPECT_NEAR(left, 0.5f + 0.04f - 0.02125f - 0.001875f - 0.11875f, 1e-6f);
    EXPECT_NEAR(top, 0.5f - 0.00625f + 0.05f + 0.005f, 1e-6f);
}

} // namespace
