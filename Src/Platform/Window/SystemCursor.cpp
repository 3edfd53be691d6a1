/*
 * Wraps SDL cursors in an opaque pointer type by a plain cast, so each handle must come from one
 * of the two create functions here. While SDL's video subsystem is down, creating gives null and
 * the other calls do nothing.
 */
#include "Platform/Window/Window.h"

#include <SDL.h>

// A PlatformCursor is the window system's cursor itself.
namespace {
PlatformCursor* Wrap(SDL_Cursor* cursor)
{
    return reinterpret_cast<PlatformCursor*>(cursor);
}
SDL_Cursor* Unwrap(PlatformCursor* cursor)
{
    return reinterpret_cast<SDL_Cursor*>(cursor);
}
} // namespace

PlatformCursor* PlatformCreateCursor(const uint32_t* argb, int32_t width, int32_t height, int32_t hotX, int32_t hotY)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !argb || width <= 0 || height <= 0)
        return nullptr;
    // The surface uses the caller's pixels in place, with a pitch of width * 4 bytes, so the rows
    // must be packed without gaps.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    // The cursor has its own copy of the picture by now. Freeing the surface leaves the caller's
    // pixels alone, and a failed cursor passes through Wrap as null.
    SDL_FreeSurface(surface);
    return Wrap(cursor);
}

PlatformCursor* PlatformCreateArrowCursor()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    return Wrap(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
}

void PlatformSetCursor(PlatformCursor* cursor)
{
    if (cursor && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetCursor(Unwrap(cursor));
}

void PlatformFreeCursor(PlatformCursor* cursor)
{
    if (!cursor)
        return;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_FreeCursor(Unwrap(cursor));
}

void PlatformShowPointer(bool visible)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
