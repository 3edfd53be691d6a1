/*
 * Checks how one frame takes its input and acts on it. The input phase is driven on its own with a
 * fake millisecond clock that the event handler itself advances, so its time limit is tested
 * without waiting. The frame tests run an Application against a global input manager and window
 * manager made for each test: an event goes in, and the screen or a flag is read back. The last
 * test sets the loaded-game flag by hand and looks at what one frame raises in the scene.
 */
#include "App/Application.h"
#include "App/CommandLine.h"
#include "App/InputPhase.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/UiFixture.h"
#include "Engine/UI/WindowManager.h"
#include "Platform/Os/Os.h"
#include "Support/RecordingDialog.h"
#include "World/GameCamera.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t gFakeTicks = 1000;

uint32_t FakeTicks()
{
    return gFakeTicks;
}

struct Recorder {
    InputManager* input;
    std::vector<int32_t> codes;
    int32_t refill = 0; // events to post from inside the dispatch
};

int32_t Record(UIEvent& event, void* context)
{
    auto& r = *static_cast<Recorder*>(context);
    r.codes.push_back(event.code);
    // Time moves only here, so after n dispatches exactly 10n milliseconds have passed.
    gFakeTicks += 10;
    if (r.refill > 0) {
        // Counting down bounds the flood: with refill at 100, a phase that ignored its time limit
        // would still run dry after 101 moves.
        --r.refill;
        r.input->PostEvent(kEventPointerMoved, 0, 0, 0, 0);
    }
    return 1;
}

class InputPhaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source is swapped before the clock is reset and started again; TearDown repeats that
        // order with null, so that FakeTicks does not stay installed for later tests.
        OsSetTickSource(FakeTicks);
        ResetTickMsForTesting();
        InitTickMs();
        recorder.input = &input;
    }
    void TearDown() override
    {
        OsSetTickSource(nullptr);
        ResetTickMsForTesting();
        InitTickMs();
    }
    InputManager input;
    Recorder recorder;
};

TEST_F(InputPhaseTest, EmptyQueueDispatchesExactlyTheIdleTick)
{
    // The return value counts the idle tick too, hence 1 for an empty queue.
    EXPECT_EQ(RunInputPhase(input, Record, &recorder), 1);
    EXPECT_EQ(recorder.codes, (std::vector<int32_t>{0}));
}

TEST_F(InputPhaseTest, QueuedEventsThenOneIdleTick)
{
    input.PostEvent(kEventKeyDown, 0, 65, 0, 0);
    input.PostEvent(kEventKeyUp, 0, 65, 0, 0);
    EXPECT_EQ(RunInputPhase(input, Record, &recorder), 3);
    EXPECT_EQ(recorder.codes, (std::vector<int32_t>{3, 4, 0}));
}

TEST_F(InputPhaseTest, AFloodOfInputEndsThePhaseAfter30Milliseconds)
{
    // Each dispatch takes 10 ms and queues another event: the phase stops once more than 30 ms
    // have passed, without reaching an idle tick.
    input.PostEvent(kEventPointerMoved, 0, 0, 0, 0);
    recorder.refill = 100;
    // The four dispatches end at 10, 20, 30 and 40 ms; 30 is not yet over the limit, so a fourth
    // still runs.
    EXPECT_EQ(RunInputPhase(input, Record, &recorder), 4);
    EXPECT_EQ(recorder.codes, (std::vector<int32_t>{2, 2, 2, 2}));
}

TEST(InputQueueTest, FullQueueReplacesItsLastEntry)
{
    InputManager input;
    // Key events: pointer moves would merge when taken.
    for (int32_t i = 0; i < 60; ++i)
        input.PostEvent(kEventKeyDown, i, 0, 0, 0);
    // Posts 0 to 49 fill the queue and 50 to 59 each overwrite the last slot, so the fiftieth pop
    // yields id 59.
    EXPECT_EQ(input.Count(), 50);
    UIEvent last;
    for (int32_t i = 0; i < 50; ++i)
        last = input.PopEvent();
    EXPECT_EQ(last.id, 59);
    EXPECT_EQ(input.PopEvent().code, 0);
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gCommandLine = CommandLineOptions{};
    }
    void TearDown() override
    {
        // Leaves the test's last screen while both managers still exist; the app member itself is
        // destroyed only after TearDown.
        app.SetScreen(0, 1);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        gCommandLine = CommandLineOptions{};
    }
    Application app;
    // The credits screen tells of its missing file.
    RecordingDialog dialog;
};

TEST_F(FrameTest, SwitchScreenEventIsCarriedOutAndConsumed)
{
    app.currentScreen = 2;
    app.PostEvent(kEventSwitchScreen, 0, 7, 0, 0);
    EXPECT_NE(app.Frame(), 0);
    EXPECT_EQ(app.currentScreen, 7);
    EXPECT_EQ(gptInputManager->Count(), 0);
}

TEST_F(FrameTest, QuitEventSetsTheQuitFlag)
{
    app.PostEvent(kEventQuit, 0, 0, 0, 0);
    app.Frame();
    EXPECT_EQ(app.quit, 1);
}

TEST_F(FrameTest, SendEventDispatchesAtOnce)
{
    app.currentScreen = 2;
    EXPECT_EQ(app.SendEvent(kEventSwitchScreen, 0, 6, 0, 0), kEventConsumed);
    EXPECT_EQ(app.currentScreen, 6);
    EXPECT_EQ(app.SendEvent(kEventOpenGamePanel, 0, 12, 0, 0), kEventPassOn)
        << "without a game the panel event passes through";
}

TEST_F(FrameTest, LobbySwitchIsPostedOnceAfterJoinOrHost)
{
    app.currentScreen = 2;
    ParseCommandLine("-H", gCommandLine);
    app.Frame();
    EXPECT_EQ(app.currentScreen, 5);
    EXPECT_EQ(gCommandLine.lobbySwitchPosted, 1);
    // Putting the screen back by hand makes a second post visible: it would lead to screen 5
    // again.
    app.currentScreen = 2;
    app.Frame();
    EXPECT_EQ(app.currentScreen, 2);
}

TEST_F(FrameTest, WithoutJoinOrHostTheLobbyIsNeverPosted)
{
    app.currentScreen = 2;
    app.Frame();
    app.Frame();
    EXPECT_EQ(app.currentScreen, 2);
}

TEST_F(FrameTest, TheCameraTakesNoPointerOrWheelWhileAModalLoopRuns)
{
    // The lambda captures nothing, so it works through statics, set anew on each run; -1 marks
    // that no frame ran inside the loop.
    static Application* running;
    static int32_t suppressedInside;
    running = &app;
    suppressedInside = -1;
    gpfnAppFrame = [] {
        running->Frame();
        suppressedInside = gbCameraInputSuppressed;
        return 1;
    };
    RecordingWindow dialog;
    dialog.closeOn = 70;
    gptInputManager->PostEvent(kEventIdle, 0, 0, 0, 0);
    gptInputManager->PostEvent(70, 0, 0, 0, 0);
    gptWindowManager->RunModal(&dialog, 1, 0, 20, 0);
    // The dialog is a local, so the window manager must let go of it before the scope ends.
    gptWindowManager->RemoveWindow(&dialog);
    gpfnAppFrame = nullptr;
    EXPECT_EQ(suppressedInside, 1) << "a frame inside the dialog's loop";
    app.Frame();
    EXPECT_EQ(gbCameraInputSuppressed, 0) << "the main loop's own frame";
}

} // namespace

namespace {

TEST(FrameAfterLoadTest, ALoadedGameRaisesTheScenesRefreshRequestsOnce)
{
    World* world = CreateObject<World>();
    Scene scene;
    world->SetScene(&scene);
    Application app;
    app.savedGameLoaded = 1;
    app.Frame();
    EXPECT_EQ(app.savedGameLoaded, 0);
    EXPECT_EQ(scene.refreshRequests[0], 1);
    EXPECT_EQ(scene.refreshRequests[1], 1);
    scene.refreshRequests[0] = scene.refreshRequests[1] = 0;
    app.Frame();
    EXPECT_EQ(scene.refreshRequests[0], 0) << "raised only after a load";
    // The scene is a local too, so it is detached before the world is destroyed.
    world->SetScene(nullptr);
    DestroyObject(world);
}

} // namespace
