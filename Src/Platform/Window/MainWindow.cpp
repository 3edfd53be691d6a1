/*
 * Owns the program's one SDL window through gWindow, which is null while no window is open.
 * Opening starts the video service and creates the window hidden; showing it is a separate step,
 * and that is also when the decoration sizes are measured. Taking the focus, showing and setting
 * the icon do nothing without a window, and the handle given out dies with PlatformWindowClose.
 */
#include "Platform/Window/Window.h"


#include <SDL.h>

namespace {
SDL_Window* gWindow = nullptr;
bool gFullscreen = false;
// Decorations measured on the last window that had them (a new window does not know its own yet).
int32_t gBorderLeft = 0;
int32_t gBorderTop = 0;
} // namespace

bool PlatformWindowOpen(const PlatformWindowDesc& desc)
{
    // A second open succeeds without looking at desc, so a change of size or mode needs a close
    // first.
    if (gWindow)
        return true;
    if (!PlatformStartVideo())
        return false;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    int32_t x = desc.x;
    int32_t y = desc.y;
    if (desc.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
        x = y = 0;
    }
    gWindow = SDL_CreateWindow(desc.title ? desc.title : "", x, y, desc.width, desc.height, flags);
    if (!gWindow)
        return false;
    if (desc.fullscreen) {
        SDL_DisplayMode mode{};
        if (SDL_GetWindowDisplayMode(gWindow, &mode) == 0) {
            // The pixel format SDL filled in is kept; only size and rate are set.
            mode.w = desc.width;
            mode.h = desc.height;
            mode.refresh_rate = desc.refreshRate;
            SDL_SetWindowDisplayMode(gWindow, &mode);
        }
    }
    gFullscreen = desc.fullscreen;
    PlatformResetPointer();
    return true;
}

void PlatformWindowClose()
{
    if (gWindow) {
        SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
    }
    gFullscreen = false;
    PlatformResetPointer();
}

bool PlatformWindowIsOpen()
{
    return gWindow != nullptr;
}

bool PlatformWindowHasFocus()
{
    if (!gWindow)
        return false;
    // The offscreen driver never hands out the focus.
    if (PlatformIsHeadlessVideo())
        return true;
    return (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void PlatformWindowTakeFocus()
{
    if (gWindow) {
        SDL_RaiseWindow(gWindow);
        SDL_SetWindowInputFocus(gWindow);
    }
}

void PlatformWindowShow()
{
    if (!gWindow)
        return;
    SDL_ShowWindow(gWindow);
    int top = 0, left = 0, bottom = 0, right = 0;
    // Full screen has no decorations, so measuring then would overwrite the sizes of the last
    // decorated window.
    if (!gFullscreen && SDL_GetWindowBordersSize(gWindow, &top, &left, &bottom, &right) == 0) {
        gBorderLeft = left;
        gBorderTop = top;
    }
}

void PlatformWindowSetIcon(const uint32_t* argb, int32_t width, int32_t height)
{
    if (!gWindow || !argb || width <= 0 || height <= 0)
        return;
    // The surface borrows the caller's pixels, four bytes each, and SDL makes its own copy for the
    // icon, so the surface can be freed at once and argb stays the caller's.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    SDL_SetWindowIcon(gWindow, surface);
    SDL_FreeSurface(surface);
}

void PlatformWindowGetPosition(int32_t& x, int32_t& y)
{
    x = y = 0;
    if (gWindow)
        SDL_GetWindowPosition(gWindow, &x, &y);
}

void PlatformWindowGetBorders(int32_t& left, int32_t& top)
{
    left = gBorderLeft;
    top = gBorderTop;
}

void* PlatformWindowHandle()
{
    return gWindow;
}
