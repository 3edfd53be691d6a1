// The campaign screen on a small layout of its controls and an injected clock: the rooms, the
// markers and progress, the scenario buttons' hover and presses, the start of a scenario (at the
// movie's end, at once on a second press within 500 ms, at once when its movie is missing), the
// map it opens, and the narrator's answers to the last scenario and his idle chatter.
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/CampaignNarration.h"
#include "Interface/CampaignScenarios.h"
#include "Interface/FrontEndScreens.h"
#include "Interface/ScreenWindows.h"
#include "Platform/Os/Os.h"
#include "Support/PostedScreen.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives the campaign screen through events and static callbacks, with a generated layout, a clock
// that moves only when a test moves it, and a hook that records the music switch. Results are read
// back from the marker frames, the room, the last narrator clip, the game setup and the posted
// screen. The order matters: Open first, then the campaign position and results, then the window,
// because the window picks its room, markers and first clip from them when it is created. Each
// test destroys its window before the fixture takes down the managers and the session.
uint32_t gNow = 0;

uint32_t FakeClock()
{
    return gNow;
}

// Stays -1 until the hook is called, so a test can tell "never switched" from the 0 of an opening
// window and the 1 of a destroyed one.
int32_t gMusicPlaying = -1;

// Gives every scenario slot a marker, a button and a progress image, all in the group of the
// slot's room, so that a room is shown or hidden as one group. Slot 6 lies in room 1, so its three
// controls get kFirstRoomGroup + 1.
WindowLayoutFile CampaignLayout(bool withMovie)
{
    WindowLayoutFile layout;
    layout.header.width = 1.0f;
    layout.header.height = 1.0f;
    // This control decides how a start runs. Without it the window waits until a test calls
    // OnMovieEnd; with it the window finds the movie file missing and goes on at once.
    if (withMovie)
        layout.Add(kControlMovie, CampaignWindow::kMovieControl, 0.0f, 0.0f, 1.0f, 1.0f);
    for (int32_t slot = 0; slot < kCampaignScenarioCount; ++slot) {
        const uint16_t group = uint16_t(CampaignWindow::kFirstRoomGroup + CampaignRoomOf(slot));
        layout.Add(kControlImage, uint16_t(CampaignWindow::kFirstMarker + slot), 0.1f, 0.3f, 0.05f, 0.05f).record.group =
            group;
        LayoutControl& button =
            layout.Add(kControlButton, uint16_t(CampaignWindow::kFirstScenario + slot), 0.1f, 0.4f, 0.1f, 0.05f);
        button.record.group = group;
        button.ownText = "Scenario";
        layout.Add(kControlImage, uint16_t(CampaignWindow::kFirstProgress + slot), 0.1f, 0.5f, 0.05f, 0.05f)
            .record.group = group;
    }
    for (int32_t id = CampaignWindow::kFirstRoomButton; id <= CampaignWindow::kLastRoomButton; ++id)
        layout.Add(kControlButton, uint16_t(id), 0.9f, 0.5f, 0.05f, 0.05f).ownText = ">";
    layout.Add(kControlButton, CampaignWindow::kCaption, 0.2f, 0.9f, 0.6f, 0.05f).ownText = " ";
    return layout;
}

// Texts 2975 to 2978 are the words for results 1 to 4, and the two patterns put the name (%2)
// before the result (%1). Slot 1 with result 3 takes text 2977 and reads "Germantown (silver)
// again".
SessionOptions CampaignOptions(bool withMovie)
{
    SessionOptions options;
    options.packs = true;
    options.texts = {{2959, "Go West!"}, {2960, "Germantown"}, {2961, "Central Pacific"}, {2975, "lost"},
                     {2976, "bronze"},   {2977, "silver"},     {2978, "gold"},            {2979, "%2 (%1) again"},
                     {2980, "%2 (%1)"}};
    // withMovie is captured by value because the lambda leaves this function inside the returned
    // options and runs later.
    options.content = [withMovie](const TempFolder& folder) {
        const std::vector<uint8_t> bytes = CampaignLayout(withMovie).Bytes();
        folder.Write("data/2D/Campaign.win", std::string(bytes.begin(), bytes.end()));
    };
    return options;
}

class CampaignWindowTest : public ::testing::Test {
protected:
    // Called by the tests themselves rather than from SetUp, since they choose the layout and some
    // open a new session for each case. The clock source is replaced before the tick count is
    // reset and initialised, so the count starts on the fake clock and not on the real one.
    void Open(bool withMovie = false)
    {
        session = std::make_unique<SessionFixture>(CampaignOptions(withMovie));
        gNow = 100000;
        OsSetTickSource(FakeClock);
        ResetTickMsForTesting();
        InitTickMs();
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gMusicPlaying = -1;
        // The lambda captures nothing, which is why the recorded value lives in a global.
        gpfnSetFrontEndMusicPlaying = [](int32_t on) { gMusicPlaying = on; };
        setup.Reset();
        setup.SetCampaign(1);
        gptGameSetup = &setup;
        giCampaignLastLeft = 0;
        giPendingMovie = kNoMovie;
        ForgetLastCampaignClip();
    }
    // The tests that loop over cases call this by hand after each pass and the test framework
    // calls it once more at the end, so every step has to bear a second run with no Open in
    // between. The real tick source is put back before the count is initialised again, in the same
    // order as in Open.
    void TearDown() override
    {
        gpfnSetFrontEndMusicPlaying = nullptr;
        gptGameSetup = nullptr;
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        OsSetTickSource(nullptr);
        ResetTickMsForTesting();
        InitTickMs();
        session.reset();
        // Open sets kNoMovie to keep a movie out of the tests; here the global goes back to
        // kIntroMovie.
        giPendingMovie = kIntroMovie;
        giCampaignLastLeft = 0;
        // The flag is static and outlives the window, so a started scenario would otherwise leak
        // into the next test.
        CampaignWindow::startedFlag = 0;
    }
    // Moves the clock only. The window notices the time when the next event reaches it.
    void Later(uint32_t ms) { gNow += ms; }
    // Returns the window's own answer: 0 for a key it takes, such as Escape, and 1 for one it
    // passes on, such as Q. For key events value is the key code.
    static int32_t Dispatch(Window& window, int32_t code, intptr_t value = 0)
    {
        UIEvent event = UIEvent::Make(code, 0, value, 0, 0);
        return window.DispatchEvent(event);
    }
    // Sends the click with the control's id straight to the window, so no pointer position or hit
    // test is involved.
    static void Press(Window& window, int32_t id)
    {
        UIEvent event = UIEvent::Make(kEventControlClicked, id, 0, 0, 0);
        window.DispatchEvent(event);
    }
    // Gives -1 when the control is missing or is not an image. No expected frame is negative, so a
    // wrong id fails the comparison instead of passing as frame 0.
    static int32_t Frame(const Window& window, int32_t id)
    {
        const auto* image = dynamic_cast<const ImageControl*>(window.FindControl(id));
        return image ? image->fields.frame : -1;
    }
    // A missing control counts as hidden. Tests that use this set window->visible to 1 first.
    static bool Shown(const Window& window, int32_t id)
    {
        const Control* control = window.FindControl(id);
        return control && control->IsVisible();
    }
    static std::string Caption(const Window& window)
    {
        const auto* caption = dynamic_cast<const Button*>(window.FindControl(CampaignWindow::kCaption));
        return caption && caption->GetCaption() ? caption->GetCaption() : "";
    }
    static std::string FileName()
    {
        char name[51];
        gptGameSetup->CopyFileName(name);
        return name;
    }

    std::unique_ptr<SessionFixture> session;
    GameSetup setup;
};

TEST(CampaignScenariosTest, RoomsProgressTextsAndTheMapSearch)
{
    // The rooms hold 5, 5, 3 and 3 slots, so slot 9 is the last of room 1 and slot 10 the first of
    // room 2.
    const int32_t rooms[kCampaignScenarioCount] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    for (int32_t slot = 0; slot < kCampaignScenarioCount; ++slot)
        EXPECT_EQ(CampaignRoomOf(slot), rooms[slot]) << slot;
    // Results 1 to 4 map to 2974 plus the result; the values just outside that range, 0 and 5,
    // have no text and give 0.
    EXPECT_EQ(CampaignProgressText(0), 0);
    EXPECT_EQ(CampaignProgressText(1), 2975);
    EXPECT_EQ(CampaignProgressText(4), 2978);
    EXPECT_EQ(CampaignProgressText(5), 0);
    EXPECT_EQ(GetCampaignScenario(16), nullptr);

    // Static, so that the lambda without captures handed to FindCampaignMap can read it. It is
    // refilled for each case.
    static std::set<std::string> files;
    struct Case {
        const char* what;
        int32_t slot;
        std::vector<std::string> files;
        const char* opened;
    };
    // Together the rows fix the search order: the plain name, then the name with "c " before it,
    // then the numbered maps from the highest down. Number 100 must beat 99 although it sorts
    // before it as text. The fallback name is returned even when no such file exists.
    const Case cases[] = {
        {"numbered maps: the highest number", 1, {"maps\\c Germantown_07.gmp", "maps\\c Germantown_12.gmp"},
         "c Germantown_12.gmp"},
        {"the plain name first", 1, {"maps\\c Germantown_12.gmp", "maps\\Germantown.gmp"}, "Germantown.gmp"},
        {"the campaign name before the numbers", 0, {"maps\\c Go West!_03.gmp", "maps\\c Go West!.gmp"},
         "c Go West!.gmp"},
        {"number 100", 2, {"maps\\c Central Pacific_100.gmp", "maps\\c Central Pacific_99.gmp"},
         "c Central Pacific_100.gmp"},
        {"another slot's maps do not count", 2, {"maps\\c Germantown_12.gmp"}, "s Spain.gmp"},
        {"none: the fallback", 15, {}, "s Spain.gmp"},
        {"a slot outside the campaign: the fallback", 16, {"maps\\Go West!.gmp"}, "s Spain.gmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files = std::set<std::string>(c.files.begin(), c.files.end());
        // The search asks for paths with the maps folder in front but returns the bare file name.
        EXPECT_EQ(FindCampaignMap(c.slot, [](const char* path) { return files.count(path) > 0; }), c.opened);
    }
}

TEST_F(CampaignWindowTest, OpeningShowsTheSlotsRoomItsMarkerAndTheProgressAndHoldsTheMusicBack)
{
    Open();
    setup.SetCampaignPosition(6);
    // The three results lie in two rooms. Slot 0 is in the hidden room 0, and its progress frame
    // must be set all the same.
    setup.CampaignResults()[0] = 4;
    setup.CampaignResults()[5] = 1;
    setup.CampaignResults()[6] = 2;
    CampaignWindow* window = CreateObject<CampaignWindow>();
    window->visible = 1;
    EXPECT_EQ(window->GetRoom(), 1);
    EXPECT_EQ(gMusicPlaying, 0);
    for (int32_t slot = 0; slot < kCampaignScenarioCount; ++slot) {
        EXPECT_EQ(Shown(*window, CampaignWindow::kFirstScenario + slot), CampaignRoomOf(slot) == 1) << slot;
        EXPECT_EQ(Frame(*window, CampaignWindow::kFirstProgress + slot), setup.CampaignResults()[slot]) << slot;
    }
    EXPECT_EQ(Frame(*window, CampaignWindow::kFirstMarker + 6), 2) << "the current scenario's marker";
    EXPECT_EQ(Frame(*window, CampaignWindow::kFirstMarker + 5), 0);
    EXPECT_EQ(+setup.IsNewGame(), 1);
    DestroyObject(window);
    // The music that opening the window held back is switched on again by its destruction.
    EXPECT_EQ(gMusicPlaying, 1);
}

TEST_F(CampaignWindowTest, TheNarratorAnswersTheVisit)
{
    struct Case {
        const char* what;
        int32_t slot;
        // Counts from one, with 0 for no scenario left: 4 stands for slot 3, and 16 for slot 15.
        // In the won case the value 2 means slot 1, so Germantown answers although slot 2 is the
        // current one.
        int32_t lastLeft;
        // Pairs of slot and result; slots not named keep result 0.
        std::vector<std::pair<int32_t, int32_t>> progress;
        const char* clipPrefix; // "" for none
    };
    const Case cases[] = {
        {"the first visit: the introduction", 0, 0, {}, "001 An_Introduction"},
        {"slot 0 played: no introduction", 0, 0, {{0, 1}}, ""},
        {"a lost scenario left", 3, 4, {{3, 1}}, "045 Lose_"},
        {"a scenario never finished left", 3, 4, {}, "045 Lose_"},
        {"a won scenario: its own answer", 2, 2, {{1, 3}}, "002 Germantown_b"},
        {"the last slot won", 15, 16, {{15, 4}}, "016 California_b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        setup.SetCampaignPosition(c.slot);
        for (const auto& [slot, progress] : c.progress)
            setup.CampaignResults()[slot] = uint8_t(progress);
        giCampaignLastLeft = c.lastLeft;
        CampaignWindow* window = CreateObject<CampaignWindow>();
        // rfind with position 0 tests for a prefix. An empty prefix matches any clip, so the cases
        // that expect silence need the exact comparison below.
        EXPECT_EQ(std::string(LastCampaignClip()).rfind(c.clipPrefix, 0), 0u) << LastCampaignClip();
        if (!*c.clipPrefix) {
            EXPECT_STREQ(LastCampaignClip(), "");
        }
        EXPECT_EQ(giCampaignLastLeft, 0) << "the marker is answered once";
        EXPECT_FALSE(window->HasIntroduction());
        // A refresh with Space does not narrate again.
        ForgetLastCampaignClip();
        Dispatch(*window, kEventKeyDown, 32);
        EXPECT_STREQ(LastCampaignClip(), "");
        DestroyObject(window);
        // Closes this case's session, so that the next Open starts with fresh managers and
        // results.
        TearDown();
    }
}

TEST_F(CampaignWindowTest, HoveringAScenarioNamesItWithItsProgress)
{
    Open();
    setup.SetCampaignPosition(1);
    setup.CampaignResults()[1] = 3;
    CampaignWindow* window = CreateObject<CampaignWindow>();
    struct Case {
        int32_t slot;
        int32_t overFrame, leftFrame;
        const char* help;
    };
    // A marker's frame is 2 for the current slot plus 1 under the pointer: slot 1 goes to 3 and
    // back to 2, slot 0 to 1 and back to 0. Slot 0 has no result, which leaves its brackets empty.
    for (const Case& c : {Case{1, 3, 2, "Germantown (silver) again"}, Case{0, 1, 0, "Go West! ()"}}) {
        SCOPED_TRACE(c.slot);
        const int32_t id = CampaignWindow::kFirstScenario + c.slot;
        // The second and third arguments tell entering (0, 1) from leaving (1, 0). The handler is
        // static and gets no window, only the control's id.
        CampaignWindow::OnScenarioHover(id, 0, 1, 0, 0, 0, 0);
        EXPECT_EQ(Frame(*window, CampaignWindow::kFirstMarker + c.slot), c.overFrame);
        EXPECT_STREQ(window->FindControl(id)->GetHelpText(), c.help);
        CampaignWindow::OnScenarioHover(id, 1, 0, 0, 0, 0, 0);
        EXPECT_EQ(Frame(*window, CampaignWindow::kFirstMarker + c.slot), c.leftFrame);
    }
    DestroyObject(window);
}

TEST_F(CampaignWindowTest, PressingAnotherScenarioMakesItTheCurrentOneAndNoneIsLocked)
{
    Open();
    setup.SetCampaignPosition(0);
    setup.CampaignResults()[0] = 1;
    CampaignWindow* window = CreateObject<CampaignWindow>();
    // Each slot differs from the one current before it, so every press only selects. A press on
    // the current slot would start it. The list ends at slot 0 because the caption check below
    // expects its name and its result 1, "lost".
    for (int32_t slot : {2, 4, 0}) {
        SCOPED_TRACE(slot);
        const int32_t before = setup.GetCampaignPosition();
        Press(*window, CampaignWindow::kFirstScenario + slot);
        EXPECT_EQ(setup.GetCampaignPosition(), slot);
        // Frame 3 is the marker that is both current and under the pointer.
        EXPECT_EQ(Frame(*window, CampaignWindow::kFirstMarker + slot), 3);
        if (before != slot) {
            EXPECT_EQ(Frame(*window, CampaignWindow::kFirstMarker + before), 0);
        }
        EXPECT_FALSE(window->IsStarting());
    }
    EXPECT_EQ(Caption(*window), "Go West! (lost) again");
    // -1 means that no screen was posted.
    EXPECT_EQ(TakePostedScreen(), -1);
    DestroyObject(window);
}

TEST_F(CampaignWindowTest, TheCurrentScenarioStartsAtItsMoviesEndOrAtOnceOnASecondPressWithin500Ms)
{
    struct Case {
        const char* what;
        int32_t secondPressMs; // -1: none, the movie ends
        int32_t key;           // a key in place of the second press (0 none)
        int32_t pressed;       // the control pressed the second time
    };
    const Case cases[] = {
        {"one press: the movie's end", -1, 0, 0},
        {"a second press within 500 ms", 300, 0, CampaignWindow::kFirstScenario + 1},
        {"a key while starting", -1, 'A', 0},
        // Room 5 is final: a later press, even of a room button, only enters the game.
        {"a room button pressed later while starting", 2000, 0, CampaignWindow::kFirstRoomButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        // With both maps present the start must open number 12, the higher one.
        session->Folder().Write("maps/c Germantown_07.gmp", "x");
        session->Folder().Write("maps/c Germantown_12.gmp", "x");
        setup.SetCampaignPosition(1);
        CampaignWindow* window = CreateObject<CampaignWindow>();
        // Slot 1 is already current, so this first press starts it instead of selecting it.
        Press(*window, CampaignWindow::kFirstScenario + 1);
        EXPECT_TRUE(window->IsStarting());
        EXPECT_EQ(CampaignWindow::startedFlag, 1);
        EXPECT_EQ(window->GetRoom(), CampaignWindow::kStartedRoom);
        EXPECT_STREQ(LastCampaignClip(), "002 Germantown_a");
        // The window holds the keyboard while the scenario starts, which is how any key can cut
        // the wait short. Its destruction must release the capture, as checked at the end of the
        // case.
        EXPECT_EQ(gptWindowManager->GetKeyboardCaptures(), 1);
        EXPECT_EQ(TakePostedScreen(), -1) << "the movie plays first";
        if (c.secondPressMs >= 0) {
            // 300 ms falls inside the 500 ms of a double press. 2000 ms lies outside it, yet the
            // press still enters the game because the start is already under way.
            Later(uint32_t(c.secondPressMs));
            Press(*window, c.pressed);
            EXPECT_EQ(window->GetRoom(), CampaignWindow::kStartedRoom);
        } else if (c.key) {
            Later(2000);
            Dispatch(*window, kEventKeyDown, c.key);
        } else {
            Later(4000);
            // The layout has no movie control here, so the test reports the movie's end itself.
            CampaignWindow::OnMovieEnd();
        }
        EXPECT_EQ(TakePostedScreen(), 1);
        EXPECT_EQ(setup.GetGameKind(), 6);
        EXPECT_EQ(FileName(), "c Germantown_12.gmp");
        char title[51];
        setup.CopyTitle(title);
        EXPECT_STREQ(title, "Germantown");
        EXPECT_EQ(+setup.IsCampaign(), 1);
        DestroyObject(window);
        EXPECT_EQ(gptWindowManager->GetKeyboardCaptures(), 0);
        TearDown();
    }
}

TEST_F(CampaignWindowTest, AMissingScenarioMovieStartsTheFallbackMapAtOnce)
{
    Open(true);
    setup.SetCampaignPosition(3);
    CampaignWindow* window = CreateObject<CampaignWindow>();
    // Empties the posted screen, so that the value read after the press can come only from the
    // press.
    TakePostedScreen();
    Press(*window, CampaignWindow::kFirstScenario + 3);
    EXPECT_EQ(TakePostedScreen(), 1);
    // No map was written for slot 3, so the search ends at the fallback.
    EXPECT_EQ(FileName(), kCampaignFallbackMap);
    DestroyObject(window);
}

TEST_F(CampaignWindowTest, RoomButtonsMoveBetweenTheRoomsAndTheExitsAndEscapeLeave)
{
    Open(true);
    setup.SetCampaignPosition(0);
    setup.CampaignResults()[0] = 1;
    CampaignWindow* window = CreateObject<CampaignWindow>();
    window->visible = 1;
    struct Step {
        int32_t button;
        int32_t room;
    };
    // The transitions are missing here, so each ends at once and shows its room.
    for (const Step& s : {Step{50018, 1}, Step{50020, 2}, Step{50022, 3}, Step{50023, 2}, Step{50021, 1},
                          Step{50019, 0}}) {
        SCOPED_TRACE(s.button);
        Press(*window, s.button);
        EXPECT_EQ(window->GetRoom(), s.room);
        for (int32_t slot = 0; slot < kCampaignScenarioCount; ++slot)
            EXPECT_EQ(Shown(*window, CampaignWindow::kFirstScenario + slot), CampaignRoomOf(slot) == s.room);
    }
    EXPECT_EQ(TakePostedScreen(), -1);
    Press(*window, CampaignWindow::kFirstExit + 2);
    EXPECT_EQ(TakePostedScreen(), 2);
    // Escape posts the same screen as the exit button, and 0 says that the key was taken.
    EXPECT_EQ(Dispatch(*window, kEventKeyDown, 27), 0);
    EXPECT_EQ(TakePostedScreen(), 2);
    EXPECT_EQ(Dispatch(*window, kEventKeyDown, 'Q'), 1) << "other keys pass on";
    DestroyObject(window);
}

TEST_F(CampaignWindowTest, TheNarratorGrowsImpatientWhileNothingIsPressed)
{
    Open();
    setup.SetCampaignPosition(0);
    // A result in slot 0 keeps the introduction from playing, so the test begins without a clip.
    setup.CampaignResults()[0] = 1;
    CampaignWindow* window = CreateObject<CampaignWindow>();
    struct Step {
        uint32_t after;
        int32_t chatter;
        const char* clipPrefix;
    };
    // Each clip ends at once (no stream here), so the next tick notes the end as activity.
    ForgetLastCampaignClip();
    // At exactly 15000 ms the narrator is still silent and one more millisecond makes him speak,
    // so the limit must be exceeded and not just reached.
    Later(15000);
    Dispatch(*window, kEventIdle);
    EXPECT_EQ(window->GetChatterStep(), 0) << "not before 15 s";
    Later(1);
    Dispatch(*window, kEventIdle);
    EXPECT_EQ(window->GetChatterStep(), 1);
    // Kept as a copy, since the last clip changes with the next one. Either of two kinds of clip
    // may be chosen, so both prefixes are accepted.
    const std::string first = LastCampaignClip();
    EXPECT_TRUE(first.rfind("025 Select_", 0) == 0 || first.rfind("035 TouchAgain_", 0) == 0) << first;
    // This tick restarts the waiting time. Without it the next wait would not be counted from the
    // clip's end.
    Dispatch(*window, kEventIdle); // the clip's end
    Later(15001);
    Dispatch(*window, kEventIdle);
    EXPECT_EQ(window->GetChatterStep(), 2);
    EXPECT_EQ(std::string(LastCampaignClip()).rfind("030 GetGoing_", 0), 0u) << LastCampaignClip();
    Dispatch(*window, kEventIdle);
    // The third remark is given a longer wait than the first two.
    Later(25001);
    Dispatch(*window, kEventIdle);
    EXPECT_EQ(window->GetChatterStep(), 3);
    const std::string third = LastCampaignClip();
    EXPECT_TRUE(third.rfind("070 Snore_", 0) == 0 || third.rfind("080 Sneeze_", 0) == 0) << third;
    // The reaction step follows the clip that was picked: 3 after a snore, 1 after a sneeze. The
    // steps below run only when the pick was a snore.
    EXPECT_EQ(window->GetReactionStep(), third.rfind("070", 0) == 0 ? 3 : 1);
    if (window->GetReactionStep() == 3) {
        // Snoring: the clip's end snores on, a press startles him.
        Dispatch(*window, kEventIdle);
        EXPECT_EQ(std::string(LastCampaignClip()).rfind("070 Snore_", 0), 0u);
        // Slot 2 is not the current slot, so the press wakes the narrator without starting a
        // scenario.
        Press(*window, CampaignWindow::kFirstScenario + 2);
        EXPECT_EQ(std::string(LastCampaignClip()).rfind("075 Startled_", 0), 0u);
        EXPECT_EQ(window->GetReactionStep(), 4);
        Dispatch(*window, kEventIdle);
        EXPECT_EQ(std::string(LastCampaignClip()).rfind("065 Truisim_", 0), 0u);
        EXPECT_EQ(window->GetReactionStep(), 2);
    }
    DestroyObject(window);
}

TEST_F(CampaignWindowTest, TheFanChattersAndAPendingMovieIsPlayed)
{
    Open();
    setup.SetCampaignPosition(0);
    setup.CampaignResults()[0] = 1;
    CampaignWindow* window = CreateObject<CampaignWindow>();
    // Four clips take turns, so the fifth press comes back to the first.
    for (const char* clip : {"040 NO_Touch_a", "040 NO_Touch_b", "040 NO_Touch_c", "040 NO_Touch_d", "040 NO_Touch_a"}) {
        Press(*window, CampaignWindow::kFan);
        EXPECT_STREQ(LastCampaignClip(), clip);
    }
    // A movie requested while the window is open is picked up by the idle events, which must leave
    // kNoMovie behind so that it does not play again.
    giPendingMovie = 30;
    Dispatch(*window, kEventIdle);
    Dispatch(*window, kEventIdle);
    EXPECT_EQ(giPendingMovie, kNoMovie);
    DestroyObject(window);
}

} // namespace
