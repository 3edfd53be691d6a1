// The front-end screens driven by their events on an injected clock: the credits scroll, its skips
// and its end, a missing credits file, the intro that plays the pending movie (and hands over to
// the setup screen when no movie control takes it), and the loading screen's pictures.
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/FrontEndScreens.h"
#include "Interface/ScreenWindows.h"
#include "Platform/Os/Os.h"
#include "Support/RecordingDialog.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

uint32_t gNow = 0;

uint32_t FakeClock()
{
    return gNow;
}

int32_t gMusicStarts = 0;

class FrontEndScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gNow = 1000;
        OsSetTickSource(FakeClock);
        ResetTickMsForTesting();
        InitTickMs();
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gMusicStarts = 0;
        gpfnStartFrontEndMusic = [] { ++gMusicStarts; };
    }
    void TearDown() override
    {
        gpfnStartFrontEndMusic = nullptr;
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        OsSetTickSource(nullptr);
        ResetTickMsForTesting();
        InitTickMs();
    }
    // Milliseconds since the start of the test.
    void At(uint32_t ms) { gNow = 1000 + ms; }
    int32_t Dispatch(Window& window, int32_t code, intptr_t value = 0)
    {
        UIEvent event = UIEvent::Make(code, 0, value, 0, 0);
        return window.DispatchEvent(event);
    }
    // The screen of the switch events posted so far, -1 without any.
    int32_t PostedScreen()
    {
        int32_t screen = -1;
        while (gptInputManager->Count() > 0) {
            const UIEvent event = gptInputManager->PopEvent();
            if (event.code == kEventSwitchScreen)
                screen = int32_t(event.value);
        }
        return screen;
    }

    TempFolder folder;
    RecordingDialog dialog;
};

TEST_F(FrontEndScreensTest, CreditsScrollUpAndReturnToTheSetupScreenAfterTheLogo)
{
    folder.Write("data/Language/Credits.lng", "*3Velmora\n-\n*2Design\nSomeone\n");
    CreditsWindow* credits = CreateObject<CreditsWindow>();
    EXPECT_EQ(credits->GetLines().size(), 4u);
    EXPECT_EQ(dialog.shownCount, 0);
    EXPECT_EQ(gptWindowManager->GetKeyboardCaptures(), 1);

    EXPECT_FLOAT_EQ(credits->GetFirstLineTop(GetTickMs()), 0.875f);
    At(2000);
    EXPECT_FLOAT_EQ(credits->GetFirstLineTop(GetTickMs()), 0.775f) << "0.05 screen heights a second";

    // A right press rewinds by 20 s, a press on a control moves on by 20 s.
    const int32_t start = credits->GetStartMs();
    EXPECT_EQ(Dispatch(*credits, kEventRightDown), 0);
    EXPECT_EQ(credits->GetStartMs(), start + 20000);
    EXPECT_FLOAT_EQ(credits->GetFirstLineTop(GetTickMs()), 0.875f) << "a time before the start restarts the scroll";
    EXPECT_EQ(credits->GetStartMs(), 2000);
    EXPECT_EQ(Dispatch(*credits, kEventControlPressed, 3803), 0);
    EXPECT_EQ(credits->GetStartMs(), 2000 - 20000);

    // Without fonts the lines take no height: the logo's bottom is 0.0417 below the first line and
    // the screen returns once that is 0.0625 above the top, 19,583 ms into the scroll.
    At(2000 - 20000 + 19500);
    Dispatch(*credits, kEventIdle);
    EXPECT_EQ(PostedScreen(), -1) << "the logo is still on the screen";
    At(2000 - 20000 + 19700);
    Dispatch(*credits, kEventIdle);
    EXPECT_EQ(PostedScreen(), 2);
    Dispatch(*credits, kEventIdle);
    EXPECT_EQ(PostedScreen(), -1) << "the switch is asked for once";
    DestroyObject(credits);
    EXPECT_EQ(gptWindowManager->GetKeyboardCaptures(), 0);
}

TEST_F(FrontEndScreensTest, AKeyEndsTheCreditsAndAMissingFileIsReported)
{
    CreditsWindow* credits = CreateObject<CreditsWindow>();
    EXPECT_TRUE(credits->GetLines().empty());
    EXPECT_EQ(dialog.shownCount, 1);
    EXPECT_EQ(dialog.lastKind, kDialogOk);
    EXPECT_EQ(Dispatch(*credits, kEventKeyDown, 'A'), 0);
    EXPECT_EQ(PostedScreen(), 2);
    EXPECT_EQ(Dispatch(*credits, kEventPointerMoved), 1) << "other events pass on";
    DestroyObject(credits);
}

TEST_F(FrontEndScreensTest, TheIntroPlaysThePendingMovieAndHandsOverOnce)
{
    EXPECT_EQ(giPendingMovie, kIntroMovie) << "the intro is pending from the start";
    VideoWindow* video = CreateObject<VideoWindow>();
    EXPECT_EQ(Dispatch(*video, kEventIdle), 1);
    EXPECT_EQ(giPendingMovie, kNoMovie) << "taken";
    EXPECT_EQ(PostedScreen(), 2) << "no movie control takes the movie: nothing to watch";
    EXPECT_EQ(gMusicStarts, 1);
    EXPECT_EQ(Dispatch(*video, kEventKeyDown, 27), 0);
    EXPECT_EQ(PostedScreen(), -1) << "the end is carried out once";
    EXPECT_EQ(gMusicStarts, 1);
    DestroyObject(video);

    // Without a pending movie the screen waits for a key.
    video = CreateObject<VideoWindow>();
    Dispatch(*video, kEventIdle);
    EXPECT_EQ(PostedScreen(), -1);
    EXPECT_EQ(Dispatch(*video, kEventControlClicked, 1), 0);
    EXPECT_EQ(PostedScreen(), 2);
    EXPECT_EQ(gMusicStarts, 2);
    DestroyObject(video);
    giPendingMovie = kIntroMovie;
}

TEST_F(FrontEndScreensTest, TheLoadingScreenNeverShowsThePictureOfTheLastOne)
{
    std::set<int32_t> seen;
    int32_t last = 0;
    for (int32_t n = 0; n < 60; ++n) {
        LoadScreenWindow* screen = CreateObject<LoadScreenWindow>();
        const int32_t picture = screen->GetPicture();
        EXPECT_GE(picture, 1);
        EXPECT_LE(picture, LoadScreenWindow::kPictureCount);
        EXPECT_NE(picture, last);
        EXPECT_TRUE(IsLoadScreenOpen());
        seen.insert(picture);
        last = picture;
        DestroyObject(screen);
        EXPECT_FALSE(IsLoadScreenOpen());
    }
    EXPECT_GE(seen.size(), 3u) << "the pictures change";
}

} // namespace
