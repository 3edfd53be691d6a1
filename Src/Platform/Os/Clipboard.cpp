/*
 * Passes text between the caller and SDL's clipboard, and refuses both ways while SDL's video
 * subsystem is not running.
 */
#include "Platform/Os/Os.h"

#include <SDL.h>

#include <cstring>

bool OsSetClipboardText(const char* utf8)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    return SDL_SetClipboardText(utf8 ? utf8 : "") == 0;
}

bool OsGetClipboardText(char* utf8, int32_t capacity)
{
    if (!utf8 || capacity <= 0 || !SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return false;
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    const size_t length = std::strlen(text);
    // One byte is kept for the terminator: capacity 4 takes "abc" from "abcdef".
    const size_t copied = length < size_t(capacity - 1) ? length : size_t(capacity - 1);
    std::memcpy(utf8, text, copied);
    utf8[copied] = 0;
    SDL_free(text);
    return true;
}
