// The front-end screens driven by their events on an injected clock: the credits scroll, its skips
// and its end, a missing credits file, the intro that plays the pending movie (and hands over to
// the setup screen when no movie control takes it), the intro's rating picture, the demo start and
// exit windows, and the loading screen's pictures.
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/DemoWindows.h"
#include "Interface/FrontEndScreens.h"
#include "Interface/HighScores.h"
#include "Interface/ScreenWindows.h"
#include "Platform/Os/Os.h"
#include "Support/EngineContent.h"
#include "Support/LanguageFixture.h"
#include "Support/PostedScreen.h"
#include "Support/RecordingDialog.h"
#include "Support/RecordingGameHost.h"
#include "Support/TempFolder.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// The time in milliseconds that FakeClock hands out. It moves when a test assigns it, so no wait
// in these tests takes real time.
uint32_t gNow = 0;

uint32_t FakeClock()
{
    return gNow;
}

// Kept outside the fixture because the music hook is a plain function pointer: a lambda that
// captured the fixture could not be stored in it.
int32_t gMusicStarts = 0;

// Gives each test its own input and window managers, a clock it sets by hand, a folder with no
// files in it yet, and a recorder in place of the message dialog. Tests build their windows
// directly and send events to them, so the order of events and clock steps is theirs to choose.
class FrontEndScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gNow = 1000;
        // The source is set before the tick count is reset and started again, so GetTickMs counts
        // from the faked 1000 and reads 0 when a test begins; after At(2000) it reads 2000.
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
        // Shared hooks and objects are undone here because they outlive the fixture. The managers
        // go in the reverse of the order they were made in, and the tick count is started anew
        // after FakeClock is taken out, so no later test inherits faked time.
        gpfnStartFrontEndMusic = nullptr;
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        OsSetTickSource(nullptr);
        ResetTickMsForTesting();
        InitTickMs();
    }
    // Milliseconds since the start of the test.
    void At(uint32_t ms) { gNow = 1000 + ms; }
    // Returns the window's own answer. In these tests 0 means the window used the event up and 1
    // that it lets it pass on.
    int32_t Dispatch(Window& window, int32_t code, intptr_t value = 0)
    {
        UIEvent event = UIEvent::Make(code, 0, value, 0, 0);
        return window.DispatchEvent(event);
    }

    TempFolder folder;
    RecordingDialog dialog;
};

TEST_F(FrontEndScreensTest, CreditsScrollUpAndReturnToTheSetupScreenAfterTheLogo)
{
    folder.Write("data/Language/Credits.lng", "*3Velmora\n-\n*2Design\nSomeone\n");
    CreditsWindow* credits = CreateObject<CreditsWindow>();
    // Four lines of text give four entries; the newline that ends the last one adds no fifth.
    EXPECT_EQ(credits->GetLines().size(), 4u);
    EXPECT_EQ(dialog.shownCount, 0);
    EXPECT_EQ(gptWindowManager->GetKeyboardCaptures(), 1);

    EXPECT_FLOAT_EQ(credits->GetFirstLineTop(GetTickMs()), 0.875f);
    At(2000);
    // Two seconds at 0.05 a second take 0.1 off the first line's place: 0.875 - 0.1 = 0.775.
    EXPECT_FLOAT_EQ(credits->GetFirstLineTop(GetTickMs()), 0.775f) << "0.05 screen heights a second";

    // A right press rewinds by 20 s, a press on a control moves on by 20 s.
    const int32_t start = credits->GetStartMs();
    // The scroll time is the present tick less the start, so rewinding moves the start later. Here
    // it becomes 2000 - 20000 = -18000 ms, a time before the scroll began.
    EXPECT_EQ(Dispatch(*credits, kEventRightDown), 0);
    EXPECT_EQ(credits->GetStartMs(), start + 20000);
    // Asking for the line's place is what corrects the start: the press alone left it at start +
    // 20000, and this call pulls it back to the present tick, 2000. The check of the start below
    // therefore has to come after this one.
    EXPECT_FLOAT_EQ(credits->GetFirstLineTop(GetTickMs()), 0.875f) << "a time before the start restarts the scroll";
    EXPECT_EQ(credits->GetStartMs(), 2000);
    EXPECT_EQ(Dispatch(*credits, kEventControlPressed, 3803), 0);
    EXPECT_EQ(credits->GetStartMs(), 2000 - 20000);

    // Without fonts the lines take no height: the logo's bottom is 0.0417 below the first line and
    // the screen returns once that is 0.0625 above the top, 19,583 ms into the scroll.
    At(2000 - 20000 + 19500);
    // 19,500 ms into the scroll the first line is at 0.875 - 0.975 = -0.1 and the logo's bottom at
    // -0.0583, not yet past -0.0625. At 19,700 ms they are at -0.11 and -0.0683, which is past it.
    Dispatch(*credits, kEventIdle);
    EXPECT_EQ(TakePostedScreen(), -1) << "the logo is still on the screen";
    At(2000 - 20000 + 19700);
    Dispatch(*credits, kEventIdle);
    EXPECT_EQ(TakePostedScreen(), 2);
    Dispatch(*credits, kEventIdle);
    // TakePostedScreen removes what it returns and gives -1 when nothing is posted, so a 2 here
    // would mean that the window had asked a second time.
    EXPECT_EQ(TakePostedScreen(), -1) << "the switch is asked for once";
    DestroyObject(credits);
    // The credits hold one keyboard capture for as long as they exist; a capture left behind would
    // outlast the window.
    EXPECT_EQ(gptWindowManager->GetKeyboardCaptures(), 0);
}

TEST_F(FrontEndScreensTest, AKeyEndsTheCreditsAndAMissingFileIsReported)
{
    // No credits file has been written to the folder. The window is made all the same, with no
    // lines, and reports the lack in one dialog with an OK button.
    CreditsWindow* credits = CreateObject<CreditsWindow>();
    EXPECT_TRUE(credits->GetLines().empty());
    EXPECT_EQ(dialog.shownCount, 1);
    EXPECT_EQ(dialog.lastKind, kDialogOk);
    EXPECT_EQ(Dispatch(*credits, kEventKeyDown, 'A'), 0);
    EXPECT_EQ(TakePostedScreen(), 2);
    EXPECT_EQ(Dispatch(*credits, kEventPointerMoved), 1) << "other events pass on";
    DestroyObject(credits);
}

TEST_F(FrontEndScreensTest, TheIntroPlaysThePendingMovieAndHandsOverOnce)
{
    // giPendingMovie is global and holds this value when the program starts, so the check depends
    // on the other tests putting it back when they change it.
    EXPECT_EQ(giPendingMovie, kIntroMovie) << "the intro is pending from the start";
    VideoWindow* video = CreateObject<VideoWindow>();
    EXPECT_EQ(Dispatch(*video, kEventIdle), 1);
    EXPECT_EQ(giPendingMovie, kNoMovie) << "taken";
    EXPECT_EQ(TakePostedScreen(), 2) << "no movie control takes the movie: nothing to watch";
    EXPECT_EQ(gMusicStarts, 1);
    // The key is still used up (0), although the screen has already handed over: a window that has
    // ended posts no second switch and starts no second music.
    EXPECT_EQ(Dispatch(*video, kEventKeyDown, 27), 0);
    EXPECT_EQ(TakePostedScreen(), -1) << "the end is carried out once";
    EXPECT_EQ(gMusicStarts, 1);
    DestroyObject(video);

    // Without a pending movie the screen waits for a key.
    video = CreateObject<VideoWindow>();
    Dispatch(*video, kEventIdle);
    EXPECT_EQ(TakePostedScreen(), -1);
    EXPECT_EQ(Dispatch(*video, kEventControlClicked, 1), 0);
    EXPECT_EQ(TakePostedScreen(), 2);
    // One start for each of the two windows: the mark that the end was carried out belongs to the
    // window, not to the program.
    EXPECT_EQ(gMusicStarts, 2);
    DestroyObject(video);
    // Put back for the tests that follow, which expect the intro to be pending.
    giPendingMovie = kIntroMovie;
}

TEST_F(FrontEndScreensTest, TheCreditsNarratorSpeaksEachClipOnceAVisit)
{
    CreditsWindow* credits = CreateObject<CreditsWindow>();
    Narration& narration = credits->GetNarration();
    std::set<int32_t> clips;
    int32_t now = GetTickMs();
    // Six steps for four clips, so that two steps are left over to show that nothing is repeated
    // once the clips are used up. The time is passed to Step directly and the faked clock stands
    // still.
    for (int32_t n = 0; n < 6; ++n) {
        now += Narration::kPauseMs;
        const int32_t clip = narration.Step(now, false);
        if (clip >= 0) {
            EXPECT_LT(clip, 4);
            // insert reports false in second when the clip is already in the set, which is how a
            // repeat is caught.
            EXPECT_TRUE(clips.insert(clip).second) << "clip " << clip << " twice";
        }
    }
    EXPECT_EQ(clips.size(), 4u) << "the four clips, then no more";
    DestroyObject(credits);
}

TEST_F(FrontEndScreensTest, AfterTheClosingMovieOfACampaignItsResultIsRecordedNotShown)
{
    GameSetup setup;
    setup.Reset();
    setup.SetCampaign(1);
    setup.SetDifficulty(1);
    for (int32_t slot = 0; slot < 16; ++slot)
        setup.CampaignResults()[slot] = uint8_t(2 + slot % 3); // six of 2, five of 3, five of 4
    // The global points at a local object, so it must be cleared before the test returns.
    gptGameSetup = &setup;
    gbCampaignFinished = 1;
    dialog.inputAnswer = "Ada Quill";

    VideoWindow* video = CreateObject<VideoWindow>();
    // With no movie pending and no idle event sent, the key press alone brings about the end of
    // the screen and with it the recording of the result.
    giPendingMovie = kNoMovie;
    EXPECT_EQ(Dispatch(*video, kEventKeyDown, 27), 0);
    EXPECT_EQ(TakePostedScreen(), 2);
    EXPECT_EQ(gptWindowManager->WindowCount(), 0) << "the table is not shown";
    EXPECT_EQ(dialog.shownCount, 1) << "the name is asked for";
    const SHighScoreEntry& best = HighScores::Table().lists[kCampaignList][0];
    EXPECT_STREQ(best.name, "Ada Quill");
    // Worked out from the sixteen results: the six of 2 add 1 each and the two groups of five add
    // 2 and 4 each, so 5 * (40 + 6 + 10 + 20) = 380.
    EXPECT_EQ(int32_t(best.score), 5 * (40 + 6 + 2 * 5 + 4 * 5));
    EXPECT_EQ(int32_t(best.medal), 2);
    EXPECT_TRUE(HighScores::IsHighlighted());
    DestroyObject(video);

    gbCampaignFinished = 0;
    gptGameSetup = nullptr;
    giPendingMovie = kIntroMovie;
}

TEST_F(FrontEndScreensTest, TheLoadingScreenNeverShowsThePictureOfTheLastOne)
{
    RecordingGameHost host;
    std::set<int32_t> seen;
    // 0 is below the first picture number, so the first round has nothing to avoid.
    int32_t last = 0;
    for (int32_t n = 0; n < 60; ++n) {
        LoadScreenWindow* screen = CreateObject<LoadScreenWindow>();
        const int32_t picture = screen->GetPicture();
        EXPECT_GE(picture, 1);
        EXPECT_LE(picture, LoadScreenWindow::kPictureCount);
        EXPECT_NE(picture, last);
        EXPECT_EQ(host.lastLoadPicture, picture) << "remembered in the game settings";
        EXPECT_TRUE(IsLoadScreenOpen());
        seen.insert(picture);
        last = picture;
        DestroyObject(screen);
        EXPECT_FALSE(IsLoadScreenOpen());
    }
    EXPECT_EQ(host.settingsSaves, 60) << "the settings are written at each loading screen";
    // Never repeating the last picture already gives two different ones; a third shows that the
    // choice does not merely swap between a pair.
    EXPECT_GE(seen.size(), 3u) << "the pictures change";
}

TEST_F(FrontEndScreensTest, TheLoadingScreenAvoidsThePictureTheSettingsKeepFromTheLastRun)
{
    // What game.cfg held at the start: no picture yet, each picture, and damaged values.
    for (int32_t stored : {0, 1, 2, 3, 4, 5, 6, 255, -1}) {
        SCOPED_TRACE(stored);
        for (int32_t n = 0; n < 12; ++n) {
            // A new host for each round, because the loading screen overwrites lastLoadPicture
            // with its own choice and the stored value under test would be gone after the first.
            // Twelve rounds give a varying choice several chances to hit the stored picture.
            RecordingGameHost host;
            host.lastLoadPicture = stored;
            LoadScreenWindow* screen = CreateObject<LoadScreenWindow>();
            EXPECT_GE(screen->GetPicture(), 1);
            EXPECT_LE(screen->GetPicture(), LoadScreenWindow::kPictureCount);
            // This tells something when the stored value is a real picture number. For 0, 255 and
            // -1 the range checks above are the ones that matter.
            EXPECT_NE(screen->GetPicture(), stored);
            EXPECT_EQ(host.lastLoadPicture, screen->GetPicture());
            DestroyObject(screen);
        }
    }
}

// A bag of the frames, each of the width and height in pixels of a 1024 x 768 screen.
std::string BagText(const std::vector<std::pair<int32_t, int32_t>>& frames)
{
    // The texture name must be the one that OpenPacks writes. Frames are numbered by the order of
    // their lines, so the order of the list counts.
    std::string text = "TGAName InterfacePanel\nTGAWidth 128\nTGAHeight 64\nTGATargetScreenWidth 1024\n"
                       "TGATargetScreenHeight 768\nScaleable 0\n";
    for (const auto& [width, height] : frames)
        text += "ImageWH 0 0 " + std::to_string(width) + " " + std::to_string(height) + "\n";
    return text;
}

// The demo windows and the rating picture over a game folder of their files and a pack system.
class DemoWindowsTest : public FrontEndScreensTest {
protected:
    void SetUp() override
    {
        FrontEndScreensTest::SetUp();
        // What is shown once a run is remembered outside the windows, so without this reset a test
        // would depend on those that ran before it. The language is set because the rating picture
        // is not shown in German, for one.
        ResetDemoStartScreenForTesting();
        giInterfaceLanguage = kLanguageEnglish;
    }
    void TearDown() override
    {
        DestroyObject(packs);
        gptPackSystem = nullptr;
        UnregisterImageBagResource();
        UnloadLanguage();
        ResetDemoStartScreenForTesting();
        giInterfaceLanguage = kLanguageEnglish;
        giPendingMovie = kIntroMovie;
        // oldPath is filled by the test that changes PATH and is empty otherwise. Restoring it
        // here rather than in the test also covers a test that an ASSERT ends early.
        if (!oldPath.empty())
            setenv("PATH", oldPath.c_str(), 1);
        FrontEndScreensTest::TearDown();
    }
    void WriteLayout(const char* name, const std::vector<uint16_t>& ids)
    {
        WindowLayoutFile layout;
        layout.header.width = 0.6f;
        layout.header.height = 0.6f;
        // The controls share one place and size. The test of the moved links compares against
        // these numbers, 0.1, 0.2, 0.1 and 0.05.
        for (uint16_t id : ids)
            layout.Add(kControlImage, id, 0.1f, 0.2f, 0.1f, 0.05f);
        const std::vector<uint8_t> bytes = layout.Bytes();
        folder.Write(std::string("data/2D/") + name, std::string(bytes.begin(), bytes.end()));
    }
    // The files written so far, seen through a pack system.
    void OpenPacks()
    {
        WritePlainTexture(folder, "InterfacePanel", 0xFF203048u);
        // The former pack system is not destroyed here. A test that opens the packs again first
        // destroys packs, then writes its files, then calls this.
        packs = CreateObject<PackSystem>();
        gptPackSystem = packs;
        RegisterImageBagResource();
    }
    void WriteRatingBag() { folder.Write("data/2D/ESRB.imb", BagText({{128, 64}, {16, 16}})); }
    void WriteExitWindow(int32_t firstFrameWidth)
    {
        WriteLayout("DemoExit.win", {51000, 51001, 51002, 51003, 51004, 51005});
        // Six frames for the six controls. The second one has the width given, and the control it
        // affects when it is narrow is 51001.
        folder.Write("data/2D/DemoExit.imb", BagText({{128, 64}, {firstFrameWidth, 32}, {64, 32}, {64, 32}, {64, 32}, {64, 32}}));
    }
    bool Visible(const Window& window, int32_t id)
    {
        const Control* control = window.FindControl(id);
        // A control that does not exist counts as not visible, so a false answer does not prove
        // that the control is there.
        return control && control->IsVisible();
    }
    // The code the window leaves in the event (kEventCloseModal when it closes).
    int32_t Handle(Window& window, int32_t code, intptr_t value = 0)
    {
        UIEvent event = UIEvent::Make(code, 0, value, 0, 0);
        // The return value is the same whether or not the window closes; the window signals
        // closing by rewriting the code of the event, which it receives by reference.
        EXPECT_EQ(window.DispatchEvent(event), kEventPassOn) << "event " << code << " passes on";
        return event.code;
    }
    PackSystem* packs = nullptr;
    std::string oldPath;
};

// Each case acts at time 0, checks that the window is still open one millisecond before its limit,
// and then that it closes exactly on it. An action shortens the wait from 45 s to 4.5 s with the
// rating picture, and to the next idle event without it.
TEST_F(DemoWindowsTest, TheStartWindowClosesAfterTheRatingTimeOnceActedAndAt45sAtTheLatest)
{
    struct Case {
        const char* what;
        bool ratingBag;
        int32_t actCode;   // 0: the player does nothing
        intptr_t actValue;
        int32_t openAtMs; // when still open (-1: it closes at once)
        uint32_t closedAtMs;
    } const cases[] = {
        {"a key with the rating picture waits for 4.5 s", true, kEventKeyDown, 'A', 4499, 4500},
        {"a key without the rating picture closes at once", false, kEventKeyDown, 'A', -1, 1},
        {"a press on a link acts", false, kEventControlPressed, 51101, -1, 1},
        {"a press on another control does not", false, kEventControlPressed, 51099, 44999, 45000},
        {"nothing done, with the rating picture", true, 0, 0, 44999, 45000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDemoStartScreenForTesting();
        DestroyObject(packs);
        // The folder is kept from case to case, so the bag of an earlier case would otherwise turn
        // a case without the picture into one with it.
        std::remove(folder.File("data/2D/ESRB.imb").c_str());
        if (c.ratingBag)
            WriteRatingBag();
        WriteLayout("DemoStart.win", {51099, 51100, 51101, 51102});
        OpenPacks();
        // Set back before the window is made: the last case left the clock at its closing time,
        // and the window's wait is measured from its creation.
        At(0);
        DemoStartWindow* window = CreateObject<DemoStartWindow>();
        EXPECT_EQ(window->KeepsRatingTime(), c.ratingBag);
        if (c.actCode) {
            // The act itself leaves the event's code as it was. It is the idle event afterwards
            // that closes the window.
            EXPECT_EQ(Handle(*window, c.actCode, c.actValue), c.actCode);
        }
        if (c.openAtMs >= 0) {
            At(uint32_t(c.openAtMs));
            EXPECT_EQ(Handle(*window, kEventIdle), kEventIdle);
        }
        At(c.closedAtMs);
        EXPECT_EQ(Handle(*window, kEventIdle), kEventCloseModal);
        DestroyObject(window);
    }
}

TEST_F(DemoWindowsTest, TheStartWindowShowsOnceAndOnlyWithItsLayoutAndBag)
{
    WriteLayout("DemoStart.win", {51100});
    OpenPacks();
    // The failed try does not use up the one showing: the same call succeeds below once the bag is
    // there.
    EXPECT_FALSE(RunDemoStartScreen()) << "no bag";
    DestroyObject(packs);
    folder.Write("data/2D/DemoStart.imb", BagText({{128, 64}}));
    OpenPacks();
    // Queued beforehand, because RunDemoStartScreen does not return until its window has come and
    // gone.
    gptInputManager->PostEvent(kEventIdle, 0, 0, 0, 0);
    EXPECT_TRUE(RunDemoStartScreen());
    EXPECT_FALSE(RunDemoStartScreen()) << "once a run";
    EXPECT_EQ(gptWindowManager->FindControl(51100), nullptr) << "the window is gone";
}

TEST_F(DemoWindowsTest, TheIntroShowsTheRatingPictureFirstAndSkipsOnlyAfterIt)
{
    WriteRatingBag();
    OpenPacks();
    VideoWindow* video = CreateObject<VideoWindow>();
    video->visible = 1;
    ASSERT_TRUE(video->IsRatingPictureShowing());
    EXPECT_TRUE(Visible(*video, VideoWindow::kRatingBackdrop));
    EXPECT_TRUE(Visible(*video, VideoWindow::kRatingPicture));
    EXPECT_EQ(gbRatingPictureFlag, 0) << "the start window need not wait for it any more";

    EXPECT_EQ(Dispatch(*video, kEventKeyDown, 27), 1) << "a key while it shows asks for a skip and passes on";
    // The picture still shows at exactly 4500 ms and is gone at 4501, whereas the start window
    // already closes at 4500.
    At(4500);
    Dispatch(*video, kEventIdle);
    EXPECT_EQ(giPendingMovie, kIntroMovie) << "the movie waits for the picture";
    EXPECT_EQ(TakePostedScreen(), -1);
    At(4501);
    Dispatch(*video, kEventIdle);
    EXPECT_FALSE(Visible(*video, VideoWindow::kRatingBackdrop));
    EXPECT_FALSE(Visible(*video, VideoWindow::kRatingPicture));
    // The key was pressed while the picture was up. The wish is kept and carried out by the same
    // idle event that takes the picture away.
    EXPECT_EQ(TakePostedScreen(), 2) << "the skip asked for is carried out";
    DestroyObject(video);

    video = CreateObject<VideoWindow>();
    EXPECT_FALSE(video->IsRatingPictureShowing()) << "once a run";
    EXPECT_EQ(video->FindControl(VideoWindow::kRatingPicture), nullptr);
    DestroyObject(video);

    // Nor in another language, where the start window does not wait for it either.
    ResetDemoStartScreenForTesting();
    // The reset above makes the picture due again and its bag is still in the folder, so the
    // language alone keeps it away. The key then ends the screen at once and is used up (0), where
    // it passed on (1) during the picture.
    giInterfaceLanguage = kLanguageGerman;
    video = CreateObject<VideoWindow>();
    EXPECT_FALSE(video->IsRatingPictureShowing());
    EXPECT_EQ(Dispatch(*video, kEventKeyDown, 27), 0);
    DestroyObject(video);
    DemoStartWindow* start = CreateObject<DemoStartWindow>();
    EXPECT_FALSE(start->KeepsRatingTime());
    DestroyObject(start);
}

TEST_F(DemoWindowsTest, TheExitWindowClosesOnItsButtonOrAKeyAndOpensTheLinksPages)
{
    WriteLanguageFile(folder, {{3065, "No browser."}, {3985, "https://example.invalid/a"}, {3987, "x"}});
    LoadLanguage();
    WriteExitWindow(64);
    OpenPacks();
    // No web command: a link reports that there is none, a text too short to be an address opens nothing.
    if (const char* path = std::getenv("PATH"))
        oldPath = path;
    // The folder named here is never made, so a search along PATH finds no program that could open
    // a page.
    setenv("PATH", folder.File("no-programs").c_str(), 1);

    DemoExitWindow* window = CreateObject<DemoExitWindow>();
    ASSERT_NE(window->GetBag(), nullptr);
    // Control 51003 opens the address in text 3987 and control 51001 the one in text 3985. The
    // first is just "x" and is dropped without a message; the second is long enough to be tried,
    // and fails for want of a browser.
    UIEvent link = UIEvent::Make(kEventControlPressed, 0, 51003, 0, 0);
    window->DispatchEvent(link);
    EXPECT_EQ(dialog.shownCount, 0) << "text 3987 is no address";
    link = UIEvent::Make(kEventControlPressed, 0, 51001, 0, 0);
    window->DispatchEvent(link);
    EXPECT_EQ(link.code, kEventControlPressed) << "a link does not close the window";
    EXPECT_EQ(dialog.shownCount, 1);
    EXPECT_STREQ(dialog.lastText, "No browser.");

    EXPECT_EQ(Handle(*window, kEventPointerMoved), kEventPointerMoved);
    EXPECT_EQ(Handle(*window, kEventControlPressed, 51000), kEventCloseModal);
    EXPECT_EQ(Handle(*window, kEventKeyDown, 'Q'), kEventCloseModal);
    DestroyObject(window);
}

TEST_F(DemoWindowsTest, BothDemoWindowsStandInTheMiddleOfTheScreen)
{
    WriteLayout("DemoStart.win", {51099, 51100});
    WriteExitWindow(64);
    OpenPacks();
    // Both layouts are 0.6 x 0.6 of the screen.
    DemoStartWindow* start = CreateObject<DemoStartWindow>();
    // Centred, a window 0.6 wide leaves 0.4 of the screen, half of it on each side: (1 - 0.6) / 2
    // = 0.2.
    EXPECT_FLOAT_EQ(start->header.x, 0.2f);
    EXPECT_FLOAT_EQ(start->header.y, 0.2f);
    DestroyObject(start);
    DemoExitWindow* exit = CreateObject<DemoExitWindow>();
    EXPECT_FLOAT_EQ(exit->header.x, 0.2f);
    EXPECT_FLOAT_EQ(exit->header.y, 0.2f);
    DestroyObject(exit);
}

// The exit window run as the program runs it, its Close button clicked with the mouse: a plain
// button reports the click once its press loop ends, and the window closes on it.
TEST_F(DemoWindowsTest, AClickOnCloseEndsTheExitWindow)
{
    WindowLayoutFile layout;
    layout.header.width = layout.header.height = 0.6f;
    // A real button is needed here, since the click must go through its press loop; WriteLayout
    // makes images.
    layout.Add(kControlButton, 51000, 0.1f, 0.4f, 0.2f, 0.05f).ownText = "Close";
    layout.Add(kControlImage, 51001, 0.1f, 0.1f, 0.1f, 0.05f);
    const std::vector<uint8_t> bytes = layout.Bytes();
    folder.Write("data/2D/DemoExit.win", std::string(bytes.begin(), bytes.end()));
    folder.Write("data/2D/DemoExit.imb", BagText({{128, 64}, {64, 32}}));
    OpenPacks();
    DemoExitWindow* window = CreateObject<DemoExitWindow>();
    // The button's middle on the screen: the centred window at 0.2, 0.2.
    const float x = 0.2f + 0.1f + 0.1f, y = 0.2f + 0.4f + 0.025f;
    // UIEvent::Make takes no pointer position, so it is filled in afterwards.
    auto pointer = [](int32_t code, float px, float py) {
        UIEvent event = UIEvent::Make(code, 0, 0, 0, 0);
        event.pointerX = px;
        event.pointerY = py;
        return event;
    };
    // The three events are queued before RunModal, which keeps control until the window closes.
    // The pointer first moves onto the button, then presses and releases at the same point, 0.4,
    // 0.625.
    gptInputManager->PushEvent(pointer(kEventPointerMoved, x, y));
    gptInputManager->PushEvent(pointer(kEventLeftDown, x, y));
    gptInputManager->PushEvent(pointer(kEventLeftUp, x, y));
    EXPECT_EQ(gptWindowManager->RunModal(window, 1, 0, 20, 0), DemoExitWindow::kCloseButton)
        << "the loop ended on its own, not by the Close button";
    // The window is still the test's to destroy after the loop, and it is taken off the manager
    // first so that the manager keeps no pointer to a destroyed window.
    gptWindowManager->RemoveWindow(window);
    DestroyObject(window);
}

// The language shifts are whole pixels of a 1024 x 768 screen. Italian raises 51001 by 3 (3 / 768
// = 0.00390625) and makes it 147 high; German moves 51004 by 12 to the right and 43 up and makes
// it 150 x 150, leaving 51001 alone. A first frame 4 pixels wide shrinks 51001 to 1/1600 by 1/1200
// of the screen without moving it.
TEST_F(DemoWindowsTest, TheExitWindowsLinksMoveForTheLanguageAndANarrowFirstFrame)
{
    struct Case {
        int32_t language;
        int32_t firstFrameWidth;
        int32_t id;
        float x, y, width, height;
    } const cases[] = {
        {kLanguageEnglish, 64, 51001, 0.1f, 0.2f, 0.1f, 0.05f},
        {kLanguageEnglish, 4, 51001, 0.1f, 0.2f, 0.000625f, 0.00083333f},
        {kLanguageItalian, 64, 51001, 0.1f, 0.2f - 0.00390625f, 0.1f, 0.19140625f},
        {kLanguageGerman, 64, 51004, 0.1f + 0.01171875f, 0.2f - 0.0559895833f, 0.14648438f, 0.1953125f},
        {kLanguageGerman, 64, 51001, 0.1f, 0.2f, 0.1f, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", control " << c.id);
        DestroyObject(packs);
        WriteExitWindow(c.firstFrameWidth);
        OpenPacks();
        // Set before the window is made, because the links are already in their places when the
        // constructor is done.
        giInterfaceLanguage = c.language;
        DemoExitWindow* window = CreateObject<DemoExitWindow>();
        const Control* control = window->FindControl(c.id);
        // ASSERT rather than EXPECT, since the lines below read through the pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_FLOAT_EQ(control->record.x, c.x);
        EXPECT_FLOAT_EQ(control->record.y, c.y);
        EXPECT_FLOAT_EQ(control->record.width, c.width);
        EXPECT_FLOAT_EQ(control->record.height, c.height);
        DestroyObject(window);
    }
}

} // namespace
