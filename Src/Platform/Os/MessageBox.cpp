/*
 * Shows a message in an SDL box when the environment points to a display, and otherwise prints it
 * to standard error.
 */
#include "Platform/Os/Os.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool OsHasDisplay()
{
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) {
        if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
            return false;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

void OsMessageBox(const char* caption, const char* text, OsMessageIcon icon)
{
    caption = caption ? caption : "";
    text = text ? text : "";
    if (OsHasDisplay()) {
        Uint32 flags = icon == OsMessageIcon::Stop      ? SDL_MESSAGEBOX_ERROR
                     : icon == OsMessageIcon::Warning   ? SDL_MESSAGEBOX_WARNING
                                                        : SDL_MESSAGEBOX_INFORMATION;
        // SDL returns 0 on success; when the box cannot be shown, control falls through to the
        // print below, so the message still comes out.
        if (SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) == 0)
            return;
    }
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
}
