/*
 * Exercises the input queue from both ends: events posted directly, and platform key and pointer
 * messages that the manager turns into events. The queue holds 50 events and answers with an idle
 * event when it has nothing to give, which is what the draining loops wait for. Pointer tests run
 * on a started World, whose display size scales positions, and on a clock set by hand, which
 * decides double clicks. Key tables, button flags, the wheel total and the last position persist
 * between messages, so the order of calls within a test matters.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/World.h"
#include "Platform/Os/Os.h"
#include "Platform/Window/Window.h"
#include "Support/StartedWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Empties the queue and keeps the codes alone. An idle event ends the loop, so a cancelled event
// in the middle would end it early, as would a suspended queue.
std::vector<int32_t> DrainCodes(InputManager& input)
{
    std::vector<int32_t> codes;
    for (UIEvent e = input.PopEvent(); e.code != kEventIdle; e = input.PopEvent())
        codes.push_back(e.code);
    return codes;
}

TEST(InputQueueRulesTest, A51stEventReplacesThe50th)
{
    InputManager input;
    // Event 51 finds the queue full and overwrites the last place, so 1 to 49 are followed by 51
    // and the count stays at 50.
    for (int32_t i = 1; i <= 51; ++i)
        input.PostEvent(kEventKeyDown, i, 0, 0, 0);
    ASSERT_EQ(input.Count(), 50);
    std::vector<int32_t> ids;
    for (UIEvent e = input.PopEvent(); e.code != kEventIdle; e = input.PopEvent())
        ids.push_back(e.id);
    ASSERT_EQ(ids.size(), 50u);
    EXPECT_EQ(ids[48], 49);
    EXPECT_EQ(ids[49], 51) << "the newest survives, the one before it is lost";
}

TEST(InputQueueRulesTest, EventsPutBackGoAheadInTheirOrderAndAFullQueueLosesItsTail)
{
    struct Case {
        const char* name;
        int32_t queued;
        std::vector<int32_t> expectedIds; // first three and last id popped
        int32_t expectedCount;
    };
    // The third id is the last one popped, not the third in order. With 50 queued, two more in
    // front make 52, so 49 and 50 fall off the end and 48 comes last.
    const Case cases[] = {
        {"empty queue", 0, {101, 102, 102}, 2},
        {"behind two queued", 2, {101, 102, 2}, 4},
        {"full queue", 50, {101, 102, 48}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputManager input;
        for (int32_t i = 1; i <= c.queued; ++i)
            input.PostEvent(kEventKeyDown, i, 0, 0, 0);
        // The array is in the order of popping: 101 comes out before 102, and both before anything
        // already queued.
        const UIEvent back[2] = {UIEvent::Make(kEventLeftDown, 101, 0, 0, 0), UIEvent::Make(kEventLeftUp, 102, 0, 0, 0)};
        input.PushFront(back, 2);
        ASSERT_EQ(input.Count(), c.expectedCount);
        std::vector<int32_t> ids;
        for (UIEvent e = input.PopEvent(); e.code != kEventIdle; e = input.PopEvent())
            ids.push_back(e.id);
        ASSERT_GE(ids.size(), 2u);
        EXPECT_EQ(ids[0], c.expectedIds[0]);
        EXPECT_EQ(ids[1], c.expectedIds[1]);
        EXPECT_EQ(ids.back(), c.expectedIds[2]);
    }
}

TEST(InputQueueRulesTest, MovesMergeUnlessEveryMoveIsKept)
{
    for (int32_t keep = 0; keep <= 1; ++keep) {
        InputManager input;
        input.keepEveryMove = keep;
        for (int32_t i = 1; i <= 3; ++i)
            input.PostEvent(kEventPointerMoved, i, 0, 0, 0);
        // The key press separates two runs of moves. Move 4 therefore stays behind it and is not
        // merged with 1 to 3, which would put the pointer ahead of the key.
        input.PostEvent(kEventKeyDown, 0, 65, 0, 0);
        input.PostEvent(kEventPointerMoved, 4, 0, 0, 0);
        std::vector<int32_t> ids;
        // Moves are recorded by id and other events by their negated code, so -3 stands for the
        // key press.
        for (UIEvent e = input.PopEvent(); e.code != kEventIdle; e = input.PopEvent())
            ids.push_back(e.code == kEventPointerMoved ? e.id : -e.code);
        if (keep)
            EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, -3, 4}));
        else
            EXPECT_EQ(ids, (std::vector<int32_t>{3, -3, 4})) << "the newest move of a run is taken";
    }
}

int32_t gFilterCalls = 0;
// A filter returns 0 to consume the event and nonzero to let it through.
int32_t ConsumeKeysFilter(UIEvent& event)
{
    ++gFilterCalls;
    return event.code == kEventKeyDown ? 0 : 1;
}
int32_t ConsumeEverythingFilter(UIEvent&)
{
    ++gFilterCalls;
    return 0;
}

TEST(InputQueueRulesTest, SuspendedQueueReadsEmptyButModalLoopsStillTakeEvents)
{
    InputManager input;
    input.PostEvent(kEventKeyDown, 0, 65, 0, 0);
    input.PostEvent(kEventLeftDown, 0, 0, 0, 0);
    input.Suspend();
    // Suspension hides the events without removing them: popping gives idle while both are still
    // counted.
    EXPECT_EQ(input.PopEvent().code, kEventIdle);
    EXPECT_EQ(input.Count(), 2);

    gpfnAppEventFilter = ConsumeKeysFilter;
    gFilterCalls = 0;
    // TakeEvent reaches past the suspension and then restores it. The filter sees the key,
    // consumes it, sees the button press and lets it pass, which makes two calls.
    const UIEvent taken = input.TakeEvent();
    EXPECT_EQ(taken.code, kEventLeftDown) << "the consumed key is passed over";
    EXPECT_EQ(gFilterCalls, 2);
    EXPECT_TRUE(input.IsSuspended()) << "the suspension is back";

    // A filter that consumes even the idle tick does not hold the loop.
    gpfnAppEventFilter = ConsumeEverythingFilter;
    input.Resume();
    input.PostEvent(kEventKeyUp, 0, 65, 0, 0);
    EXPECT_EQ(input.TakeEvent().code, kEventIdle);
    // The filter is a global pointer, so it is taken out before the test ends, or other tests
    // would lose their events to it.
    gpfnAppEventFilter = nullptr;
    input.Resume();
    EXPECT_FALSE(input.IsSuspended()) << "never below zero";
}

TEST(InputQueueRulesTest, CancelledEventsBecomeIdleTicks)
{
    InputManager input;
    input.PostEvent(kEventSwitchScreen, 0, 2, 0, 0);
    input.PostEvent(kEventKeyDown, 0, 65, 0, 0);
    input.PostEvent(kEventSwitchScreen, 0, 3, 0, 0);
    // Cancelling blanks an event in place instead of removing it, so the key keeps its second
    // position. Three separate pops are needed, since a draining loop would stop at the first
    // blank.
    input.CancelEvents(204);
    EXPECT_EQ(input.PopEvent().code, kEventIdle);
    EXPECT_EQ(input.PopEvent().code, kEventKeyDown);
    EXPECT_EQ(input.PopEvent().code, kEventIdle);
    EXPECT_EQ(input.Count(), 0);
    EXPECT_EQ(input.PostCommand(77), 1);
    const UIEvent command = input.PopEvent();
    EXPECT_EQ(command.code, kEventMenuCommand);
    EXPECT_EQ(command.value, 77);
}

PlatformEvent Key(PlatformEventKind kind, int32_t vk, int32_t scan, int32_t character = 0)
{
    PlatformEvent e;
    e.kind = kind;
    e.virtualKey = vk;
    e.scanCode = scan;
    e.character = character;
    return e;
}

TEST(InputQueueRulesTest, KeysSetTheTableAndTheModifierFlagsByScanCode)
{
    InputManager input;
    // Both shift keys arrive with virtual key 0x10, and scan codes 42 and 54 alone tell left from
    // right. The last row is a letter, which changes the key table but sets no flag.
    struct Case {
        int32_t vk, scan;
        uint32_t flag;
    } cases[] = {{0x11, 29, kFlagCtrl}, {0x10, 42, kFlagLeftShift}, {0x10, 54, kFlagRightShift},
                 {0x12, 56, kFlagAlt}, {0x41, 30, 0}};
    for (const Case& c : cases) {
        input.OnKeyMessage(Key(PlatformEventKind::KeyDown, c.vk, c.scan, 'a'));
        const UIEvent down = input.PopEvent();
        EXPECT_EQ(down.code, kEventKeyDown);
        EXPECT_EQ(down.value, c.vk);
        EXPECT_EQ(down.value2, 'a');
        // The flags already include the key that is going down, and after its release they no
        // longer do, so an event carries the state as it is after the change.
        EXPECT_EQ(down.flags, c.flag) << c.scan;
        EXPECT_EQ(input.IsKeyDown(c.vk), 1);
        input.OnKeyMessage(Key(PlatformEventKind::KeyUp, c.vk, c.scan));
        const UIEvent up = input.PopEvent();
        EXPECT_EQ(up.code, kEventKeyUp);
        EXPECT_EQ(up.flags, 0u);
        EXPECT_EQ(input.IsKeyDown(c.vk), 0);
    }
    input.OnKeyMessage(Key(PlatformEventKind::KeyDown, 0x11, 29));
    input.OnKeyMessage(Key(PlatformEventKind::KeyDown, 0x41, 30));
    // Clears the modifier flags together with the key table, although neither held key was
    // reported as released.
    input.ClearKeys();
    EXPECT_EQ(input.GetFlags(), 0u);
    EXPECT_EQ(input.IsKeyDown(0x41), 0);
}

PlatformEvent Pointer(PlatformEventKind kind, int32_t x, int32_t y, int32_t button = 0, int32_t wheel = 0)
{
    PlatformEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    e.wheelDelta = wheel;
    return e;
}

// A clock that moves when a test changes it, so the time between clicks is exact and does not
// depend on the speed of the machine.
uint32_t gTicks = 1000;
uint32_t Ticks()
{
    return gTicks;
}

// The world is a member, so it has started before SetUp replaces the clock, and TearDown puts the
// clock back before the world is destroyed. The tick counter is reset and initialised again after
// each change of source, so that it does not carry on from the other clock. The input pointer is
// borrowed from the global and must not be deleted.
class PointerInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OsSetTickSource(Ticks);
        ResetTickMsForTesting();
        InitTickMs();
        gTicks = 5000;
        input = gptInputManager;
        ASSERT_NE(input, nullptr);
        ASSERT_EQ(started.Get().GetDisplayWidth(), 800);
    }
    void TearDown() override
    {
        OsSetTickSource(nullptr);
        ResetTickMsForTesting();
        InitTickMs();
    }
    StartedWorld started{800, 600, false};
    InputManager* input = nullptr;
};

TEST_F(PointerInputTest, PositionsAreFractionsOfTheModeAndButtonsSetTheirFlags)
{
    // In the 800 by 600 mode this is 200 / 800 = 0.25 and 150 / 600 = 0.25. Positions outside the
    // window are held to the range 0 to 1, as 900 and -20 show below.
    input->OnMouseMessage(Pointer(PlatformEventKind::PointerMoved, 200, 150));
    UIEvent move = input->PopEvent();
    EXPECT_EQ(move.code, kEventPointerMoved);
    EXPECT_FLOAT_EQ(move.pointerX, 0.25f);
    EXPECT_FLOAT_EQ(move.pointerY, 0.25f);
    input->OnMouseMessage(Pointer(PlatformEventKind::PointerMoved, 200, 150));
    EXPECT_EQ(input->Count(), 0) << "a repeated move is ignored";
    input->OnMouseMessage(Pointer(PlatformEventKind::PointerMoved, 900, -20));
    move = input->PopEvent();
    EXPECT_FLOAT_EQ(move.pointerX, 1.0f);
    EXPECT_FLOAT_EQ(move.pointerY, 0.0f);

    struct Case {
        int32_t button;
        int32_t down, up;
        uint32_t flag;
    } cases[] = {{kPlatformButtonLeft, kEventLeftDown, kEventLeftUp, kFlagLeftButton},
                 {kPlatformButtonRight, kEventRightDown, kEventRightUp, kFlagRightButton},
                 {kPlatformButtonMiddle, kEventMiddleDown, kEventMiddleUp, kFlagMiddleButton}};
    for (const Case& c : cases) {
        gTicks += 1000; // no double clicks here
        input->OnMouseMessage(Pointer(PlatformEventKind::ButtonDown, 400, 300, c.button));
        const UIEvent down = input->PopEvent();
        EXPECT_EQ(down.code, c.down);
        EXPECT_EQ(down.flags, c.flag);
        EXPECT_EQ(input->GetFlags(), c.flag);
        input->OnMouseMessage(Pointer(PlatformEventKind::ButtonUp, 400, 300, c.button));
        const UIEvent up = input->PopEvent();
        EXPECT_EQ(up.code, c.up);
        EXPECT_EQ(up.flags, 0u);
    }
}

TEST_F(PointerInputTest, WheelNotchesGiveWholeStepsAndKeepThePointer)
{
    input->OnMouseMessage(Pointer(PlatformEventKind::PointerMoved, 80, 60));
    input->PopEvent();
    struct Case {
        int32_t delta, steps;
        float total;
    } cases[] = {{120, 1, 0.24f}, {-240, -2, -0.24f}, {60, 0, -0.24f}};
    for (const Case& c : cases) {
        input->OnMouseMessage(Pointer(PlatformEventKind::Wheel, 700, 500, 0, c.delta));
        const UIEvent wheel = input->PopEvent();
        EXPECT_EQ(wheel.code, kEventWheel);
        EXPECT_EQ(wheel.value, c.steps) << c.delta;
        // The wheel message came with position 700, 500, yet the event reports 80 / 800 = 0.1 from
        // the earlier move.
        EXPECT_FLOAT_EQ(wheel.pointerX, 0.1f) << "the wheel keeps the last position";
        EXPECT_NEAR(input->GetWheelTotal(), c.total, 1e-5f);
    }
}

TEST_F(PointerInputTest, DoubleClicks)
{
    struct Click {
        int32_t x;
        // Time that passes before this click is pressed, counted from the click before it.
        uint32_t advanceMs;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        std::vector<int32_t> codes;
    } cases[] = {
        {"3 pixels apart", {{100, 0}, {103, 100}}, {6, 7, 6, 30, 7}},
        {"third click starts over", {{100, 0}, {101, 100}, {102, 100}}, {6, 7, 6, 30, 7, 6, 7}},
        {"6 pixels apart", {{100, 0}, {106, 100}}, {6, 7, 6, 7}},
        {"too slow", {{100, 0}, {100, 500}}, {6, 7, 6, 7}},
    };
    int32_t y = 10;
    for (const Case& c : cases) {
        gTicks += 10000;
        y += 40; // away from the previous case's clicks
        for (const Click& click : c.clicks) {
            gTicks += click.advanceMs;
            input->OnMouseMessage(Pointer(PlatformEventKind::ButtonDown, click.x, y, kPlatformButtonLeft));
            input->OnMouseMessage(Pointer(PlatformEventKind::ButtonUp, click.x, y, kPlatformButtonLeft));
        }
        EXPECT_EQ(DrainCodes(*input), c.codes) << c.name;
    }
    gTicks += 10000;
    // Right and middle clicks alternate at the same place and time, and each button still gets its
    // double click, 32 and 34, so a click of one does not break the other's pair.
    for (int32_t i = 0; i < 2; ++i) {
        input->OnMouseMessage(Pointer(PlatformEventKind::ButtonDown, 300, 300, kPlatformButtonRight));
        input->OnMouseMessage(Pointer(PlatformEventKind::ButtonUp, 300, 300, kPlatformButtonRight));
        input->OnMouseMessage(Pointer(PlatformEventKind::ButtonDown, 300, 300, kPlatformButtonMiddle));
        input->OnMouseMessage(Pointer(PlatformEventKind::ButtonUp, 300, 300, kPlatformButtonMiddle));
    }
    EXPECT_EQ(DrainCodes(*input), (std::vector<int32_t>{8, 9, 10, 11, 8, 32, 9, 10, 34, 11}));
}

TEST_F(PointerInputTest, TheExclusiveMousesStateBecomesEventsInItsOrder)
{
    // Here the whole state is given at once, and events come from comparing it with the previous
    // state. They are posted as move, left, middle, right and then wheel, which is why 10 comes
    // before 8.
    input->PostMouseState(0.5f, 0.5f, 0.0f, 1, 1, 1);
    EXPECT_EQ(DrainCodes(*input), (std::vector<int32_t>{2, 6, 10, 8}));
    input->PostMouseState(0.5f, 0.5f, 0.24f, 0, 0, 0);
    // Collects whole events, since the wheel's step count is checked as well as the codes.
    const std::vector<UIEvent> events = [&] {
        std::vector<UIEvent> all;
        for (UIEvent e = input->PopEvent(); e.code != kEventIdle; e = input->PopEvent())
            all.push_back(e);
        return all;
    }();
    ASSERT_EQ(events.size(), 4u) << "no move: the position did not change";
    EXPECT_EQ(events[0].code, kEventLeftUp);
    EXPECT_EQ(events[1].code, kEventMiddleUp);
    EXPECT_EQ(events[2].code, kEventRightUp);
    EXPECT_EQ(events[3].code, kEventWheel);
    EXPECT_EQ(events[3].value, 1) << "0.24 of a notch of movement is one step";

    input->swapButtons = 1;
    // With the buttons swapped, pressing the left one is reported as code 8, the right button
    // going down. The change from 0.5 to 0.6 accounts for the move ahead of it.
    input->PostMouseState(0.6f, 0.5f, 0.0f, 1, 0, 0);
    EXPECT_EQ(DrainCodes(*input), (std::vector<int32_t>{2, 8})) << "swapped buttons";
}

} // namespace
