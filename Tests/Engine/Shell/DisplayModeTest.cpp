/*
 * Tests the display from rules to running window: which modes are listed, how a window size is
 * brought down, which mode answers a request, and what reopening changes. The rule tests call
 * plain functions on made-up mode lists. The adapter tests replace the platform's mode list before
 * a world reads it, and those that end the program run in a child process. The remaining tests
 * start a world and compare its display stamp before and after a call, since a new stamp means the
 * display was made again.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Shell/DisplayMode.h"
#include "Engine/Shell/World.h"
#include "Platform/Window/Window.h"
#include "Support/LanguageFixture.h"
#include "Support/StartedWorld.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Any depth other than 32 gets the 16-bit format, so pass only 16 or 32.
DisplayMode Mode(int32_t w, int32_t h, int32_t bits, int32_t refresh = 60)
{
    return {w, h, bits, refresh, bits == 32 ? kFormatX8R8G8B8 : kFormatR5G6B5, 1};
}

PlatformDisplayMode Adapter(int32_t w, int32_t h, int32_t refresh, PlatformPixelLayout layout)
{
    return {w, h, refresh, layout, 0};
}

TEST(DisplayModeRulesTest, ListedModes)
{
    // The rows vary one property at a time. A refresh of 100 passes and 120 does not, and 0 is
    // accepted. A mode may be square but not taller than wide, and of the 32-bit formats only the
    // one without alpha counts.
    struct Case {
        int32_t w, h, refresh, format;
        bool listed;
    } cases[] = {
        {1024, 768, 60, kFormatX8R8G8B8, true},  {1024, 768, 100, kFormatR5G6B5, true},
        {1024, 768, 120, kFormatX8R8G8B8, false}, {768, 1024, 60, kFormatX8R8G8B8, false},
        {800, 800, 60, kFormatX1R5G5B5, true},    {1024, 768, 60, kFormatR8G8B8, false},
        {1024, 768, 60, kFormatA8R8G8B8, false},  {1024, 768, 0, kFormatX8R8G8B8, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsModeListed(c.w, c.h, c.refresh, c.format), c.listed) << c.w << "x" << c.h << "@" << c.refresh;
}

TEST(DisplayModeRulesTest, WindowedSizesSnapBelowTheDesktop)
{
    struct Case {
        int32_t w, h, fullscreen, desktopW, desktopH, wantW, wantH;
    } cases[] = {
        {1280, 1024, 0, 1280, 1024, 1024, 768}, // as large as the desktop: one standard size down
        {1000, 700, 0, 1280, 1024, 1000, 700},  // fits: unchanged
        {1280, 1024, 1, 1280, 1024, 1280, 1024}, // full screen is never snapped
        {1700, 1300, 0, 1280, 1024, 1600, 1200}, // larger than every standard size
        {512, 384, 0, 512, 384, 512, 384},       // the first standard size has none below it
        {1100, 700, 0, 1024, 768, 1024, 768},    // the size below the first that holds 1100 x 700
    };
    for (const Case& c : cases) {
        // The size is changed in place, so each row works on copies and its own numbers stay
        // intact for the messages.
        int32_t w = c.w, h = c.h;
        SnapWindowedSize(w, h, c.fullscreen, c.desktopW, c.desktopH);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
    }
}

TEST(DisplayModeRulesTest, ChoiceTakesTheLargestFittingModeOfTheAskedDepth)
{
    const std::vector<DisplayMode> modes = {Mode(640, 480, 32), Mode(800, 600, 16), Mode(1024, 768, 32),
                                            Mode(1280, 1024, 32), Mode(1024, 768, 16)};
    int32_t w = 1100, h = 800, bits = 32;
    // Of the 32-bit modes, 1280 x 1024 is too large and 1024 x 768 beats 640 x 480, hence index 2.
    // The request is overwritten with the mode that was found.
    EXPECT_EQ(ChooseModeIndex(modes.data(), int32_t(modes.size()), w, h, bits), 2);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_EQ(bits, 32);

    w = 1024, h = 768, bits = 16;
    // Index 2 has exactly the same size but 32 bits, so the depth alone decides for index 4.
    EXPECT_EQ(ChooseModeIndex(modes.data(), int32_t(modes.size()), w, h, bits), 4) << "16 bits never takes 32";
}

TEST(DisplayModeRulesTest, OnlySixteenBitModesGiveTheLargestSixteenBitModeThatFits)
{
    const std::vector<DisplayMode> modes = {Mode(640, 480, 16), Mode(1024, 768, 16), Mode(1280, 1024, 16),
                                            Mode(1152, 600, 16)};
    int32_t w = 1024, h = 768, bits = 32;
    // No 32-bit mode exists, so the search falls back to 16 bits and writes that depth back. By
    // width plus height, 1024 x 768 gives 1792 and 1152 x 600 gives 1752.
    const int32_t index = ChooseModeIndex(modes.data(), int32_t(modes.size()), w, h, bits);
    EXPECT_EQ(index, 1) << "1152 x 600 is smaller in width plus height";
    EXPECT_EQ(bits, 16);
}

TEST(DisplayModeRulesTest, EqualModesTakeTheLaterOneAndNoFitTakesTheFirst)
{
    const std::vector<DisplayMode> modes = {Mode(800, 600, 32, 60), Mode(800, 600, 32, 75), Mode(1024, 768, 32)};
    int32_t w = 800, h = 600, bits = 32;
    // Indices 0 and 1 differ only in refresh rate, and the later one wins.
    EXPECT_EQ(ChooseModeIndex(modes.data(), 3, w, h, bits), 1);

    w = 320, h = 200, bits = 32;
    // Nothing is as small as 320 x 200, so the first mode is taken and the request grows to 800 x
    // 600. An empty list has no first mode and gives -1.
    EXPECT_EQ(ChooseModeIndex(modes.data(), 3, w, h, bits), 0);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(ChooseModeIndex(modes.data(), 0, w, h, bits), -1);
}

class AdapterModesTest : public ::testing::Test {
protected:
    // The override outlasts a test, so it is lifted here; a null list brings the system's own
    // modes back.
    void TearDown() override { PlatformOverrideDisplayModes(nullptr, 0, nullptr); }
};

TEST_F(AdapterModesTest, TheListKeepsOnlyUsableModesInTheAdaptersOrder)
{
    const PlatformDisplayMode adapter[] = {
        Adapter(1280, 1024, 60, PlatformPixelLayout::Xrgb8888), Adapter(1280, 1024, 120, PlatformPixelLayout::Xrgb8888),
        Adapter(768, 1024, 60, PlatformPixelLayout::Xrgb8888),  Adapter(1024, 768, 60, PlatformPixelLayout::Rgb24),
        Adapter(1024, 768, 75, PlatformPixelLayout::Rgb565),    Adapter(800, 600, 85, PlatformPixelLayout::Xrgb1555),
    };
    const PlatformDisplayMode desktop = Adapter(1280, 1024, 60, PlatformPixelLayout::Xrgb8888);
    // Three of the six should remain, numbers 0, 4 and 5: the others fail on a refresh of 120, on
    // being taller than wide, and on the 24-bit layout.
    PlatformOverrideDisplayModes(adapter, 6, &desktop);
    TempFolder folder;
    World world;
    world.EnumerateDisplayModes();
    ASSERT_EQ(world.GetDisplayModeCount(), 3);
    const int32_t expected[3][3] = {{1280, 1024, 32}, {1024, 768, 16}, {800, 600, 16}};
    for (int32_t i = 0; i < 3; ++i) {
        int32_t w = 0, h = 0, bits = 0;
        ASSERT_TRUE(world.GetDisplayModeSize(i, w, h, bits));
        EXPECT_EQ(w, expected[i][0]);
        EXPECT_EQ(h, expected[i][1]);
        EXPECT_EQ(bits, expected[i][2]);
    }
    // The unary plus makes a copy of the field, so the assertion binds its reference to that copy
    // and not to the field itself.
    EXPECT_EQ(+world.GetDisplayModes()[2].format, kFormatX1R5G5B5);
    EXPECT_EQ(+world.GetDisplayModes()[1].refreshRate, 75);
    EXPECT_EQ(world.GetDesktopWidth(), 1280);
    int32_t w, h, bits;
    // Valid indices are 0 to 2, so the count itself is already out of range.
    EXPECT_FALSE(world.GetDisplayModeSize(3, w, h, bits));
    world.Shutdown();
}

TEST_F(AdapterModesTest, UnusableAdaptersEndTheProgramWithTheirText)
{
    // In this style the child runs the test program anew up to the death statement, so it does not
    // inherit the parent's threads in mid-work.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        std::vector<PlatformDisplayMode> modes;
        PlatformDisplayMode desktop;
        const char* message;
    } cases[] = {
        {{Adapter(1024, 768, 60, PlatformPixelLayout::Other)}, Adapter(1024, 768, 60, PlatformPixelLayout::Xrgb8888),
         "no usable mode"},
        {{Adapter(1024, 768, 60, PlatformPixelLayout::Xrgb8888)}, {1024, 768, 60, PlatformPixelLayout::Other, 377},
         "format 377"},
        {{}, Adapter(1024, 768, 60, PlatformPixelLayout::Xrgb8888), "no modes at all"},
    };
    // Everything is built inside the statement, so the folder, the override and the world exist
    // only in the child that exits.
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                TempFolder folder;
                WriteLanguageFile(folder, {{24, "no modes at all"}, {25, "format %1"}, {26, "no usable mode"}});
                // An empty list still replaces the system's (a null list would put it back).
                const PlatformDisplayMode* list = c.modes.empty() ? &c.desktop : c.modes.data();
                PlatformOverrideDisplayModes(list, int32_t(c.modes.size()), &c.desktop);
                World world;
                world.Startup(-1, -1);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

TEST_F(AdapterModesTest, AModeIndexOfTheCountEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartedWorld started(800, 600, false, {{21, "mode not listed"}});
            World& world = started.Get();
            world.CloseDisplay(0);
            world.CreateMainWindow(0, 0, world.GetDisplayModeCount(), 0);
        },
        ::testing::ExitedWithCode(1), "mode not listed");
}

TEST(WorldDisplayTest, FullScreenAtTheDesktopsSizeKeepsThatSize)
{
    // The headless desktop is 1024 x 768; a window of that size would be brought down to 800 x 600.
    StartedWorld fullscreen(1024, 768, true);
    EXPECT_EQ(fullscreen.Get().GetDisplayWidth(), 1024);
    EXPECT_EQ(fullscreen.Get().GetDisplayHeight(), 768);
    EXPECT_EQ(fullscreen.Get().IsFullscreen(), 1);
}

TEST(WorldDisplayTest, AWindowAsLargeAsTheDesktopIsSnapped)
{
    // 1024 x 768 equals the headless desktop, so the window drops one standard size, to 800 x 600.
    StartedWorld windowed(1024, 768, false);
    EXPECT_EQ(windowed.Get().GetDisplayWidth(), 800);
    EXPECT_EQ(windowed.Get().GetDisplayHeight(), 600);
    EXPECT_EQ(windowed.Get().IsFullscreen(), 0);
}

TEST(WorldDisplayTest, EveryDisplayChangeMakesANewStampAndStoresTheSettings)
{
    StartedWorld started(800, 600, false);
    World& world = started.Get();
    const int32_t first = world.GetDisplayStamp();
    world.ChangeDisplayMode(640, 480, -1, 1);
    const int32_t second = world.GetDisplayStamp();
    EXPECT_NE(second, first) << "the first change of mode is noticed";
    EXPECT_EQ(world.GetDisplayWidth(), 640);
    EXPECT_EQ(+world.Settings().screenWidth, 640);
    // The -1 asks for no particular mode, so the 640 x 480 set above must survive the switch to
    // full screen.
    world.ReopenDisplay(1, -1);
    EXPECT_NE(world.GetDisplayStamp(), second);
    EXPECT_EQ(world.IsFullscreen(), 1);
    EXPECT_EQ(+world.Settings().fullscreen, 1);
    EXPECT_EQ(world.GetDisplayWidth(), 640) << "the mode is kept";

    // Nothing changed: the display is not made again.
    const int32_t third = world.GetDisplayStamp();
    // Size and depth already match, so the stamp must not move.
    world.ChangeDisplayMode(640, 480, -1, 0);
    EXPECT_EQ(world.GetDisplayStamp(), third);
}

TEST(WorldDisplayTest, TheRememberedWindowPositionIsResetBeyondAQuarterOfTheScreen)
{
    StartedWorld started(800, 600, false);
    World& world = started.Get();
    struct Case {
        int32_t x, y, wantX, wantY;
    } cases[] = {{100, 50, 100, 50}, {201, 50, 0, 50}, {100, 151, 100, 0}, {-5, 10, 0, 10}};
    // A quarter of 800 x 600 is 200 x 150, so 201 and 151 are just beyond it. Each axis is judged
    // alone: (201, 50) loses its x and keeps its y. Negative positions also go to 0.
    for (const Case& c : cases) {
        world.SetWindowPosition(c.x, c.y);
        // The remembered position is checked when the display is made again, so it has to be
        // reopened before it is read back.
        world.ReopenDisplay(0, -1);
        int32_t x, y;
        world.GetWindowPosition(x, y);
        EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
    }
}

TEST(WorldDisplayTest, AntialiasingOnlyInFullScreen)
{
    StartedWorld started(800, 600, false);
    World& world = started.Get();
    const int32_t stamp = world.GetDisplayStamp();
    // The request is dropped rather than remembered: neither the stored setting nor the display
    // changes.
    world.SetAntialiasing(1);
    EXPECT_EQ(+world.Settings().antialiasing, 0) << "in a window nothing changes";
    EXPECT_EQ(world.GetDisplayStamp(), stamp);

    world.ReopenDisplay(1, -1);
    // Without support for samples the checks below would mean nothing, so the test stops here in
    // that case.
    ASSERT_EQ(world.CanAntialias(), 1);
    world.SetAntialiasing(1);
    EXPECT_EQ(+world.Settings().antialiasing, 1);
    EXPECT_EQ(world.GetAntialiasingState(), 1) << "the frame is made with samples";
    world.SetAntialiasing(0);
    EXPECT_EQ(world.GetAntialiasingState(), 0);
}

TEST(WorldDisplayTest, TheWindowIsShownByTheFirstPresentedFrame)
{
    StartedWorld started(800, 600, false);
    World& world = started.Get();
    EXPECT_EQ(world.IsWindowShown(), 0);
    world.PresentFrame();
    EXPECT_EQ(world.IsWindowShown(), 1);
    // Reopening replaces the window, so the shown state starts again at 0 even though the old
    // window was visible.
    world.ReopenDisplay(0, -1);
    EXPECT_EQ(world.IsWindowShown(), 0) << "a new window waits for its first frame";
}

TEST(WorldDisplayTest, DefaultRefreshReportsZeroAndReopensOnlyInFullScreen)
{
    StartedWorld started(800, 600, false);
    World& world = started.Get();
    int32_t w, h, bits, refresh;
    world.GetDisplayMode(w, h, &bits, &refresh);
    EXPECT_EQ(refresh, 60);
    const int32_t stamp = world.GetDisplayStamp();
    // The flag alone changes what is reported, from 60 to 0, while the window's display is left as
    // it is.
    world.SetDefaultRefreshFlag(1);
    world.GetDisplayMode(w, h, &bits, &refresh);
    EXPECT_EQ(refresh, 0);
    EXPECT_EQ(world.GetDisplayStamp(), stamp) << "a window keeps its display";
    world.ReopenDisplay(1, -1);
    const int32_t fullscreenStamp = world.GetDisplayStamp();
    // In full screen the refresh rate belongs to the mode itself, so changing the flag has to make
    // the display again.
    world.SetDefaultRefreshFlag(0);
    EXPECT_NE(world.GetDisplayStamp(), fullscreenStamp);
}

} // namespace
