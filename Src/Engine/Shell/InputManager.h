#pragma once
// The input queue: the window system's messages become UIEvents in a queue of 50, taken by the main
// loop and the modal loops.

#include "Engine/Shell/UIEvent.h"

#include <cstdint>

class InputManager {
public:
    static constexpr int32_t kQueueCapacity = 50;

    InputManager();

    // Appends the event; when the queue is full it replaces the last entry.
    void PushEvent(const UIEvent& event);
    // Builds a zeroed event with these five words and pushes it.
    void PostEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data);
    // The oldest event; an empty queue yields the idle tick (code 0).
    UIEvent PopEvent();
    int32_t Count() const { return mCount; }

    // Runs the window system's messages into the queue.
    void PumpMessages();

private:
    UIEvent mQueue[kQueueCapacity];
    int32_t mCount = 0;
};

extern InputManager* gptInputManager;
