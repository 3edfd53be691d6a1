/*
 * Switches the Scroll Lock toggle through synthesised key presses and puts back the state found at
 * start; SaveScrollLockState has to run before RestoreScrollLockState, which otherwise restores
 * "off".
 */
#include "Engine/Shell/ScrollLock.h"

#include "Engine/Shell/MainWindowProc.h"
#include "Platform/Window/Window.h"

namespace {
int32_t gScrollLockAtStart = 0;
}

void SetScrollLockLight(int32_t on)
{
    const bool wanted = on != 0;
    if (PlatformGetScrollLock() == wanted)
        return;
    // Stays raised until PumpMessages has run, so that the window procedure can tell these key
    // messages from the user's own.
    ++giScrollLockSynthesis;
    PlatformPushScrollLockKeys();
    PlatformSetScrollLock(wanted);
    PumpMessages();
    --giScrollLockSynthesis;
}

void SaveScrollLockState()
{
    // The keyboard's state is known once the window system runs.
    PlatformStartVideo();
    gScrollLockAtStart = PlatformGetScrollLock() ? 1 : 0;
}

void RestoreScrollLockState()
{
    SetScrollLockLight(gScrollLockAtStart);
}
