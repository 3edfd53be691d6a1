// Events queued into SDL's queue as the window system would send them.
#include "Platform/Window/Window.h"

#include "Platform/Window/VirtualKeys.h"

#include <SDL.h>

namespace {

// SDL_PushEvent copies the event, so callers can pass a local one. Without the event subsystem the
// event is dropped silently.
void Push(SDL_Event& event)
{
    if (SDL_WasInit(SDL_INIT_EVENTS))
        SDL_PushEvent(&event);
}

// Shift keeps its side, while Ctrl and Alt become the left key. The pump tests masks that cover
// both sides, so it sees either as held.
Uint16 SdlModifiers(uint32_t modifiers)
{
    Uint16 mod = KMOD_NONE;
    if (modifiers & kPlatformModLeftShift)
        mod |= KMOD_LSHIFT;
    if (modifiers & kPlatformModRightShift)
        mod |= KMOD_RSHIFT;
    if (modifiers & kPlatformModCtrl)
        mod |= KMOD_LCTRL;
    if (modifiers & kPlatformModAlt)
        mod |= KMOD_LALT;
    return mod;
}

// Unlike ButtonOf in the pump, which gives 0 for an unknown button, this falls back to the left
// one.
Uint8 SdlButton(int32_t button)
{
    switch (button) {
    case kPlatformButtonMiddle:
        return SDL_BUTTON_MIDDLE;
    case kPlatformButtonRight:
        return SDL_BUTTON_RIGHT;
    default:
        return SDL_BUTTON_LEFT;
    }
}

} // namespace

void PlatformQueueKey(bool down, int32_t virtualKey, uint32_t modifiers)
{
    // A virtual key shared by several physical keys comes out as the first in the table, so 0x10
    // is the left Shift. A key without a scan code gives 0 and is still queued, but FromKey drops
    // it for want of a virtual key.
    const SDL_Scancode scan = SDL_Scancode(PlatformSdlScancodeOf(virtualKey));
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scan;
    // FromKey looks at the key code before the scan code, so it is filled in from the current
    // layout.
    e.key.keysym.sym = SDL_GetKeyFromScancode(scan);
    e.key.keysym.mod = SdlModifiers(modifiers);
    Push(e);
}

void PlatformQueuePointerMotion(int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    Push(e);
}

void PlatformQueueButton(bool down, int32_t button, int32_t x, int32_t y)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SdlButton(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

void PlatformQueueWheel(int32_t notches)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    // The pump prefers preciseY when it is not zero, so both fields carry the same count: 2
    // notches arrive as a wheelDelta of 240.
    e.wheel.preciseY = float(notches);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(e);
}

void PlatformQueueWindowEvent(PlatformEventKind kind)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    switch (kind) {
    case PlatformEventKind::Quit:
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        break;
    case PlatformEventKind::FocusLost:
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    case PlatformEventKind::FocusGained:
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        break;
    case PlatformEventKind::Maximize:
        e.window.event = SDL_WINDOWEVENT_MAXIMIZED;
        break;
    default:
        // Kinds that are not window events leave before Push, so nothing is queued for them.
        return;
    }
    Push(e);
}
