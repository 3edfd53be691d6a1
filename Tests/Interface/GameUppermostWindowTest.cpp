// The top overlay on a started World: its edge areas only in full screen with edge scrolling on,
// the scroll they give and its bounds, their mouse cursors, the suppressed area of a camera drag,
// the help text of the view button with its key, and the stop-following button.
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameUppermostWindow.h"
#include "Interface/Hotkeys.h"
#include "Interface/Tutorial.h"
#include "Platform/Window/Window.h"
#include "Support/RecordingDialog.h"
#include "Support/RecordingGameHost.h"
#include "Support/StartedWorld.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameCamera.h"
#include "World/GameOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Drives the overlay window of a started World through its global objects, once in full screen and
// once in a window, the bool parameter choosing which. SetUp builds the world, puts a small layout
// in its data folder and opens the overlay; TearDown takes these down backwards. The tests then
// set options, the hovered control, the mouse button and the tutorial flag by hand and read the
// result from the camera, the cursor, the controls and the recording host. Time is a plain number
// handed to EdgeScroll, so no clock is waited for.
constexpr int32_t kFirstEdge = GameUppermostWindow::kFirstEdge;

WindowLayoutFile UppermostLayout()
{
    WindowLayoutFile layout;
    layout.header.width = 1.0f;
    layout.header.height = 1.0f;
    layout.header.layer = 26;
    for (uint16_t n = 0; n < GameUppermostWindow::kEdgeCount; ++n)
        layout.Add(kControlImage, uint16_t(kFirstEdge + n), 0.1f * float(n), 0.0f, 0.05f, 0.01f);
    // The id sets the place: 31010 lands at x 0.5, 31011 at 0.6 and 31012 at 0.7.
    for (uint16_t id : {31010, 31011, 31012})
        layout.Add(kControlButton, id, 0.5f + 0.1f * float(id - 31010), 0.02f, 0.05f, 0.03f).ownText = "B";
    return layout;
}

// The help test builds on these: 1809 followed by 3023, whose %1 takes the key's name, with 3569
// in front when Shift is part of the binding. 3440 is the action's name as Rebind takes it.
const LanguageEntries kTexts = {{3724, "Not in the tutorial."}, {1809, "The close view."}, {3023, " Key: %1"}, {3440, "Hide Bottom Interface (Toggle)"},
                                {3552, "Escape"}, {3556, "Tab"}, {3569, "Shift+"}};

class GameUppermostWindowTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        world = std::make_unique<StartedWorld>(800, 600, GetParam(), kTexts);
        const std::vector<uint8_t> bytes = UppermostLayout().Bytes();
        world->folder.Write("data/2D/GameUppermost.win", std::string(bytes.begin(), bytes.end()));
        // The layout was written after the world had started, so the pack system has to look at
        // the loose files again before Open asks for it.
        gptPackSystem->RescanLooseFiles();
        // Set before Open, because the first test expects the edge areas to be visible without a
        // Refresh of its own.
        host.options[GameOption::kEdgeScrollSpeed] = 9;
        Hotkeys::Init(0);
        gptGameCamera = CreateObject<GameCamera>(nullptr, 1000.0f, 0.0f, 1000.0f, 500.0f);
        GameUppermostWindow::Open();
        // A failure here skips the test's body, but TearDown still runs.
        ASSERT_NE(gptGameUppermostWindow, nullptr);
    }
    void TearDown() override
    {
        GameUppermostWindow::Close();
        DestroyObject(gptGameCamera);
        Hotkeys::Shutdown();
        // Members are destroyed in reverse order, which would end host before world; the reset
        // ends the world while host still exists.
        world.reset();
    }
    Control* Edge(int32_t id) const { return gptGameUppermostWindow->FindControl(id); }
    // Sets the hovered control directly and sends no hover event; 0 clears it.
    void Hover(int32_t id) const { gptWindowManager->hoveredControl = id ? Edge(id) : nullptr; }
    float CameraX() const
    {
        float x, z;
        gptGameCamera->GetTargetCell(x, z);
        return x;
    }
    float CameraZ() const
    {
        float x, z;
        gptGameCamera->GetTargetCell(x, z);
        return z;
    }
    // A button counts as held from the down event until the matching up event, so a test that
    // presses also releases.
    static void Button(int32_t button, bool down)
    {
        PlatformEvent event;
        event.kind = down ? PlatformEventKind::ButtonDown : PlatformEventKind::ButtonUp;
        event.button = button;
        gptInputManager->OnMouseMessage(event);
    }

    std::unique_ptr<StartedWorld> world;
    RecordingGameHost host;
};

TEST_P(GameUppermostWindowTest, TheEdgeAreasExistInFullScreenWithEdgeScrollingOn)
{
    const bool fullscreen = GetParam();
    ASSERT_EQ(gptWorld->IsFullscreen(), fullscreen ? 1 : 0);
    for (int32_t id = kFirstEdge; id < kFirstEdge + 10; ++id)
        EXPECT_EQ(Edge(id)->IsVisible(), fullscreen) << id;
    // The new setting reaches the areas through Refresh.
    host.options[GameOption::kEdgeScrollSpeed] = 0;
    gptGameUppermostWindow->Refresh();
    for (int32_t id = kFirstEdge; id < kFirstEdge + 10; ++id)
        EXPECT_FALSE(Edge(id)->IsVisible()) << id;

    // Without the areas nothing scrolls, even with one hovered.
    host.options[GameOption::kEdgeScrollSpeed] = 9;
    Hover(31002);
    const float x = CameraX();
    // The first call leaves the area's last scroll time at 5000, so the second has 500 ms to
    // scroll by. In a window neither call may move the camera.
    gptGameUppermostWindow->EdgeScroll(5000);
    gptGameUppermostWindow->EdgeScroll(5500);
    EXPECT_EQ(CameraX() != x, fullscreen);
    Hover(0);
}

TEST_P(GameUppermostWindowTest, AnAreaScrollsByTheTimeItWasHoveredUpToASecond)
{
    if (!GetParam())
        GTEST_SKIP() << "edge scrolling works in full screen only";
    struct Case {
        int32_t id;
        int32_t setting;
        int32_t pauseMs;
        int32_t likePauseMs; // the scroll is the one of this pause
    };
    // The first case checks the limit: a pause of 2000 ms has to scroll as far as one of 1000 ms.
    // The others compare a pause with itself, so they check that the distance is above zero and
    // repeats.
    const Case cases[] = {{31002, 9, 2000, 1000}, {31002, 9, 250, 250}, {31009, 4, 400, 400}, {31004, 9, 1000, 1000}};
    // Runs on through all the cases, because the lambda adds to it by reference and the time must
    // not go back.
    int32_t now = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        host.options[GameOption::kEdgeScrollSpeed] = c.setting;
        Hover(c.id);
        auto moved = [&](int32_t pause) {
            gptGameUppermostWindow->EdgeScroll(now += 10000); // the area's last scroll time
            // Both measurements start from the same cell, and whatever the call before scrolled is
            // left out of the distance.
            gptGameCamera->MoveToCell(11.0f, 11.0f);
            const float x = CameraX(), z = CameraZ();
            gptGameUppermostWindow->EdgeScroll(now += pause);
            // Taken over both axes, since the areas do not all scroll along the same one.
            return std::hypot(CameraX() - x, CameraZ() - z);
        };
        const float distance = moved(c.pauseMs);
        EXPECT_GT(distance, 0.0f);
        EXPECT_NEAR(distance, moved(c.likePauseMs), distance * 0.01f);
        Hover(0);
    }
    // Below 6 ms nothing moves.
    Hover(31002);
    gptGameUppermostWindow->EdgeScroll(now += 10000);
    const float x = CameraX();
    // One millisecond short of the limit of 6, so the position must be exactly the same.
    gptGameUppermostWindow->EdgeScroll(now += 5);
    EXPECT_EQ(CameraX(), x);
    // Nor while the right button is held.
    Button(kPlatformButtonRight, true);
    gptGameUppermostWindow->EdgeScroll(now += 1000);
    EXPECT_EQ(CameraX(), x);
    Button(kPlatformButtonRight, false);
}

TEST_P(GameUppermostWindowTest, TheEdgeCursorsComeAndGoWithTheHover)
{
    // Gives the cursor a known kind, 2, which has to come back once the areas are left.
    gptMouseCursor->SetKind(2, 1, 1);
    struct Case {
        int32_t id, cursor;
    };
    const Case cases[] = {{31000, 13}, {31003, 16}, {31008, 17}, {31009, 19}, {31007, 20}};
    for (const Case& c : cases) {
        // The pair 0, 1 stands for the pointer coming in and 1, 0 for leaving. No area is left
        // between the cases, so the kind to restore must stay 2 and not become the cursor of the
        // area before.
        GameUppermostWindow::OnEdgeHover(c.id, 0, 1, 0.0f, 0.0f, -1, -1);
        EXPECT_EQ(gptMouseCursor->GetKind(), c.cursor) << c.id;
    }
    GameUppermostWindow::OnEdgeHover(31000, 1, 0, 0.0f, 0.0f, -1, -1);
    EXPECT_EQ(gptMouseCursor->GetKind(), 2) << "the kind before the first area comes back";

    Button(kPlatformButtonRight, true);
    GameUppermostWindow::OnEdgeHover(31002, 0, 1, 0.0f, 0.0f, -1, -1);
    EXPECT_EQ(gptMouseCursor->GetKind(), 2) << "no edge cursor while the right button is held";
    Button(kPlatformButtonRight, false);
}

TEST_P(GameUppermostWindowTest, ACameraDragSuppressesTheHoveredAreaUntilItIsLeft)
{
    Hover(31005);
    gptGameUppermostWindow->SuppressEdgeHover();
    EXPECT_EQ(gptGameUppermostWindow->GetSuppressedArea(), 31005);
    EXPECT_NE(Edge(31005)->record.style & kStyleNoHover, 0u);
    const float x = CameraX();
    gptGameUppermostWindow->EdgeScroll(30000);
    EXPECT_EQ(CameraX(), x) << "the suppressed area does not scroll";
    Hover(31006);
    // This call notices that the hover has moved to 31006 and lifts the suppression of 31005, its
    // no-hover style included. That happens in a window too, where nothing scrolls.
    gptGameUppermostWindow->EdgeScroll(31000);
    EXPECT_EQ(gptGameUppermostWindow->GetSuppressedArea(), 0);
    EXPECT_EQ(Edge(31005)->record.style & kStyleNoHover, 0u);
    Hover(0);
    gptGameUppermostWindow->SuppressEdgeHover();
    EXPECT_EQ(gptGameUppermostWindow->GetSuppressedArea(), 0) << "nothing hovered, nothing suppressed";
}

TEST_P(GameUppermostWindowTest, TheViewButtonsHelpNamesTheKeyOfItsAction)
{
    EXPECT_STREQ(Edge(31011)->GetHelpText(), "The close view. Key: Tab");
    // Binding the action to no key takes its key away; the help text changes with the Refresh that
    // follows.
    ASSERT_EQ(Hotkeys::Rebind(Hotkeys::kNoKey, 0, "Hide Bottom Interface (Toggle)"), 1);
    gptGameUppermostWindow->Refresh();
    EXPECT_STREQ(Edge(31011)->GetHelpText(), "The close view.") << "unbound: the text alone";
    ASSERT_EQ(Hotkeys::Rebind(0x1B, Hotkeys::kShift, "Hide Bottom Interface (Toggle)"), 1);
    // The help text is composed again on this event as well, without a call of Refresh.
    UIEvent changed = UIEvent::Make(kEventDisplayOpened, 0, 0, 0, 0);
    gptWindowManager->SendEvent(changed);
    EXPECT_STREQ(Edge(31011)->GetHelpText(), "The close view. Key: Shift+Escape");
}

TEST_P(GameUppermostWindowTest, TheStopFollowingButtonShowsWhileTheCameraFollows)
{
    EXPECT_FALSE(Edge(31010)->IsVisible()) << "hidden at first";
    gptGameUppermostWindow->ShowStopFollowing(true);
    EXPECT_TRUE(Edge(31010)->IsVisible());
    // The window places the button itself: the layout put it at 0.5, and 0.01875 is 15 / 800.
    EXPECT_FLOAT_EQ(Edge(31010)->record.x, 0.01875f);
    gptGameUppermostWindow->ShowStopFollowing(false);
    EXPECT_FALSE(Edge(31010)->IsVisible());
}

TEST_P(GameUppermostWindowTest, TheViewButtonsSwitchTheViewButNotInTheTutorial)
{
    host.hasGameWindow = true;
    RecordingDialog dialog;
    UIEvent click = UIEvent::Make(kEventControlClicked, 31011, 31011, 0, 0);
    // The flag is global, so it is cleared again right after the refused click. The click counts
    // as consumed even though the view stays as it was.
    gbTutorialRunning = 1;
    EXPECT_EQ(gptWindowManager->SendEvent(click), kEventConsumed);
    gbTutorialRunning = 0;
    EXPECT_EQ(dialog.shownCount, 1);
    EXPECT_STREQ(dialog.lastText, "Not in the tutorial.");
    EXPECT_EQ(gptGameCamera->GetViewMode(), 0);
    EXPECT_EQ(host.gameWindowMode, 0);

    // The same event again, now without the tutorial: the camera's view mode and the game window's
    // mode change together.
    EXPECT_EQ(gptWindowManager->SendEvent(click), kEventConsumed);
    EXPECT_EQ(gptGameCamera->GetViewMode(), 1);
    EXPECT_EQ(host.gameWindowMode, 25);
    UIEvent back = UIEvent::Make(kEventControlClicked, 31012, 31012, 0, 0);
    EXPECT_EQ(gptWindowManager->SendEvent(back), kEventConsumed);
    EXPECT_EQ(gptGameCamera->GetViewMode(), 0);
    // Given to the window itself, so the answer is its own and not that of the whole window
    // manager.
    UIEvent other = UIEvent::Make(kEventControlClicked, 31010, 31010, 0, 0);
    EXPECT_EQ(gptGameUppermostWindow->HandleEvent(other), kEventPassOn) << "the stop button acts on its press";
}

// The generator names the two runs, since a bare bool would show up as an index in the test's
// name.
INSTANTIATE_TEST_SUITE_P(Display, GameUppermostWindowTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "FullScreen" : "Window"; });

} // namespace
