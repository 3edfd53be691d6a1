/*
 * Reads and sets the modifier state SDL keeps, queues Scroll Lock key events, and finds the
 * virtual key that types an ASCII character. The modifier calls do nothing, or answer false, until
 * SDL's video part is running.
 */
#include "Platform/Window/Window.h"

#include "Platform/Window/VirtualKeys.h"

#include <SDL.h>

#include <initializer_list>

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

int32_t PlatformVirtualKeyOfCharacter(int32_t character)
{
    if (character <= 0 || character > 0x7F)
        return 0;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // SDL names letter keys by their lower-case character, so 'A' (65) is looked up as 'a'
        // (97).
        const SDL_Keycode keycode = SDL_Keycode(character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character);
        const SDL_Scancode scancode = SDL_GetScancodeFromKey(keycode);
        // A character with no key on the current layout, or whose key has no virtual key, falls
        // through to the US search.
        if (scancode != SDL_SCANCODE_UNKNOWN)
            if (const int32_t key = PlatformVirtualKeyOf(keycode, scancode))
                return key;
    }
    // The key whose plain or shifted character it is on the US layout.
    for (const uint32_t modifiers : {uint32_t(KMOD_NONE), uint32_t(KMOD_SHIFT)})
        for (int32_t key = 1; key < 256; ++key)
            if (PlatformCharacterOf(key, modifiers) == character)
                return key;
    return 0;
}
