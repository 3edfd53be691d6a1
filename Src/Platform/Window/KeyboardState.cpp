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
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_SCROLLLOCK;
    e.key.keysym.sym = SDLK_SCROLLLOCK;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}
