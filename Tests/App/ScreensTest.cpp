// Screen switches, the modal state and the loading pump, with the engine services the switch uses
// and an injected clock.
#include "App/AppGameHost.h"
#include "App/Application.h"
#include "Editor/EditorPanel.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameUppermostWindow.h"
#include "Interface/GameWindow.h"
#include "Interface/MessageListWindow.h"
#include "Interface/ScreenWindows.h"
#include "Network/MultiplayerSession.h"
#include "Platform/Os/Os.h"
#include "Support/RecordingDialog.h"
#include "Support/TempFolder.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "Writers/SampleModels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

uint32_t gNow = 0;
uint32_t gStepPerRead = 0; // the clock moves on by this much at every reading

// Returns the time before moving it on, so the first reading after gNow is set gives exactly that
// value. With a step of 0 the time stands still until a test changes it.
uint32_t FakeClock()
{
    const uint32_t now = gNow;
    gNow += gStepPerRead;
    return now;
}

// Sets up the global services a screen switch works with, around an application that is a member
// of the fixture. The tests read the results from the application, the window manager and the
// globals.
class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Write("data/Other/AirplaneTypes.txt", SampleAirplaneTypesText());
        // The tick count starts at 1000 and the clock then jumps to 5000, so a test begins 4000 ms
        // after the start. The fake source must be in place before InitTickMs takes that start.
        gNow = 1000;
        gStepPerRead = 0;
        OsSetTickSource(FakeClock);
        ResetTickMsForTesting();
        InitTickMs();
        gNow = 5000;
        giLoadingPumpLastTime = 0;
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptMouseCursor = CreateObject<MouseCursor>();
        gptGameSetup = CreateObject<GameSetup>();
        // Clears the whole object, not only the size of a pointer, so that each test begins from
        // the same setup.
        std::memset(gptGameSetup, 0, sizeof *gptGameSetup);
        // The global only borrows the fixture's member; TearDown clears it before the member is
        // destroyed.
        gptApplication = &app;
        SetGameHost(&host);
        // A plain function pointer can capture nothing, so the lambda reaches the application
        // through the global. The arguments 0, 0 neither count a step nor force a draw.
        gpfnLoadingPump = [] { gptApplication->PumpLoading(0, 0); };
    }
    void TearDown() override
    {
        // Leaves the screen while the window manager and the other services still exist, since
        // closing its window needs them.
        app.SetScreen(0, 1);
        DestroyObject(gptGameSession);
        DestroyObject(gptMultiplayerSession);
        // Taken away before gptApplication is cleared, because the pump dereferences that pointer.
        gpfnLoadingPump = nullptr;
        gptApplication = nullptr;
        SetGameHost(nullptr);
        DestroyObject(gptGameSetup);
        DestroyObject(gptMouseCursor);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        giLoadingPumpLastTime = 0;
        // The fake source is withdrawn before the tick start is taken again; otherwise later tests
        // would count from the fake start.
        OsSetTickSource(nullptr);
        ResetTickMsForTesting();
        InitTickMs();
    }
    // Puts the clock at `ms` after the start of the test.
    void At(uint32_t ms) { gNow = 5000 + ms; }
    float Fill() const
    {
        Control* bar = app.screenWindow ? app.screenWindow->FindControl(34001) : nullptr;
        // A missing bar gives -1, which cannot be mistaken for the 0 of an empty one.
        return bar ? bar->GetFillValue() : -1.0f;
    }
    std::string Layout() const { return app.screenWindow ? app.screenWindow->GetLayoutName() : ""; }

    // The game folder a session reads its flying objects' types from.
    TempFolder folder;
    Application app;
    AppGameHost host;
    // The credits screen tells of its missing file.
    RecordingDialog dialog;
};

TEST_F(ScreensTest, EachFrontEndScreenOpensItsWindow)
{
    // Indexed by screen number. The first two entries stay empty because the loop begins at 2;
    // screen 1 is the game, which has its own tests.
    const char* layouts[8] = {"", "", "Setup.win", "Video.win", "LoadScreen.win", "Multiplayer.win", "Credits.win",
                              "Campaign.win"};
    for (int32_t screen = 2; screen <= 7; ++screen) {
        // Set to another value before each switch, so the 0.95 below can only come from the switch
        // itself.
        gptWindowManager->SetUiScale(0.5f);
        app.SetScreen(screen, 1);
        EXPECT_EQ(app.currentScreen, screen);
        EXPECT_EQ(Layout(), layouts[screen]);
        EXPECT_EQ(gptWindowManager->WindowCount(), 1) << "the old screen's window is gone";
        EXPECT_TRUE(gptWindowManager->HasWindow(app.screenWindow));
        EXPECT_FLOAT_EQ(gptWindowManager->GetUiScale(), 0.95f);
        EXPECT_EQ(gptMouseCursor->GetBusyDepth(), 0);
    }
    app.SetScreen(0, 1);
    EXPECT_EQ(app.screenWindow, nullptr);
    EXPECT_EQ(gptWindowManager->WindowCount(), 0);
    EXPECT_EQ(app.loadingPumpDisabled, 1);
}

TEST_F(ScreensTest, SwitchingToTheCurrentScreenDoesNothing)
{
    app.SetScreen(2, 0);
    Window* window = app.screenWindow;
    const int32_t draws = gptWindowManager->DrawCount();
    // The second argument asks for the world to be destroyed, and even so the call must leave the
    // current screen alone.
    app.SetScreen(2, 1);
    EXPECT_EQ(app.screenWindow, window);
    EXPECT_EQ(gptWindowManager->DrawCount(), draws) << "no frame for the busy cursor";
}

TEST_F(ScreensTest, WithoutAWindowManagerNothingSwitches)
{
    DestroyObject(gptWindowManager);
    app.SetScreen(2, 0);
    EXPECT_EQ(app.currentScreen, 0);
    EXPECT_EQ(app.screenWindow, nullptr);
    // Puts the manager back, so that TearDown finds the services as SetUp left them.
    gptWindowManager = CreateObject<WindowManager>();
}

TEST_F(ScreensTest, EnteringTheGameBuildsItBehindTheLoadingScreen)
{
    app.SetScreen(2, 0);
    // On a clock that stands still the pump would never find a draw due. At 4 ms a reading, four
    // readings make 16 ms, just past the 15 ms it waits between draws.
    gStepPerRead = 4;
    const int32_t draws = gptWindowManager->DrawCount();
    app.SetScreen(1, 1);

    ASSERT_NE(gptGameSession, nullptr);
    EXPECT_EQ(app.currentScreen, 1);
    EXPECT_EQ(Layout(), "Game.win");
    EXPECT_EQ(app.screenWindow, gptGameWindow);
    EXPECT_TRUE(MessageListWindow::IsOpen());
    EXPECT_TRUE(GameUppermostWindow::IsOpen());
    EXPECT_EQ(gptWindowManager->WindowCount(), 4) << "the loading screen is gone; the company list panel is open";
    EXPECT_EQ(gptLoadScreenWindow, nullptr);
    EXPECT_FLOAT_EQ(gptWindowManager->GetUiScale(), 0.25f);
    // The same number ExpectedLoadingSteps gives for every tested kind but 3, so the bar is full
    // when such a build ends.
    EXPECT_EQ(giLoadProgressCounter, 212) << "the build counted its steps on a fresh counter";
    EXPECT_GT(gptWindowManager->DrawCount(), draws + 5) << "the loading bar was drawn while building";
    EXPECT_EQ(gptGameWindow->GetMode(), 7) << "a player without a company gets the company list";
    EXPECT_EQ(gptMouseCursor->GetBusyDepth(), 0);

    // Leaving with destroy-world frees the game and its windows.
    app.SetScreen(2, 1);
    EXPECT_EQ(gptGameSession, nullptr);
    EXPECT_EQ(gptGameWindow, nullptr);
    EXPECT_FALSE(MessageListWindow::IsOpen());
    EXPECT_FALSE(GameUppermostWindow::IsOpen());
    EXPECT_EQ(gptWindowManager->WindowCount(), 1);
}

TEST_F(ScreensTest, ABuildThatSwitchesScreensItselfEndsInTheGame)
{
    // Loading a saved game switches to 4 and then to 1 from inside the build.
    static int32_t pumps;
    // The counter is static so that the lambda can use it without a capture. It keeps its value
    // between runs of the test in one process, so it is set back here.
    pumps = 0;
    gpfnLoadingPump = [] {
        // The counter is raised before the comparison, so pumps made inside the two nested
        // switches see 11 or more and do not start the switches again.
        if (++pumps == 10) {
            gptApplication->SetScreen(4, 0);
            gptApplication->SetScreen(1, 0);
        }
        gptApplication->PumpLoading(0, 0);
    };
    app.SetScreen(2, 0);
    app.SetScreen(1, 1);
    EXPECT_EQ(app.currentScreen, 1);
    EXPECT_EQ(Layout(), "Game.win");
    EXPECT_EQ(app.screenWindow, gptGameWindow);
    // The nested switch and the outer one both lead to the game, yet its windows must be opened
    // only once.
    EXPECT_EQ(gptWindowManager->WindowCount(), 4) << "with the company list panel";
    EXPECT_TRUE(gptWindowManager->HasWindow(gptGameWindow));
    EXPECT_EQ(gptLoadScreenWindow, nullptr);
    EXPECT_EQ(gptMouseCursor->GetBusyDepth(), 0);
}

TEST_F(ScreensTest, AnExistingGameOpensTheGameWindowAtOnce)
{
    app.SetScreen(4, 0);
    // With a session already there, the switch to screen 1 has nothing to build.
    gptGameSession = CreateObject<GameSession>();
    GameSession* session = gptGameSession;
    // An arbitrary mark: a build would start the counter afresh, so finding 77 afterwards shows
    // that none ran.
    giLoadProgressCounter = 77;
    app.SetScreen(1, 0);
    EXPECT_EQ(gptGameSession, session);
    EXPECT_EQ(giLoadProgressCounter, 77) << "no build";
    EXPECT_EQ(Layout(), "Game.win");
    EXPECT_EQ(gptWindowManager->WindowCount(), 4) << "with the company list panel";
}

TEST_F(ScreensTest, InTheEditorTheGameOpensWithTheEditorPanel)
{
    // Set as a plain field before the switch, so it is SetScreen that has to open the panel, not
    // SetEditorMode.
    app.editorMode = 1;
    app.SetScreen(1, 0);
    EXPECT_TRUE(IsEditorPanelOpen());
    // Mode 0, where a game opened outside the editor without a company goes to the company list,
    // mode 7.
    EXPECT_EQ(gptGameWindow->GetMode(), 0);
    app.SetScreen(2, 1);
    EXPECT_FALSE(IsEditorPanelOpen());
}

TEST_F(ScreensTest, SwitchEventsAreCarriedOutByTheApplication)
{
    app.SetScreen(2, 0);
    // The third argument carries the screen number. Posting changes nothing yet; the switch
    // happens in the next Frame.
    app.PostEvent(kEventSwitchScreen, 0, 6, 0, 0);
    app.Frame();
    EXPECT_EQ(app.currentScreen, 6);
    EXPECT_EQ(Layout(), "Credits.win");
    gptGameSession = CreateObject<GameSession>();
    app.PostEvent(kEventSwitchScreen, 0, 2, 0, 0);
    app.Frame();
    EXPECT_EQ(app.currentScreen, 2);
    EXPECT_EQ(gptGameSession, nullptr) << "a requested switch destroys the world";
}

// A saved game chosen on the setup screen that is refused: the player is told and is back on the
// setup screen, with no game left behind (never in an empty world).
TEST_F(ScreensTest, ARefusedSavedGameReturnsToTheSetupScreenWithTheRefusal)
{
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"not a saved game at all", "damaged"},
        {"empty", ""},
        {"a header cut short", std::string(40, '\x01')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("saved games/Broken.gms", c.bytes);
        // The dialog is shared by all rounds, so its count starts at 0 in each and must end at
        // exactly 1.
        dialog.shownCount = 0;
        app.SetScreen(2, 0); // the setup screen resets the setup; then the player chooses the file
        // Kind 5 together with a file name makes the switch to screen 1 load that file instead of
        // starting a new game.
        gptGameSetup->SetGameKind(5);
        gptGameSetup->SetFileName("Broken.gms");
        app.SetScreen(1, 1);
        // Screen 1 was asked for, but the refusal has already led back to 2 by the time SetScreen
        // returns.
        EXPECT_EQ(app.currentScreen, 2);
        EXPECT_EQ(Layout(), "Setup.win");
        EXPECT_EQ(gptGameSession, nullptr);
        EXPECT_EQ(gptGameWindow, nullptr);
        EXPECT_EQ(gptWindowManager->WindowCount(), 1) << "the setup screen alone";
        EXPECT_EQ(gptMouseCursor->GetBusyDepth(), 0);
        EXPECT_EQ(dialog.shownCount, 1);
        EXPECT_NE(std::string(dialog.lastText).find("Broken.gms"), std::string::npos) << dialog.lastText;
        // A switch asked for meanwhile finds the setup screen already there.
        app.Frame();
        EXPECT_EQ(app.currentScreen, 2);
    }
}

// A session that gives up on a game asks the host to switch screens: the switch waits for the main
// loop, so that the session is never destroyed from inside itself, and takes the world with it.
TEST_F(ScreensTest, TheHostsSwitchIsCarriedOutByTheMainLoopAndTakesTheWorld)
{
    app.SetScreen(4, 0);
    // Created by hand on the loading screen, so the next switch opens the game without a build.
    gptGameSession = CreateObject<GameSession>();
    app.SetScreen(1, 0);
    host.SwitchScreen(2);
    EXPECT_EQ(app.currentScreen, 1) << "nothing switches inside the asking session";
    EXPECT_NE(gptGameSession, nullptr);
    app.Frame();
    EXPECT_EQ(app.currentScreen, 2);
    EXPECT_EQ(gptGameSession, nullptr);
    EXPECT_EQ(gptGameWindow, nullptr);
}

TEST(LoadingStepsTest, ExpectedStepsByGameKind)
{
    // Only for kind 3 does the test vary the second argument: 98 steps with 1, 118 with 0. Whole
    // numbers this small are exact in a float, so a plain comparison will do.
    EXPECT_EQ(ExpectedLoadingSteps(3, 1), 98.0f);
    EXPECT_EQ(ExpectedLoadingSteps(3, 0), 118.0f);
    for (int32_t kind : {0, 1, 2, 4, 5, 6, 7})
        EXPECT_EQ(ExpectedLoadingSteps(kind, 0), 212.0f) << kind;
}

TEST_F(ScreensTest, ThePumpDrawsAtMostEveryFifteenMilliseconds)
{
    app.SetScreen(4, 0);
    gptLoadScreenWindow->SetExpectedSteps(212);
    giLoadProgressCounter = 0;
    const int32_t draws = gptWindowManager->DrawCount();

    At(0);
    app.PumpLoading(1, 0); // the first pump only notes the time
    At(10);
    app.PumpLoading(1, 0);
    At(15);
    app.PumpLoading(1, 0);
    EXPECT_EQ(gptWindowManager->DrawCount(), draws);
    // The counter already stands at 3, but the bar moves only when a frame is drawn.
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(giLoadProgressCounter, 3) << "every step counts, drawn or not";

    // 16 ms after the time noted first. The gap must be more than 15 ms, so the pump at 15 was
    // still too early.
    At(16);
    app.PumpLoading(1, 0);
    EXPECT_EQ(gptWindowManager->DrawCount(), draws + 1);
    // A full bar has the fill value 0.31375, so 4 of 212 steps give about 0.0059.
    EXPECT_FLOAT_EQ(Fill(), 4.0f / 212.0f * 0.31375f);

    At(20);
    // Only 4 ms have passed since the draw at 16, so no frame is due.
    app.PumpLoading(0, 0);
    EXPECT_EQ(gptWindowManager->DrawCount(), draws + 1);
    app.PumpLoading(0, 1);
    EXPECT_EQ(gptWindowManager->DrawCount(), draws + 2) << "a forced pump always draws";
    // The clock reads 5020 and the count started at 1000, which leaves 4020.
    EXPECT_EQ(giLoadingPumpLastTime, 4020) << "milliseconds since the clock started";
}

TEST_F(ScreensTest, TheBarIsFullAfterTheExpectedStepsAndStaysFull)
{
    struct Case {
        float expected;
        bool multiplayer;
        int32_t steps;
        float fill;
    };
    // Fill is steps / expected * 0.31375, held at the full value: 49 of 98 gives half, 500 of 212
    // gives a full bar. A multiplayer game adds 90 steps, so 212 of 302 gives about 0.22. With 0
    // expected steps the bar is empty at 0 and full from the first step.
    const Case cases[] = {
        {98, false, 49, 0.31375f / 2},  {98, false, 98, 0.31375f},   {118, false, 118, 0.31375f},
        {212, false, 106, 0.31375f / 2}, {212, false, 500, 0.31375f}, {212, true, 212, 212.0f / 302.0f * 0.31375f},
        {212, true, 302, 0.31375f},     {0, false, 0, 0.0f},         {0, false, 1, 0.31375f},
    };
    app.SetScreen(4, 0);
    for (const Case& c : cases) {
        // The pump knows a multiplayer game by the session's existence, so the session is
        // destroyed again at the end of the round.
        if (c.multiplayer)
            gptMultiplayerSession = CreateObject<MultiplayerSession>();
        gptLoadScreenWindow->SetExpectedSteps(c.expected);
        giLoadProgressCounter = c.steps;
        // Forced, because the clock stands still here and no draw would fall due.
        app.PumpLoading(0, 1);
        EXPECT_FLOAT_EQ(Fill(), c.fill) << c.expected << ' ' << c.multiplayer << ' ' << c.steps;
        DestroyObject(gptMultiplayerSession);
    }
}

TEST_F(ScreensTest, ThePumpRestsOnScreenZero)
{
    // Screen 0 is current from the start and switching to it would do nothing, so another screen
    // has to come first for the pump to be switched off.
    app.SetScreen(2, 0);
    app.SetScreen(0, 0);
    giLoadProgressCounter = 5;
    // Both a counted step and a forced draw are asked for, and neither happens.
    EXPECT_EQ(app.PumpLoading(1, 1), 1);
    EXPECT_EQ(giLoadProgressCounter, 5);
}

TEST_F(ScreensTest, ModalWindowsPauseASinglePlayerGame)
{
    gptGameSession = CreateObject<GameSession>();
    gptGameSession->SetGameSpeed(3, 0, 0);
    app.EnterModal();
    EXPECT_EQ(gptGameSession->GetSpeed(), 0);
    // The counter goes 1, 2, 1, 0 over these calls; only the step from 0 pauses the game and only
    // the step back to 0 restores its speed.
    app.EnterModal();
    app.LeaveModal();
    EXPECT_EQ(gptGameSession->GetSpeed(), 0) << "the second window is still open";
    app.LeaveModal();
    EXPECT_EQ(gptGameSession->GetSpeed(), 3);
    EXPECT_EQ(app.modalCounter, 0);

    // The pause that was there before the window is remembered, so closing the window does not
    // start the game.
    gptGameSession->SetGameSpeed(0, 0, 0);
    app.EnterModal();
    app.LeaveModal();
    EXPECT_EQ(gptGameSession->GetSpeed(), 0) << "a game paused before stays paused";
}

TEST_F(ScreensTest, ModalWindowsNeverPauseAMultiplayerGame)
{
    gptGameSession = CreateObject<GameSession>();
    gptMultiplayerSession = CreateObject<MultiplayerSession>();
    gptGameSession->SetGameSpeed(2, 0, 0);
    app.EnterModal();
    EXPECT_EQ(gptGameSession->GetSpeed(), 2);
    // The counter is not raised either, so the LeaveModal that follows must cope with a count of
    // 0.
    EXPECT_EQ(app.modalCounter, 0);
    app.LeaveModal();
    EXPECT_EQ(app.modalCounter, 0);
}

TEST_F(ScreensTest, ModalWindowsWithoutAGame)
{
    app.EnterModal();
    EXPECT_EQ(app.modalCounter, 1);
    // Windows are counted without a game too, but having no game is not noted as a pause.
    EXPECT_EQ(app.pausedBeforeModal, 0);
    app.LeaveModal();
    app.LeaveModal();
    EXPECT_EQ(app.modalCounter, 0) << "never below 0";
}

TEST_F(ScreensTest, GameFolderAndMapFiles)
{
    struct Case {
        int32_t fileKind, editor, mapOption;
        const char* folder;
        int32_t usesMaps;
    };
    // Kind 2 gives the tutorial folder and kind 1 the maps; kind 0 gives the maps in the editor
    // and the saved games outside it. Map files need the option and, besides, either the editor or
    // kind 1, which is why {2, 0, 1} yields 0.
    const Case cases[] = {
        {0, 0, 0, "saved games", 0}, {0, 1, 0, "maps", 0},          {0, 1, 1, "maps", 1},
        {1, 0, 1, "maps", 1},        {1, 0, 0, "maps", 0},          {2, 1, 1, "data\\tutorial", 1},
        {2, 0, 1, "data\\tutorial", 0}, {0, 0, 1, "saved games", 0},
    };
    for (const Case& c : cases) {
        app.fileKind = c.fileKind;
        app.editorMode = c.editor;
        app.settings.useMapFiles = c.mapOption;
        EXPECT_STREQ(app.GetGameFolder(), c.folder) << c.fileKind << c.editor << c.mapOption;
        EXPECT_EQ(app.UsesMapFiles(), c.usesMaps) << c.fileKind << c.editor << c.mapOption;
    }
}

TEST_F(ScreensTest, TheEditorModeOpensAndClosesItsPanel)
{
    app.SetScreen(1, 0);
    gptGameWindow->SetMode(15, -1);
    // The tool mode alone does not make the map editor active; the editor mode has to be on as
    // well.
    EXPECT_FALSE(IsMapEditorActive());
    app.SetEditorMode(1);
    EXPECT_TRUE(IsEditorPanelOpen());
    EXPECT_TRUE(IsMapEditorActive()) << "while the palette is up";
    EXPECT_EQ(app.pendingDetailChannels[13], 1) << "tree thinning waits for a world map";
    app.SetEditorMode(0);
    EXPECT_FALSE(IsEditorPanelOpen());
    EXPECT_FALSE(IsMapEditorActive());
    EXPECT_EQ(gptGameWindow->GetMode(), 0) << "the editor tool mode is left";
    EXPECT_EQ(gptGameWindow->GetPanel(), nullptr) << "and its panel closed";
    gptGameWindow->SetMode(12, -1);
    // The editor is already off. A call that did its work regardless would put the window back to
    // mode 0, as it did above.
    app.SetEditorMode(0);
    EXPECT_EQ(gptGameWindow->GetMode(), 12) << "no change, nothing done";
}

} // namespace
