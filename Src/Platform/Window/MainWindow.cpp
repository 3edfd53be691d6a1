#include "Platform/Window/MainWindow.h"

#include <SDL.h>

namespace {
SDL_Window* gWindow = nullptr;
bool gHasFocus = false;
bool gVideoStarted = false;
} // namespace

bool PlatformWindowOpen(const PlatformWindowDesc& desc)
{
    if (gWindow)
        return true;
    if (!gVideoStarted) {
        // Until the renderer draws with OpenGL, frames are plain surfaces: no graphics driver is
        // loaded for them.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return false;
        gVideoStarted = true;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (desc.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    gWindow = SDL_CreateWindow(desc.title ? desc.title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               desc.width, desc.height, flags);
    if (!gWindow)
        return false;
    gHasFocus = (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
    return true;
}

void PlatformWindowClose()
{
    if (gWindow) {
        SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
    }
    // The video subsystem stays up for the life of the process: quitting it unloads the graphics
    // driver, and re-opening the window (a display mode change) would load it again.
    gHasFocus = false;
}

bool PlatformWindowIsOpen()
{
    return gWindow != nullptr;
}

bool PlatformWindowHasFocus()
{
    // The offscreen driver never hands out the focus; a headless run counts as in front.
    if (gWindow && SDL_strcmp(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "", "offscreen") == 0)
        return true;
    return gHasFocus;
}

void PlatformWindowPresent()
{
    if (!gWindow)
        return;
    if (SDL_Surface* surface = SDL_GetWindowSurface(gWindow)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(gWindow);
    }
}

bool PlatformPollEvent(PlatformEvent& event)
{
    if (!gVideoStarted)
        return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            event.kind = PlatformEventKind::Quit;
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                gHasFocus = true;
                event.kind = PlatformEventKind::FocusGained;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                gHasFocus = false;
                event.kind = PlatformEventKind::FocusLost;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                event.kind = PlatformEventKind::Quit;
                return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}
