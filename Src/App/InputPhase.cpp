/*
 * Alternates between pumping messages, taking one event and handing it to the caller's function
 * with an untouched context pointer.
 */
#include "App/InputPhase.h"

#include "Engine/Core/TickClock.h"
#include "Engine/Shell/InputManager.h"
#include "Platform/Os/Os.h"
#include "Platform/Window/Window.h"

namespace {
constexpr int32_t kInputPhaseMs = 30;
constexpr uint32_t kBackgroundSleepMs = 20;
} // namespace

int32_t RunInputPhase(InputManager& input, InputDispatch dispatch, void* context)
{
    const int32_t start = GetTickMs();
    int32_t dispatched = 0;
    for (;;) {
        input.PumpMessages();
        // In the background the program throttles itself to about one frame per 20 ms.
        if (PlatformWindowIsOpen() && !PlatformWindowHasFocus())
            OsSleep(kBackgroundSleepMs);
        UIEvent event = input.PopEvent();
        dispatch(event, context);
        ++dispatched;
        if (event.code == kEventIdle)
            return dispatched;
        // The time is checked after a dispatch, so a slow handler can overrun the limit; events
        // still queued wait for the next call.
        if (GetTickMs() - start > kInputPhaseMs)
            return dispatched;
    }
}
