#include "Platform/Window/Window.h"

#include <SDL.h>

namespace {
bool gVideoStarted = false;
bool gHeadless = false;
} // namespace

bool PlatformStartVideo()
{
    if (gVideoStarted)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    // The OpenGL library is loaded here once and never unloaded: the driver keeps caches that
    // outlive an unload, and each new main window would otherwise load it again.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    gHeadless = driver && SDL_strcmp(driver, "offscreen") == 0;
    gVideoStarted = true;
    return true;
}

bool PlatformIsHeadlessVideo()
{
    return gVideoStarted && gHeadless;
}
