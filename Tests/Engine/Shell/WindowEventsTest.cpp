// The window system's events, queued through the window layer, through the pump and the window
// procedure.
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/Shell/ScrollLock.h"
#include "Engine/Shell/World.h"
#include "Platform/Window/Window.h"
#include "Support/StartedWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lets the window layer's queued events run through the window procedure, then empties the input
// manager's queue. PopEvent reports an empty queue as kEventIdle, which ends the loop. Events
// pushed earlier by other means, such as a mouse poll, are returned as well.
std::vector<UIEvent> Pump()
{
    PumpMessages();
    std::vector<UIEvent> events;
    for (UIEvent e = gptInputManager->PopEvent(); e.code != kEventIdle; e = gptInputManager->PopEvent())
        events.push_back(e);
    return events;
}

// Starts a whole World with an 800 by 600 window for each test; fractions in the tests are pixels
// divided by these sizes.
class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(world().GetDisplayWidth(), 800);
        // Without this, events from opening the window would be counted in the first check of a
        // test.
        Pump(); // whatever the new window reported
    }
    World& world() { return started.Get(); }
    StartedWorld started{800, 600, false};
};

TEST_F(WindowEventsTest, PointerAndWheelBecomeEventsWithFractionsAndFlags)
{
    PlatformQueuePointerMotion(400, 150, 0, 0);
    PlatformQueueButton(true, kPlatformButtonLeft, 400, 150);
    PlatformQueueWheel(2);
    PlatformQueueButton(false, kPlatformButtonLeft, 400, 150);
    const std::vector<UIEvent> events = Pump();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].code, kEventPointerMoved);
    // 400 / 800 = 0.5 and 150 / 600 = 0.25.
    EXPECT_FLOAT_EQ(events[0].pointerX, 0.5f);
    EXPECT_FLOAT_EQ(events[0].pointerY, 0.25f);
    EXPECT_EQ(events[1].code, kEventLeftDown);
    EXPECT_EQ(events[1].flags, kFlagLeftButton);
    EXPECT_EQ(events[2].code, kEventWheel);
    EXPECT_EQ(events[2].value, 2);
    EXPECT_EQ(events[2].flags, kFlagLeftButton) << "the button is still held";
    EXPECT_EQ(events[3].code, kEventLeftUp);
    // The flags give the buttons held after the event: the press already carries the left button
    // and the release no longer does.
    EXPECT_EQ(events[3].flags, 0u);
}

TEST_F(WindowEventsTest, AMoveToTheSamePlaceCountsAgainWhenTheButtonsHeldChanged)
{
    std::vector<int32_t> codes;
    auto pumpCodes = [&] {
        codes.clear();
        for (const UIEvent& e : Pump())
            codes.push_back(e.code);
        return codes;
    };
    PlatformQueuePointerMotion(100, 100, 0, 0);
    EXPECT_EQ(pumpCodes(), (std::vector<int32_t>{kEventPointerMoved}));
    PlatformQueuePointerMotion(100, 100, 0, 0);
    EXPECT_TRUE(pumpCodes().empty()) << "a repeated move is ignored";
    PlatformQueueButton(true, kPlatformButtonRight, 100, 100);
    PlatformQueuePointerMotion(100, 100, 0, 0);
    // The place is the same as before, but a move is dropped only if both the place and the held
    // buttons match the last one. Programs that watch for a drag thus get a move after the press.
    EXPECT_EQ(pumpCodes(), (std::vector<int32_t>{kEventRightDown, kEventPointerMoved})) << "a button is held now";
    PlatformQueueButton(false, kPlatformButtonRight, 100, 100);
    PlatformQueuePointerMotion(100, 100, 0, 0);
    EXPECT_EQ(pumpCodes(), (std::vector<int32_t>{kEventRightUp, kEventPointerMoved})) << "and released again";
}

TEST_F(WindowEventsTest, TwoQuickClicksGiveADoubleClick)
{
    for (int32_t i = 0; i < 2; ++i) {
        // The second click is 2 pixels to the right of the first and still counts as the same
        // place.
        PlatformQueueButton(true, kPlatformButtonLeft, 50 + i * 2, 60);
        PlatformQueueButton(false, kPlatformButtonLeft, 50 + i * 2, 60);
    }
    std::vector<int32_t> codes;
    for (const UIEvent& e : Pump())
        codes.push_back(e.code);
    // Two presses and two releases make five events. The extra one, 30, follows the second press
    // instead of replacing it, so code that counts presses still sees two.
    EXPECT_EQ(codes, (std::vector<int32_t>{6, 7, 6, 30, 7}));
}

TEST_F(WindowEventsTest, KeysCarryTheirVirtualKeyCharacterAndModifiers)
{
    PlatformQueueKey(true, 0x10, kPlatformModLeftShift);
    PlatformQueueKey(true, 'A', kPlatformModLeftShift);
    PlatformQueueKey(false, 'A', kPlatformModLeftShift);
    PlatformQueueKey(false, 0x10, 0);
    PlatformQueueKey(true, 0x7B, 0);
    const std::vector<UIEvent> events = Pump();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].value, 0x10);
    EXPECT_EQ(events[1].code, kEventKeyDown);
    EXPECT_EQ(events[1].value, 0x41);
    // value holds the virtual key and value2 the character typed with it; a key without a
    // character, such as 0x7B (F12) below, has 0 there.
    EXPECT_EQ(events[1].value2, 'A');
    EXPECT_EQ(events[1].flags, kFlagLeftShift);
    EXPECT_EQ(events[2].code, kEventKeyUp);
    EXPECT_EQ(events[3].flags, 0u);
    EXPECT_EQ(events[4].value, 0x7B);
    EXPECT_EQ(events[4].value2, 0);
    EXPECT_EQ(world().IsKeyDown(0x7B), 1) << "the World's key table follows";
    EXPECT_EQ(world().IsKeyDown(0x41), 0);

    // F12 is still down at this point and no release is queued for it. Without clearing the table
    // it would count as held for good, because the release would go to another window.
    PlatformQueueWindowEvent(PlatformEventKind::FocusLost);
    Pump();
    EXPECT_EQ(gptInputManager->IsKeyDown(0x7B), 0) << "losing the focus forgets the keys";
}

TEST_F(WindowEventsTest, ClosingAndAltF4AskToQuitWhileOtherAltKeysAreTheSystems)
{
    // Three events are queued and two arrive: Alt+X yields nothing and does not enter the key
    // table either, while Alt+F4 (0x73) and the closing of the window both become a quit.
    PlatformQueueKey(true, 'X', kPlatformModAlt);
    PlatformQueueKey(true, 0x73, kPlatformModAlt);
    PlatformQueueWindowEvent(PlatformEventKind::Quit);
    const std::vector<UIEvent> events = Pump();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, kEventQuit);
    EXPECT_EQ(events[1].code, kEventQuit);
    for (const UIEvent& event : events)
        EXPECT_EQ(event.value, kQuitFromWindowSystem) << "told from the game's own quit, which shows the demo exit window";
    EXPECT_EQ(world().IsKeyDown(0x58), 0);
}

TEST_F(WindowEventsTest, MaximizingTogglesFullScreenExceptOnTheLoadingScreen)
{
    gbLoadingScreenOpen = 1;
    PlatformQueueWindowEvent(PlatformEventKind::Maximize);
    Pump();
    EXPECT_EQ(world().IsFullscreen(), 0);
    // Cleared before the second attempt, as the flag is global and would otherwise also reach
    // later tests.
    gbLoadingScreenOpen = 0;
    PlatformQueueWindowEvent(PlatformEventKind::Maximize);
    Pump();
    EXPECT_EQ(world().IsFullscreen(), 1);
    EXPECT_EQ(world().GetDisplayWidth(), 800);
}

TEST_F(WindowEventsTest, TheProgramsOwnScrollLockKeysAreSwallowed)
{
    // The third call sets the light to the state it already has. If it still left a key to be
    // swallowed, the player's own key below would be lost.
    for (int32_t on : {1, 0, 0}) {
        SetScrollLockLight(on);
        EXPECT_EQ(PlatformGetScrollLock(), on != 0);
        EXPECT_TRUE(Pump().empty());
    }
    PlatformQueueKey(true, 0x91, 0);
    const std::vector<UIEvent> events = Pump();
    ASSERT_EQ(events.size(), 1u) << "the player's own key arrives";
    EXPECT_EQ(events[0].value, 0x91);
}

TEST_F(WindowEventsTest, TheExclusiveMouseTakesOverThePointerInFullScreen)
{
    world().ReopenDisplay(1, -1);
    Pump();
    MouseDevice* mouse = world().GetMouseDevice();
    ASSERT_NE(mouse, nullptr);
    mouse->Acquire();
    ASSERT_EQ(mouse->IsAcquired(), 1);

    PlatformQueuePointerMotion(10, 10, 100, -50);
    // The first Pump takes the motion out of the window's queue without making an event. Poll then
    // turns it into one, and the next Pump fetches it, so the order Pump, Poll, Pump is needed
    // throughout.
    EXPECT_TRUE(Pump().empty()) << "the window's own pointer events are not used";
    mouse->Poll();
    std::vector<UIEvent> events = Pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, kEventPointerMoved);
    // The relative motion counts, not the position 10, 10. At 0.002 per unit, 100 and -50 move the
    // pointer by 0.2 and -0.1, which from the middle of the screen gives 0.7 and 0.4.
    EXPECT_FLOAT_EQ(events[0].pointerX, 0.7f);
    EXPECT_FLOAT_EQ(events[0].pointerY, 0.4f);

    // Motion in the poll in which the wheel starts: a wheel event and no move.
    PlatformQueuePointerMotion(10, 10, 50, 0);
    PlatformQueueWheel(1);
    Pump();
    mouse->Poll();
    events = Pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, kEventWheel);
    EXPECT_EQ(events[0].value, 1);
    float x, y;
    mouse->GetPosition(x, y);
    // The motion of 50 is dropped for good, not kept for the next poll: applied, it would have
    // given 0.8.
    EXPECT_FLOAT_EQ(x, 0.7f);

    // Buttons come through the poll too.
    PlatformQueueButton(true, kPlatformButtonRight, 0, 0);
    Pump();
    mouse->Poll();
    events = Pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, kEventRightDown);
    EXPECT_EQ(mouse->IsRightButtonDown(), 1);

    mouse->Unacquire();
    EXPECT_FALSE(PlatformIsRelativePointer());
    int32_t px = 0, py = 0;
    ASSERT_TRUE(PlatformGetPointerPosition(px, py));
    // 0.7 × 800 = 560 and 0.4 × 600 = 240.
    EXPECT_EQ(px, 560) << "the system pointer goes where the exclusive one was";
    EXPECT_EQ(py, 240);
}

} // namespace
