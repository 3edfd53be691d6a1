// The window manager: layers and their order for events and drawing, the restart of a changed
// event, the 183 after a press, modal loops with their ends and time-out, the control-id pool and
// the help and status texts.
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/UI/Control.h"
#include "Platform/Os/Os.h"
#include "UiFixture.h"

namespace {

// The tests' clock in milliseconds, which moves only when a test or its frame function adds to it.
// That makes expiry times exact.
uint32_t gNow = 0;

uint32_t FakeClock()
{
    return gNow;
}

// A layout of one image control over the whole window, as a press target.
WindowLayoutFile OneImage(uint16_t id, float width, float height)
{
    WindowLayoutFile layout;
    layout.header.width = width;
    layout.header.height = height;
    // The image covers the full width and height given, so in a window of 1 by 1 a press at (0.5,
    // 0.5) lands on it.
    layout.Add(kControlImage, id, 0, 0, width, height).record.style = kStyleHitAnywhere | kStyleNotDragHandle;
    return layout;
}

// Without controls, only the window's own handler can answer an event.
WindowLayoutFile Empty()
{
    return WindowLayoutFile();
}

class WindowManagerTest : public UiFixture {
protected:
    // The clock is set to 1000 before InitTickMs, which makes that the zero of the tick count.
    // This is why expected times below are written as gNow - 1000.
    void SetUp() override
    {
        UiFixture::SetUp();
        gNow = 1000;
        OsSetTickSource(FakeClock);
        ResetTickMsForTesting();
        InitTickMs();
    }
    // The frame function goes first, then the windows and managers while the fake clock still
    // runs. Afterwards the default tick source is put back and the count started again, so that
    // later tests do not see a clock that stands still.
    void TearDown() override
    {
        gpfnAppFrame = nullptr;
        UiFixture::TearDown();
        OsSetTickSource(nullptr);
        ResetTickMsForTesting();
        InitTickMs();
    }
    std::vector<int32_t> order;
};

// A window that notes its name in a shared list when it sees an event of the code.
class NamedWindow : public RecordingWindow {
public:
    // Adds the name to the shared log and then leaves the event to RecordingWindow, so consuming
    // and closing work as there.
    int32_t HandleEvent(UIEvent& event) override
    {
        if (log && event.code == watched)
            log->push_back(name);
        return RecordingWindow::HandleEvent(event);
    }
    // May stay null, and then nothing is noted. The list is not owned and must outlive the window;
    // the fixture's own list does, as TearDown destroys the windows before the members go.
    std::vector<int32_t>* log = nullptr;
    int32_t name = 0;
    int32_t watched = 0;
};

} // namespace

TEST_F(WindowManagerTest, HigherLayersSeeEventsFirstTheNewestOfALayerOnTopAndAreDrawnLast)
{
    std::vector<NamedWindow*> made;
    for (const auto& [name, layer] : std::vector<std::pair<int32_t, int32_t>>{{1, 30}, {2, 20}, {3, 30}}) {
        auto* window = CreateObject<NamedWindow>();
        const std::vector<uint8_t> bytes = Empty().Bytes();
        window->ReadLayout(bytes.data(), int32_t(bytes.size()), 0, 0, "Test.win");
        window->header.layer = layer;
        window->log = &order;
        window->name = name;
        window->watched = 50;
        // Listed for TearDown as well, which removes and destroys every window, including the one
        // this test takes out of the manager itself.
        windows.push_back(window);
        gptWindowManager->AddWindow(window, 1);
        made.push_back(window);
    }
    gptWindowManager->PostEvent(50, 0, 0, 0, 0);
    // Windows 1 and 3 share layer 30 and 3 was added later, so it comes before 1; window 2 on
    // layer 20 is last. From the bottom up the same list reads 2, 1, 3.
    EXPECT_EQ(order, (std::vector<int32_t>{3, 1, 2}));
    std::vector<int32_t> drawn;
    for (Window* w = gptWindowManager->GetBottomWindow(); w; w = w->above)
        drawn.push_back(static_cast<NamedWindow*>(w)->name);
    EXPECT_EQ(drawn, (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(made[0]->visible, 1) << "added visibly";
    gptWindowManager->AddWindow(made[0], 1);
    EXPECT_EQ(gptWindowManager->WindowCount(), 3) << "a window is in the list once";
    gptWindowManager->RemoveWindow(made[1]);
    gptWindowManager->RemoveWindow(nullptr);
    EXPECT_EQ(gptWindowManager->WindowCount(), 2);
}

// The press passes the top window unchanged and reaches the middle one, where the image turns it
// into a control press with id 77. The walk then starts again at the middle window with the new
// code and goes on down, so the lowest window never sees the original press.
TEST_F(WindowManagerTest, AControlsRewrittenEventGoesRoundAgainFromItsWindowThenBelow)
{
    RecordingWindow& above = Add(Empty(), 30);
    RecordingWindow& middle = Add(OneImage(77, 1, 1), 20);
    RecordingWindow& below = Add(Empty(), 10);
    UIEvent press = Pointer(kEventLeftDown, 0.5f, 0.5f);
    press.flags = kFlagLeftButton;
    EXPECT_EQ(gptWindowManager->SendEvent(press), kEventPassOn);
    // SendEvent works on the caller's event, so the rewritten code and id can be read from it
    // afterwards.
    EXPECT_EQ(press.code, kEventControlPressed);
    EXPECT_EQ(press.id, 77);
    EXPECT_TRUE(above.Saw(kEventLeftDown));
    EXPECT_FALSE(above.Saw(kEventControlPressed)) << "windows above see it when the application starts over";
    EXPECT_TRUE(middle.Saw(kEventControlPressed)) << "its own window sees the rewritten event first";
    EXPECT_TRUE(below.Saw(kEventControlPressed));
    EXPECT_FALSE(below.Saw(kEventLeftDown));
    // Exactly one 183, with the press's pointer and flags, reaches every window.
    for (const RecordingWindow* window : {&above, &middle, &below}) {
        int32_t count = 0;
        for (const UIEvent& seen : window->seenEvents) {
            if (seen.code == kEventPressHappened) {
                ++count;
                EXPECT_FLOAT_EQ(seen.pointerX, 0.5f);
                EXPECT_EQ(seen.flags, kFlagLeftButton);
            }
        }
        EXPECT_EQ(count, 1);
    }
}

TEST_F(WindowManagerTest, AConsumingHandlerEndsTheWalk)
{
    RecordingWindow& above = Add(Empty(), 30);
    RecordingWindow& below = Add(Empty(), 10);
    // The handler returns 0 for code 60, which stops the walk before the lower window. Code 61 is
    // not in its list and goes all the way down.
    above.consume = {60};
    EXPECT_EQ(gptWindowManager->PostEvent(60, 0, 0, 0, 0), kEventConsumed);
    EXPECT_FALSE(below.Saw(60));
    EXPECT_EQ(gptWindowManager->PostEvent(61, 0, 0, 0, 0), kEventPassOn);
    EXPECT_TRUE(below.Saw(61));
}

TEST_F(WindowManagerTest, AModalLoopEndsWithTheIdOfItsCloseEvent)
{
    RecordingWindow& dialog = Make(Empty());
    dialog.closeOn = 70;
    dialog.closeId = 1011;
    int32_t frames = 0;
    // The frame function is a lambda without captures, so it reaches the test's counter through a
    // static pointer.
    static int32_t* frameCount;
    frameCount = &frames;
    gpfnAppFrame = [] { ++*frameCount; gNow += 5; return 1; };
    // A harmless event is queued ahead of the closing one, to show that the loop runs on past
    // events that do not close it.
    gptInputManager->PostEvent(kEventPointerMoved, 0, 0, 0, 0);
    gptInputManager->PostEvent(70, 0, 0, 0, 0);
    // The dialog's handler turns event 70 into a close event with id 1011, and RunModal returns
    // that id. The layer 20 given here replaces the 10 that Make had set.
    EXPECT_EQ(gptWindowManager->RunModal(&dialog, 1, 0, 20, 0), 1011);
    EXPECT_EQ(dialog.GetLayer(), 20);
    EXPECT_EQ(dialog.modal, 1);
    EXPECT_TRUE(gptWindowManager->HasWindow(&dialog)) << "the caller removes it";
    EXPECT_EQ(gptWindowManager->GetModalDepth(), 0);
    EXPECT_FALSE(gptInputManager->IsSuspended());
}

// The inner loop must not swallow a quit: it returns 0 and puts the event back into the queue,
// where an outer loop can find it.
TEST_F(WindowManagerTest, AQuitEndsTheModalLoopWithNothingAndIsQueuedAgain)
{
    RecordingWindow& dialog = Make(Empty());
    gpfnAppFrame = [] { gNow += 5; return 1; };
    gptInputManager->PostEvent(kEventQuit, 0, 0, 0, 0);
    EXPECT_EQ(gptWindowManager->RunModal(&dialog, 1, 0, 20, 0), 0);
    EXPECT_TRUE(gptInputManager->HasEvent(kEventQuit));
}

TEST_F(WindowManagerTest, TheTimeOutEndsTheLoopUnlessAKeyOrPressCameFirst)
{
    RecordingWindow& dialog = Make(Empty());
    static int32_t frames;
    // The static outlives the test body, so it is set to zero before use, and again before each of
    // the later runs.
    frames = 0;
    // Each frame moves the clock on a second; the 8th frame closes the dialog by itself.
    gpfnAppFrame = [] {
        gNow += 1000;
        if (++frames == 8)
            gptInputManager->PostEvent(71, 0, 0, 0, 0);
        return 1;
    };
    dialog.closeOn = 71;
    dialog.closeId = 5;
    // At one second a frame, the 5000 ms run out before frame 8 could post event 71. The result is
    // therefore 0 and not the dialog's close id 5.
    EXPECT_EQ(gptWindowManager->RunModal(&dialog, 1, 5000, 20, 0), 0) << "five seconds without input";
    EXPECT_LT(frames, 8);

    for (const int32_t code : {kEventKeyDown, kEventLeftDown, kEventRightDown}) {
        frames = 0;
        // Input queued before the loop starts cancels the time-out. The loop then runs past the
        // five seconds until frame 8 posts the closing event, and returns 5.
        gptInputManager->PostEvent(code, 0, 0, 0, 0);
        EXPECT_EQ(gptWindowManager->RunModal(&dialog, 1, 5000, 20, 0), 5) << code << " cancels the time-out";
        EXPECT_EQ(frames, 8);
    }
}

TEST_F(WindowManagerTest, OtherWindowsSeeOnlyIdleTicksAndPressCopiesDuringAModalLoop)
{
    RecordingWindow& other = Add(Empty(), 10);
    RecordingWindow& dialog = Make(Empty());
    dialog.closeOn = 72;
    gpfnAppFrame = [] {
        gNow += 5;
        // A default event sent from within the frame function goes through the window manager
        // while the loop is running, as an ordinary frame would send it.
        UIEvent idle;
        gptWindowManager->SendEvent(idle); // what the main loop's iteration dispatches
        return 1;
    };
    gptInputManager->PostEvent(kEventLeftDown, 0, 0, 0, 0);
    gptInputManager->PostEvent(kEventKeyDown, 0, 65, 0, 0);
    // Queued last, so the dialog handles the press and the key before this event closes it.
    gptInputManager->PostEvent(72, 0, 0, 0, 0);
    gptWindowManager->RunModal(&dialog, 1, 0, 20, 0);
    EXPECT_TRUE(dialog.Saw(kEventLeftDown) && dialog.Saw(kEventKeyDown));
    // The other window gets neither the press, the key nor the closing event. Of the press it sees
    // only the separate notice that one happened.
    EXPECT_FALSE(other.Saw(kEventLeftDown) || other.Saw(kEventKeyDown) || other.Saw(72));
    EXPECT_TRUE(other.Saw(kEventPressHappened));
}

TEST_F(WindowManagerTest, TheControlIdPoolHandsOutTheLowestFreeIdAndRefusesForeignOnes)
{
    WindowManager& wm = *gptWindowManager;
    // The first 500 ids go to owner 1 and the rest to owner 2, which fills the pool from 60000 to
    // 60999. A full pool answers 0, which is not an id of the pool.
    for (int32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(wm.AllocControlId(i < 500 ? 1 : 2), 60000 + i);
    EXPECT_EQ(wm.AllocControlId(3), 0) << "the pool is full";
    // Frees all ids of owner 2, 60500 to 60999, so the next one handed out is 60500. Freeing 60010
    // then makes that the lowest again.
    wm.FreeControlIds(2);
    EXPECT_EQ(wm.AllocControlId(3), 60500);
    EXPECT_TRUE(wm.FreeControlId(60010));
    EXPECT_EQ(wm.AllocControlId(3), 60010);
    // Ids outside the pool are refused and change nothing.
    for (const int32_t id : {59999, 61000, 0, -1, 65535})
        EXPECT_FALSE(wm.FreeControlId(id)) << id;
    // The refused calls changed nothing: 60010 and 60500 are taken again, so 60501 is next.
    EXPECT_EQ(wm.AllocControlId(3), 60501);
}

TEST_F(WindowManagerTest, HelpTextsKeepTheirPriorityWhileShownAndARepeatOnlyRefreshes)
{
    WindowManager& wm = *gptWindowManager;
    RecordingWindow& listener = Add(Empty(), 10);
    EXPECT_EQ(wm.SetHelpText("Bridge", 2, 0), 1);
    ASSERT_FALSE(listener.seenEvents.empty());
    EXPECT_EQ(listener.seenEvents.back().code, kEventHelpTextChanged);
    // The event carries the text as a pointer in its value field, so it is read back through a
    // cast.
    EXPECT_STREQ(reinterpret_cast<const char*>(listener.seenEvents.back().value), "Bridge");
    EXPECT_EQ(wm.SetHelpText("Tunnel", 1, 0), 0) << "a lower priority while shown";
    EXPECT_STREQ(wm.GetHelpText(), "Bridge");
    gNow += 3000;
    EXPECT_EQ(wm.SetHelpText("Bridge", 2, 0), 0) << "the same text only refreshes";
    // The refresh comes at tick 3000 and moves the expiry to 3000 + 2000 = 5000. The next step of
    // 2001 leads to tick 5001, just past it, and the lower priority is accepted.
    EXPECT_EQ(wm.GetHelpExpiry(), int32_t(gNow - 1000 + 2000));
    gNow += 2001;
    EXPECT_EQ(wm.SetHelpText("Tunnel", 1, 0), 1) << "after it expired";
    EXPECT_STREQ(wm.GetHelpText(), "Tunnel");
    // A text of the same priority replaces the one shown; only a lower one is refused. The last
    // argument, 1, puts the expiry 99999999 ms ahead instead of 2000.
    EXPECT_EQ(wm.SetHelpText("Sticky", 1, 1), 1);
    EXPECT_EQ(wm.GetHelpExpiry(), int32_t(gNow - 1000 + 99999999));
    EXPECT_EQ(wm.SetHelpText(nullptr, 1, 0), 1);
    EXPECT_EQ(wm.GetHelpExpiry(), int32_t(gNow - 1000 + 1)) << "an empty text expires at once";
}

TEST_F(WindowManagerTest, StatusAndInfoTexts)
{
    WindowManager& wm = *gptWindowManager;
    wm.SetStatusText("Paused", 0);
    EXPECT_STREQ(wm.GetStatusText(), "Paused");
    wm.SetStatusText("x", 0);
    EXPECT_STREQ(wm.GetStatusText(), "") << "a one-character text clears the line";
    wm.SetStatusText("Saved", 100);
    // One millisecond past the 100 given. The test draws before it looks, because the expired line
    // is cleared as part of a frame.
    gNow += 101;
    wm.Draw();
    EXPECT_STREQ(wm.GetStatusText(), "") << "expired at the next frame";
    wm.ShowInfoText("Report");
    EXPECT_STREQ(wm.GetInfoText(), "Report");
    wm.ShowInfoText("");
    EXPECT_STREQ(wm.GetInfoText(), "");
}

TEST_F(WindowManagerTest, PreviewsGoTopDownAndFindControlAsksTheTopWindowFirst)
{
    // Both windows hold a control with id 5, so the window of the control that is found tells
    // which one was asked first. An id that neither has gives null.
    RecordingWindow& lower = Add(OneImage(5, 1, 1), 10);
    RecordingWindow& upper = Add(OneImage(5, 1, 1), 30);
    UIEvent key = UIEvent::Make(kEventKeyDown, 0, 65, 0, 0);
    // Neither window's preview stops the event, so both note it once and the call reports it as
    // passed on.
    EXPECT_EQ(gptWindowManager->PreviewEvent(key), kEventPassOn);
    EXPECT_EQ(upper.previewed.size(), 1u);
    EXPECT_EQ(lower.previewed.size(), 1u);
    EXPECT_EQ(gptWindowManager->FindControl(5)->GetWindow(), &upper);
    EXPECT_EQ(gptWindowManager->FindControl(6), nullptr);
}
