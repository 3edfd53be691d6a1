#pragma once
// The input queue: the main window's pointer, key and close messages and the exclusive mouse's
// state become UIEvents in a queue of 50, taken by the main loop and the modal loops. It keeps the
// key table, the modifier and button flags, the pointer as fractions of the screen, the wheel
// total and the double-click memory.

#include "Engine/UI/UIEvent.h"

#include <cstdint>

struct PlatformEvent;

class InputManager {
public:
    static constexpr int32_t kQueueCapacity = 50;

    InputManager();

    // Appends the event (when the queue is full it replaces the last entry), then looks for a
    // double click.
    void PushEvent(const UIEvent& event);
    // Puts these events back at the head of the queue, in their order, ahead of what came in after
    // them (a loop that took an event it cannot handle hands it on this way); no double-click
    // detection, as they were seen when first pushed. What does not fit is dropped from the tail.
    void PushFront(const UIEvent* events, int32_t count);
    // Builds a zeroed event with these five words and pushes it.
    void PostEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data);
    // A menu command (code 1 with the id as value); returns 1.
    int32_t PostCommand(int32_t commandId);
    // The oldest event; an empty or suspended queue yields the idle tick (code 0). A pointer move
    // is replaced by the newer moves right behind it unless every move is to be kept.
    UIEvent PopEvent();
    // For modal loops: pops events, also while suspended, offering each to the application's
    // event filter until one is not consumed (or the idle tick comes, or there is no filter).
    UIEvent TakeEvent();
    // Every queued event with this code becomes the idle tick.
    void CancelEvents(int32_t code);
    // Whether an event with this code is queued.
    bool HasEvent(int32_t code) const;
    void Suspend();
    void Resume();
    int32_t Count() const { return mCount; }
    int32_t IsSuspended() const { return mSuspendCount > 0; }

    int32_t IsKeyDown(int32_t virtualKey) const { return mKeys[virtualKey & 0xFF]; }
    // Focus lost: the key table and the Shift, Ctrl and Alt flags are cleared.
    void ClearKeys();
    // Focus gained: the Ctrl flag follows the keyboard.
    void RefreshModifiers();

    // A pointer event of the main window; 1 when it was handled.
    int32_t OnMouseMessage(const PlatformEvent& event);
    // A key event of the main window.
    void OnKeyMessage(const PlatformEvent& event);
    // The exclusive mouse's state of one poll: position 0..1, wheel movement and buttons held.
    void PostMouseState(float x, float y, float wheel, int32_t left, int32_t middle, int32_t right);
    // Run after every pushed event: a second press of a button close to and soon after the first
    // adds the button's double-click event.
    void DetectDoubleClick(const UIEvent& event);

    // Runs the window system's messages through the window procedure (into the global queue).
    void PumpMessages();

    uint32_t GetFlags() const { return mFlags; }
    float GetPointerX() const { return mPointerX; }
    float GetPointerY() const { return mPointerY; }
    float GetWheelTotal() const { return mWheelTotal; }
    int32_t GetDoubleClickTime() const { return mDoubleClickTime; }

    // When set, consecutive pointer moves are not merged (a painting tool sets it).
    int32_t keepEveryMove = 0;
    // When set, the exclusive mouse's left and right buttons are exchanged.
    int32_t swapButtons = 0;

private:
    struct ClickMemory {
        float x;
        float y;
        int32_t time; // 0: none
    };

    void RemoveFirst();

    uint8_t mKeys[256];
    ClickMemory mClicks[3]; // left, middle, right
    UIEvent mQueue[kQueueCapacity];
    int32_t mCount;
    uint32_t mFlags;
    int32_t mSuspendCount;
    float mPointerX;
    float mPointerY;
    float mWheelTotal;
    int32_t mDoubleClickTime;
    // The previous pointer move of the window: held flags and position (a repeat is ignored).
    bool mHavePreviousMove;
    uint32_t mPreviousHeld;
    int32_t mPreviousX;
    int32_t mPreviousY;
    // The last pointer position of the window (the wheel keeps it).
    int32_t mLastX;
    int32_t mLastY;
    // The position of the exclusive mouse's previous move event.
    float mStateX;
    float mStateY;
};

extern InputManager* gptInputManager;
