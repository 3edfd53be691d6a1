/*
 * Turns window messages and the polled state of the exclusive mouse into UIEvents in one bounded
 * queue, from which the loops take them. Both mouse paths update the shared pointer position and
 * button flags, then go through PushEvent, which also looks for double clicks and may push a
 * second event. Suspending stops only PopEvent; pushes are still accepted, and TakeEvent lifts the
 * suspension while it runs.
 */
#include "Engine/Shell/InputManager.h"

#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/Shell/World.h"
#include "Platform/Window/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

InputManager* gptInputManager = nullptr;

namespace {

// The window system's double-click time.
constexpr int32_t kDoubleClickMs = 500;
constexpr float kDoubleClickPixels = 5.0f;
constexpr uint32_t kButtonFlags = kFlagLeftButton | kFlagRightButton | kFlagMiddleButton;
constexpr uint32_t kModifierFlags = kFlagRightShift | kFlagLeftShift | kFlagCtrl | kFlagAlt;

// Scan codes of the modifier keys.
constexpr int32_t kScanCtrl = 29;
constexpr int32_t kScanLeftShift = 42;
constexpr int32_t kScanRightShift = 54;
constexpr int32_t kScanAlt = 56;

// The outputs start at 1, so callers can divide by them even without a World or a valid mode.
void ModeSize(float& width, float& height)
{
    width = height = 1.0f;
    int32_t w = 0, h = 0;
    if (gptWorld)
        gptWorld->GetDisplayMode(w, h);
    if (w > 0 && h > 0) {
        width = float(w);
        height = float(h);
    }
}

bool IsFullscreen()
{
    return gptWorld && gptWorld->IsFullscreen();
}

// The three buttons in the order of the double-click memory and of the exclusive mouse's events.
struct MouseButton {
    int32_t platformButton;
    uint32_t flag;
    int32_t downCode;
    int32_t upCode;
    int32_t doubleClickCode;
};
constexpr MouseButton kButtons[3] = {
    {kPlatformButtonLeft, kFlagLeftButton, kEventLeftDown, kEventLeftUp, kEventLeftDoubleClick},
    {kPlatformButtonMiddle, kFlagMiddleButton, kEventMiddleDown, kEventMiddleUp, kEventMiddleDoubleClick},
    {kPlatformButtonRight, kFlagRightButton, kEventRightDown, kEventRightUp, kEventRightDoubleClick},
};

const MouseButton* ButtonOf(int32_t platformButton)
{
    for (const MouseButton& button : kButtons) {
        if (button.platformButton == platformButton)
            return &button;
    }
    return nullptr;
}

} // namespace

InputManager::InputManager()
{
    std::memset(mKeys, 0, sizeof mKeys);
    std::memset(mClicks, 0, sizeof mClicks);
    mCount = 0;
    mFlags = 0;
    mSuspendCount = 0;
    mPointerX = 0.5f;
    mPointerY = 0.5f;
    mWheelTotal = 0;
    mDoubleClickTime = kDoubleClickMs;
    swapButtons = 0; // the system swaps the buttons itself before the program sees them
    mHavePreviousMove = false;
    mPreviousHeld = 0;
    mPreviousX = mPreviousY = 0;
    mLastX = mLastY = 0;
    // Outside the 0..1 range of positions, so the first poll always posts a move.
    mStateX = mStateY = -1.0f;
}

void InputManager::PushEvent(const UIEvent& event)
{
    if (mCount < kQueueCapacity)
        mQueue[mCount++] = event;
    else
        mQueue[kQueueCapacity - 1] = event;
    DetectDoubleClick(event);
}

void InputManager::PushFront(const UIEvent* events, int32_t count)
{
    count = std::clamp(count, 0, kQueueCapacity);
    // With 48 events queued and 5 put back, 45 are kept, the three newest are lost and the count
    // becomes 50.
    const int32_t kept = std::min(mCount, kQueueCapacity - count);
    // Runs from the back because source and target overlap; going forward would overwrite entries
    // not yet moved.
    for (int32_t i = kept - 1; i >= 0; --i)
        mQueue[i + count] = mQueue[i];
    for (int32_t i = 0; i < count; ++i)
        mQueue[i] = events[i];
    mCount = kept + count;
}

void InputManager::PostEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data)
{
    UIEvent event = UIEvent::Make(code, id, value, value2, data);
    PushEvent(event);
}

int32_t InputManager::PostCommand(int32_t commandId)
{
    PostEvent(kEventMenuCommand, 0, commandId, 0, 0);
    return 1;
}

// The queue must not be empty: the count is lowered without a check, and PopEvent tests it before
// each call.
void InputManager::RemoveFirst()
{
    for (int32_t i = 1; i < mCount; ++i)
        mQueue[i - 1] = mQueue[i];
    --mCount;
}

UIEvent InputManager::PopEvent()
{
    if (mCount == 0 || mSuspendCount > 0)
        return UIEvent{};
    UIEvent event = mQueue[0];
    RemoveFirst();
    // Merging stops at the first event of another kind, so a press keeps its place among the
    // moves: move, move, press, move yields the second move, the press, then the last move.
    if (event.code == kEventPointerMoved && !keepEveryMove) {
        while (mCount > 0 && mSuspendCount == 0 && mQueue[0].code == kEventPointerMoved) {
            event = mQueue[0];
            RemoveFirst();
        }
    }
    return event;
}

UIEvent InputManager::TakeEvent()
{
    // PopEvent yields only idle ticks while the count is above zero, so it is set to 0 for the
    // loop and put back afterwards. The filter therefore runs with the queue unsuspended.
    const int32_t suspended = mSuspendCount;
    mSuspendCount = 0;
    UIEvent event;
    for (;;) {
        // Noted before the pop, because a cancelled event also comes out with the idle code and
        // the code alone could not tell it from an empty queue.
        const bool wasEmpty = mCount == 0;
        event = PopEvent();
        // A filter result of 0 means the event was consumed and the next one is tried.
        if (!gpfnAppEventFilter || gpfnAppEventFilter(event) != 0)
            break;
        // An empty queue yields the idle tick every time: a filter that consumes it must not
        // keep the modal loop here.
        if (wasEmpty)
            break;
    }
    mSuspendCount = suspended;
    return event;
}

// Entries are recoded in place, so the count and the order stay as they were, and each cancelled
// entry still takes one pop.
void InputManager::CancelEvents(int32_t code)
{
    for (int32_t i = 0; i < mCount; ++i) {
        if (mQueue[i].code == code)
            mQueue[i].code = kEventIdle;
    }
}

bool InputManager::HasEvent(int32_t code) const
{
    for (int32_t i = 0; i < mCount; ++i) {
        if (mQueue[i].code == code)
            return true;
    }
    return false;
}

// Suspensions nest: two calls need two calls of Resume before events flow again.
void InputManager::Suspend()
{
    ++mSuspendCount;
}

void InputManager::Resume()
{
    if (mSuspendCount > 0)
        --mSuspendCount;
}

// No key-up events are posted, and the button flags stay as they are.
void InputManager::ClearKeys()
{
    std::memset(mKeys, 0, sizeof mKeys);
    mFlags &= ~kModifierFlags;
}

void InputManager::RefreshModifiers()
{
    if (PlatformIsCtrlDown())
        mFlags |= kFlagCtrl;
    else
        mFlags &= ~kFlagCtrl;
}

int32_t InputManager::OnMouseMessage(const PlatformEvent& message)
{
    const PlatformEventKind kind = message.kind;
    // A move at the same place still passes when the held flags differ.
    if (kind == PlatformEventKind::PointerMoved && mHavePreviousMove && message.held == mPreviousHeld &&
        message.x == mPreviousX && message.y == mPreviousY)
        return 1;

    int32_t px = message.x;
    int32_t py = message.y;
    // A wheel message's own coordinates are not used; the last pointer position stands in for
    // them.
    if (kind == PlatformEventKind::Wheel) {
        px = mLastX;
        py = mLastY;
    }
    mLastX = px;
    mLastY = py;

    float width, height;
    ModeSize(width, height);
    // In a mode 1024 wide, pixel 512 gives 0.5; positions outside the screen are held at its edge.
    mPointerX = std::clamp(float(px) / width, 0.0f, 1.0f);
    mPointerY = std::clamp(float(py) / height, 0.0f, 1.0f);

    UIEvent event;
    event.pointerX = mPointerX;
    event.pointerY = mPointerY;
    const bool fullscreen = IsFullscreen();
    switch (kind) {
    case PlatformEventKind::PointerMoved:
        event.code = kEventPointerMoved;
        mHavePreviousMove = true;
        mPreviousHeld = message.held;
        mPreviousX = message.x;
        mPreviousY = message.y;
        break;
    case PlatformEventKind::ButtonDown: {
        const MouseButton* button = ButtonOf(message.button);
        if (!button)
            return 0;
        event.code = button->downCode;
        // Tested before this button's flag is set, so only the first button pressed captures the
        // pointer. The release below tests after clearing its flag, so only the last button let go
        // ends the capture.
        if ((mFlags & kButtonFlags) == 0 && !fullscreen)
            PlatformCapturePointer(true);
        mFlags |= button->flag;
        break;
    }
    case PlatformEventKind::ButtonUp: {
        const MouseButton* button = ButtonOf(message.button);
        if (!button)
            return 0;
        mFlags &= ~button->flag;
        event.code = button->upCode;
        if ((mFlags & kButtonFlags) == 0 && !fullscreen)
            PlatformCapturePointer(false);
        break;
    }
    case PlatformEventKind::Wheel:
        event.code = kEventWheel;
        // Counts whole notches. Each adds 0.24 to the total, so three add 0.72.
        event.value = message.wheelDelta / kPlatformWheelNotch;
        mWheelTotal += float(event.value) * 0.24f;
        break;
    default:
        return 0;
    }
    // Taken after the switch, so a press carries its own button's flag and a release no longer
    // does.
    event.flags = mFlags;
    PushEvent(event);
    return 1;
}

void InputManager::OnKeyMessage(const PlatformEvent& message)
{
    UIEvent event;
    if (message.kind == PlatformEventKind::KeyDown)
        event.code = kEventKeyDown;
    else if (message.kind == PlatformEventKind::KeyUp)
        event.code = kEventKeyUp;
    else
        return;
    const bool down = event.code == kEventKeyDown;
    event.value = message.virtualKey;
    event.value2 = message.character;
    mKeys[message.virtualKey & 0xFF] = down ? 1 : 0;
    uint32_t flag = 0;
    // The scan code tells the left Shift from the right one. For other keys the flag stays 0,
    // which makes both updates below do nothing.
    switch (message.scanCode) {
    case kScanCtrl:
        flag = kFlagCtrl;
        break;
    case kScanLeftShift:
        flag = kFlagLeftShift;
        break;
    case kScanRightShift:
        flag = kFlagRightShift;
        break;
    case kScanAlt:
        flag = kFlagAlt;
        break;
    default:
        break;
    }
    if (down)
        mFlags |= flag;
    else
        mFlags &= ~flag;
    event.flags = mFlags;
    PushEvent(event);
}

void InputManager::PostMouseState(float x, float y, float wheel, int32_t left, int32_t middle, int32_t right)
{
    // Has to come before the comparison with mFlags, which holds the buttons as already exchanged.
    if (swapButtons)
        std::swap(left, right);
    mPointerX = x;
    mPointerY = y;
    mWheelTotal += wheel;

    // Reads mFlags at each call, so every event carries the flags as they stand after the change
    // it reports.
    auto post = [&](int32_t code, int32_t value) {
        UIEvent event;
        event.code = code;
        event.value = value;
        event.pointerX = x;
        event.pointerY = y;
        event.flags = mFlags;
        PushEvent(event);
    };
    // The move goes first, so presses and releases of the same poll follow the arrival at their
    // position.
    if (x != mStateX || y != mStateY) {
        mStateX = x;
        mStateY = y;
        post(kEventPointerMoved, 0);
    }
    // Same order as kButtons. A poll gives states, not changes, so each is compared with the flag,
    // and a button that stays held posts nothing more.
    const int32_t held[3] = {left, middle, right};
    for (int32_t i = 0; i < 3; ++i) {
        const MouseButton& button = kButtons[i];
        const bool flagSet = (mFlags & button.flag) != 0;
        if (held[i] && !flagSet) {
            mFlags |= button.flag;
            post(button.downCode, 0);
        } else if (!held[i] && flagSet) {
            mFlags &= ~button.flag;
            post(button.upCode, 0);
        }
    }
    // Undoes the 0.24 per notch: 0.24 * 1.01 * 4.1666667 is about 1.01, which truncates to 1. The
    // extra one percent keeps rounding errors from losing a notch.
    if (wheel != 0.0f)
        post(kEventWheel, int32_t(wheel * 1.01f * 4.1666667f));
}

void InputManager::DetectDoubleClick(const UIEvent& event)
{
    int32_t button = 0;
    while (button < 3 && kButtons[button].downCode != event.code)
        ++button;
    // Only button presses count, and the pixel distance needs the World's display mode.
    if (button == 3 || !gptWorld)
        return;
    float width, height;
    ModeSize(width, height);
    ClickMemory& memory = mClicks[button];
    // Turns the difference of fractions into pixels: 0.004 of a width of 1024 is about 4.1 and
    // close enough, 0.005 is about 5.1 and too far.
    const float dx = (event.pointerX - memory.x) * width;
    const float dy = (event.pointerY - memory.y) * height;
    const float distance = std::sqrt(dx * dx + dy * dy + 0.01f);
    const int32_t now = GetTickMs();
    if (distance < kDoubleClickPixels && memory.time != 0 && now - memory.time < mDoubleClickTime) {
        memory.time = 0; // a third click starts over
        UIEvent copy = event;
        copy.code = kButtons[button].doubleClickCode;
        // Follows the press that PushEvent has already queued, so the taker sees the press first.
        // This call comes back here, but the cleared time prevents another match.
        PushEvent(copy);
        return;
    }
    // A press too far away or too late becomes the first press of a new pair.
    memory.x = event.pointerX;
    memory.y = event.pointerY;
    memory.time = now;
}

// The leading colons of the call below select the global function; without them the method would
// call itself endlessly.
void InputManager::PumpMessages()
{
    ::PumpMessages();
}
