#pragma once
// The screen switch a window asked for: the events posted so far are taken off the queue.

#include "Engine/Shell/InputManager.h"
#include "Engine/UI/UIEvent.h"

#include <cstdint>

// The screen of the last switch event posted so far, -1 without any; empties the queue.
inline int32_t TakePostedScreen()
{
    int32_t screen = -1;
    while (gptInputManager && gptInputManager->Count() > 0) {
        const UIEvent event = gptInputManager->PopEvent();
        if (event.code == kEventSwitchScreen)
            screen = int32_t(event.value);
    }
    return screen;
}
