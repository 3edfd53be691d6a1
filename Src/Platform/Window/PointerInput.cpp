/*
 * Keeps the pointer's running state in file-level variables, which the Note functions write and
 * the other functions read or clear. Motion and wheel deltas add up until
 * PlatformTakeRelativePointer hands them out, while the button mask stays as it is until a release
 * or a reset. SDL hears of relative mode and capture only while its video subsystem runs, so the
 * flags here work without it.
 */
#include "Platform/Window/Window.h"


#include <SDL.h>

namespace {
bool gRelative = false;
int32_t gDx = 0, gDy = 0, gDz = 0;
uint32_t gButtons = 0;
int32_t gLastX = 0, gLastY = 0;
bool gCaptured = false;

// A button outside the three gives 0, which leaves the mask unchanged both when it is OR-ed in and
// when its complement is AND-ed.
uint32_t ButtonBit(int32_t button)
{
    switch (button) {
    case kPlatformButtonLeft:
        return kPointerLeft;
    case kPlatformButtonMiddle:
        return kPointerMiddle;
    case kPlatformButtonRight:
        return kPointerRight;
    default:
        return 0;
    }
}
} // namespace

void PlatformSetRelativePointer(bool on)
{
    // Cleared before the early return, so asking for the current mode again also drops the motion
    // gathered so far.
    gDx = gDy = gDz = 0;
    if (gRelative == on)
        return;
    gRelative = on;
    // Best effort: a driver without the mode still gets the counts from the events.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

bool PlatformIsRelativePointer()
{
    return gRelative;
}

void PlatformTakeRelativePointer(int32_t& dx, int32_t& dy, int32_t& dz, uint32_t& buttons)
{
    dx = gDx;
    dy = gDy;
    dz = gDz;
    // Buttons are copied but not cleared: one held across two calls shows in both.
    buttons = gButtons;
    gDx = gDy = gDz = 0;
}

void PlatformCapturePointer(bool on)
{
    if (gCaptured == on)
        return;
    gCaptured = on;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void PlatformWarpPointer(int32_t x, int32_t y)
{
    // Stored even without a window, since the headless branch of PlatformGetPointerPosition
    // answers from these.
    gLastX = x;
    gLastY = y;
    if (SDL_Window* window = static_cast<SDL_Window*>(PlatformWindowHandle()))
        SDL_WarpMouseInWindow(window, x, y);
}

bool PlatformGetPointerPosition(int32_t& x, int32_t& y)
{
    if (!PlatformWindowIsOpen())
        return false;
    if (PlatformIsHeadlessVideo()) {
        x = gLastX;
        y = gLastY;
        return true;
    }
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    int32_t wx = 0, wy = 0;
    PlatformWindowGetPosition(wx, wy);
    // From screen to client pixels: a pointer at 500 with the client area at 420 gives 80, and one
    // at 400 gives -20.
    x = gx - wx;
    y = gy - wy;
    return true;
}

uint32_t PlatformHeldPointerButtons()
{
    return gButtons;
}

void PlatformNotePointerMotion(int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    gLastX = x;
    gLastY = y;
    gDx += dx;
    gDy += dy;
}

void PlatformNotePointerWheel(int32_t delta)
{
    gDz += delta;
}

void PlatformNotePointerButton(int32_t button, bool down)
{
    const uint32_t bit = ButtonBit(button);
    gButtons = down ? (gButtons | bit) : (gButtons & ~bit);
}

void PlatformResetPointer()
{
    gDx = gDy = gDz = 0;
    gButtons = 0;
    if (gRelative) {
        gRelative = false;
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    if (gCaptured) {
        gCaptured = false;
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_CaptureMouse(SDL_FALSE);
    }
}
