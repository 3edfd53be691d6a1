/*
 * Runs the hotkey actions against a started world in an 800 x 600 window and checks what they
 * leave in the settings, the display size, the status text and the recorded dialogs. The actions
 * are free functions without parameters, so the fixture publishes its application through
 * gptApplication before a test and withdraws it afterwards. Some tests call an action directly,
 * another sends key events through Hotkeys::Dispatch, and the resolution step is also tested
 * alone, without a world.
 */
#include "App/Application.h"
#include "App/HotkeyActions.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/DisplayMode.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/Hotkeys.h"
#include "Platform/Os/Os.h"
#include "Support/RecordingDialog.h"
#include "Support/RecordingGameHost.h"
#include "Support/StartedWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The result is an index into the standard sizes from 512 upwards: 1 is 640, 2 is 800, 5 is 1600.
// From 640 down with limit 1004 x 738, index 0 is skipped, the step wraps to 5, and 5, 4 and 3 are
// too wide, which leaves 2.
TEST(ResolutionStepTest, StepsSkipTheSmallestSizeAndWhatExceedsTheLimit)
{
    struct Case {
        int32_t width, step, limitWidth, limitHeight, want;
    } cases[] = {
        {1024, 1, 1260, 994, 1}, // 1280 and 1600 exceed a 1280 x 1024 desktop's window limit
        {800, -1, 1600, 1280, 1},
        {640, -1, 1600, 1280, 5}, // 512 x 384 is skipped
        {640, -1, 1004, 738, 2},  // and stepping goes on below the limit
        {1600, 1, 1600, 1280, 1},
        {512, 1, 1600, 1280, 1},
        {1024, 1, 1004, 738, 1},  // 1280 and 1600 exceed, 512 is skipped
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepResolution(c.width, c.step, c.limitWidth, c.limitHeight), c.want) << c.width << " " << c.step;
}

const LanguageEntries kTexts = {{759, "LOD %1"},         {760, "LOD auto"},
                                {762, "Detail %1"},      {763, "No screenshot"},
                                {764, "Tiled: full screen only"}, {765, "Tiled: in a game only"},
                                {3725, "Still full screen"}};

// A fixed clock makes the name of the screenshot file predictable.
void FixedTime(OsDateTime& time)
{
    time = {2024, 3, 3, 14, 5, 9};
}

class HotkeyActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gptApplication = &app;
        AddAppHotkeyActions();
        Hotkeys::Init(0);
        OsSetLocalTimeSource(FixedTime);
    }
    void TearDown() override
    {
        OsSetLocalTimeSource(nullptr);
        Hotkeys::Shutdown();
        Hotkeys::ClearActions();
        // The application is a member and dies after TearDown, so the global pointer must not
        // outlive this point.
        gptApplication = nullptr;
    }
    World& world() { return started.Get(); }
    std::string Status() const { return gptWindowManager->GetStatusText(); }
    // Declared first, so the world is up before the members below are built and goes down after
    // they are destroyed.
    StartedWorld started{800, 600, false, kTexts};
    RecordingGameHost host;
    Application app;
    RecordingDialog dialog;
};

// The override runs from -1 (auto) to 4 and wraps at both ends: 3, 4, -1, 0 going up, then 0, -1,
// 4 going down.
TEST_F(HotkeyActionsTest, TheLevelOfDetailOverrideWrapsBothWays)
{
    world().Settings().objectLodOverride = 3;
    const int32_t up[] = {4, -1, 0};
    for (int32_t want : up) {
        HotKeyLodOverrideUp();
        EXPECT_EQ(+world().Settings().objectLodOverride, want);
    }
    EXPECT_EQ(Status(), "LOD 0");
    HotKeyLodOverrideDown();
    EXPECT_EQ(Status(), "LOD auto");
    HotKeyLodOverrideDown();
    EXPECT_EQ(+world().Settings().objectLodOverride, 4);
}

// The valid presets are 0 to 20. A step up from -1, no preset, lands on 0 just as one from 20
// does.
TEST_F(HotkeyActionsTest, TheDetailStepWrapsAtTwentyOne)
{
    struct Case {
        int32_t from, step, want;
    } cases[] = {{20, 1, 0}, {-1, 1, 0}, {0, -1, 20}, {7, 1, 8}};
    for (const Case& c : cases) {
        app.settings.detailLevels[0] = c.from;
        c.step > 0 ? HotKeyDetailUp() : HotKeyDetailDown();
        EXPECT_EQ(app.GetDetailLevel(0), c.want) << c.from;
        EXPECT_EQ(Status(), "Detail " + std::to_string(c.want));
    }
}

TEST_F(HotkeyActionsTest, FullScreenAndBackToTheLargestWindowBelowTheDesktop)
{
    HotKeyToggleFullscreen();
    EXPECT_EQ(world().IsFullscreen(), 1);
    EXPECT_EQ(world().GetDisplayWidth(), 800) << "the mode is kept";
    HotKeyToggleFullscreen();
    EXPECT_EQ(world().IsFullscreen(), 0) << "a mode below the desktop goes back to a window";

    // Full screen at the desktop's own size: a window of 1024 x 768 would not fit there, so
    // leaving it has to choose a smaller size, unlike the 800 x 600 case above.
    world().ChangeDisplayMode(1024, 768, 1, 1);
    ASSERT_EQ(world().GetDisplayWidth(), 1024);
    HotKeyToggleFullscreen();
    EXPECT_EQ(world().IsFullscreen(), 0);
    EXPECT_EQ(world().GetDisplayWidth(), 800) << "the largest standard size below 1024 x 768";
    EXPECT_EQ(+world().Settings().screenWidth, 800);
    EXPECT_EQ(dialog.shownCount, 0);
}

TEST_F(HotkeyActionsTest, ResolutionStepsChangeTheModeAndSayTheSize)
{
    HotKeyResolutionUp(); // 800 x 600 in a window on a 1024 x 768 desktop: 1024 and up exceed it
    EXPECT_EQ(world().GetDisplayWidth(), 640);
    EXPECT_EQ(Status(), "640 x 480");
    HotKeyResolutionUp();
    EXPECT_EQ(world().GetDisplayWidth(), 800);
    EXPECT_EQ(+world().Settings().screenWidth, 800);

    // Without this screen number the step down from 800 would give 640, so an unchanged width
    // shows that the key was ignored.
    app.currentScreen = 3;
    HotKeyResolutionDown();
    EXPECT_EQ(world().GetDisplayWidth(), 800) << "not during the intro";
}

TEST_F(HotkeyActionsTest, ScreenshotsOnlyInFullScreenAndTiledOnlyInAGame)
{
    HotKeyScreenshot();
    EXPECT_STREQ(dialog.lastText, "No screenshot");
    HotKeyTiledScreenshot();
    EXPECT_STREQ(dialog.lastText, "Tiled: full screen only");

    // Now in full screen, the tiled screenshot gets past its first condition and is refused by the
    // second, as no game runs.
    world().ReopenDisplay(1, -1);
    // Clears the two refusals above, so that the count of 0 below speaks for the plain screenshot
    // alone.
    dialog.Reset();
    HotKeyScreenshot();
    EXPECT_EQ(dialog.shownCount, 0);
    EXPECT_TRUE(started.folder.Exists("ScreenShots/KVX_03_03_24__14_05_09.tga"));
    HotKeyTiledScreenshot();
    EXPECT_STREQ(dialog.lastText, "Tiled: in a game only");
}

TEST_F(HotkeyActionsTest, TheCursorModeCyclesThroughTheEngineDrawnCursor)
{
    ASSERT_EQ(gptMouseCursor->IsCaptureMode(), 1);
    HotKeyCycleCursorMode();
    EXPECT_EQ(gptMouseCursor->IsSoftware(), 1);
    HotKeyCycleCursorMode();
    EXPECT_EQ(gptMouseCursor->IsCaptureMode(), 1) << "back to the captured cursor of the settings";
    // The cycle returns to the mode it started from: from the Windows cursor, two presses lead
    // back to it and not to the captured one.
    gptMouseCursor->UseWindowsCursor();
    HotKeyCycleCursorMode();
    HotKeyCycleCursorMode();
    EXPECT_EQ(gptMouseCursor->IsWindowsMode(), 1);
}

TEST_F(HotkeyActionsTest, DefaultKeysRunTheirActionsAndDeveloperKeysNeedTheSetting)
{
    UIEvent key;
    key.code = kEventKeyDown;
    key.value = 0x7B; // F12
    EXPECT_EQ(Hotkeys::Dispatch(key), kEventConsumed);
    // From 800 a step in either direction ends at 640 on this desktop, so this shows that F12
    // steps the resolution, but not which way.
    EXPECT_EQ(world().GetDisplayWidth(), 640);

    key.value = '4';
    key.flags = kFlagCtrl;
    gbOverlaySystemReport = 0;
    // With the developer option off the key is not consumed but passed on; the same event is
    // consumed once the option is set.
    EXPECT_EQ(Hotkeys::Dispatch(key), kEventPassOn);
    host.options[GameOption::kDeveloperHotkeys] = 1;
    EXPECT_EQ(Hotkeys::Dispatch(key), kEventConsumed);
    EXPECT_EQ(gbOverlaySystemReport, 1);
    gbOverlaySystemReport = 0;
    // The option is still on and the key is the same, so it is the release alone that makes the
    // event pass on.
    key.code = kEventKeyUp;
    EXPECT_EQ(Hotkeys::Dispatch(key), kEventPassOn);
}

// Mode 4 is remembered as the last free mode and mode 1 as the last locked one; choosing 1 leaves
// the remembered 4 in place. The light scrolls in modes 0 to 2 and not in 3 and 4.
TEST_F(HotkeyActionsTest, TheCameraModeRemembersTheLastLockedAndFreeModes)
{
    app.settings.cameraMode = 0;
    app.SetCameraMode(4);
    app.SetCameraMode(1);
    EXPECT_EQ(+app.settings.cameraMode, 1);
    EXPECT_EQ(+app.settings.lastLockedCameraMode, 1);
    EXPECT_EQ(+app.settings.lastFreeCameraMode, 4);
    const int32_t lights[] = {1, 1, 1, 0, 0};
    for (int32_t mode = 0; mode < 5; ++mode)
        EXPECT_EQ(ScrollLightForCameraMode(mode), lights[mode]);
}

} // namespace
