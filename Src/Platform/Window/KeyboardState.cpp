#include "Platform/Window/Window.h"

#include <SDL.h>

bool PlatformIsCtrlDown()
{
    return SDL_WasInit(SDL_INIT_VIDEO) && (SDL_GetModState() & KMOD_CTRL) != 0;
}

bool PlatformGetScrollLock()
{
    return SDL_WasInit(SDL_INIT_VIDEO) && (SDL_GetModState() & KMOD_SCROLL) != 0;
}

void PlatformSetScrollLock(bool on)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    const SDL_Keymod modifiers = SDL_GetModState();
    SDL_SetModState(SDL_Keymod(on ? (modifiers | KMOD_SCROLL) : (modifiers & ~KMOD_SCROLL)));
}

void PlatformPushScrollLockKeys()
{
    constexpr int32_t kScrollLockKey = 0x91;
    PlatformQueueKey(true, kScrollLockKey, 0);
    PlatformQueueKey(false, kScrollLockKey, 0);
}
