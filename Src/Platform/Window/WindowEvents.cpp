/*
 * Turns SDL's events into PlatformEvents, one per successful call, and passes over those that have
 * no matching kind. PlatformPollEvent looks for a quit request from the OS layer first, then pulls
 * from the queue until FromSdl accepts something; PlatformWaitEvent adds a sleep inside SDL
 * between tries. Pointer events also update the shared pointer state on the way through, so motion
 * counts and held buttons advance as the program pumps events.
 */
#include "Platform/Window/Window.h"

#include "Platform/Os/Os.h"
#include "Platform/Window/VirtualKeys.h"

#include <SDL.h>

namespace {

// The buttons held as the pump has seen them (synthetic events do not reach SDL's own state),
// and the modifiers.
uint32_t HeldFlags(uint32_t sdlModifiers)
{
    // The two sets of flags number the buttons differently (right is 0x4 here but 0x2 in the
    // result), so the mask is translated bit by bit.
    const uint32_t buttons = PlatformHeldPointerButtons();
    uint32_t held = 0;
    if (buttons & kPointerLeft)
        held |= kPlatformHeldLeft;
    if (buttons & kPointerRight)
        held |= kPlatformHeldRight;
    if (buttons & kPointerMiddle)
        held |= kPlatformHeldMiddle;
    if (sdlModifiers & KMOD_SHIFT)
        held |= kPlatformHeldShift;
    if (sdlModifiers & KMOD_CTRL)
        held |= kPlatformHeldCtrl;
    return held;
}

// Extra buttons give 0, and FromSdl then drops the event before the pointer state is touched.
int32_t ButtonOf(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return kPlatformButtonLeft;
    case SDL_BUTTON_MIDDLE:
        return kPlatformButtonMiddle;
    case SDL_BUTTON_RIGHT:
        return kPlatformButtonRight;
    default:
        return 0;
    }
}

bool FromKey(const SDL_KeyboardEvent& key, PlatformEvent& event)
{
    const int32_t virtualKey = PlatformVirtualKeyOf(key.keysym.sym, key.keysym.scancode);
    if (virtualKey == 0)
        return false;
    event.kind = key.type == SDL_KEYDOWN ? PlatformEventKind::KeyDown : PlatformEventKind::KeyUp;
    event.virtualKey = virtualKey;
    event.scanCode = PlatformScanCodeOf(key.keysym.scancode, event.extendedKey);
    // Taken from the event, not from SDL's current state, so a queued synthetic key keeps the
    // modifiers it was given.
    const uint32_t modifiers = key.keysym.mod;
    // Keys pressed with Alt, Alt itself and F10 belong to the window system's menu handling.
    event.systemKey = (modifiers & KMOD_ALT) != 0 || virtualKey == 0x12 || virtualKey == 0x79;
    event.character = PlatformCharacterOf(virtualKey, modifiers);
    return true;
}

bool FromSdl(const SDL_Event& e, PlatformEvent& event)
{
    // Cleared for each SDL event, so nothing from an earlier one lingers in fields this kind does
    // not set.
    event = PlatformEvent{};
    switch (e.type) {
    case SDL_QUIT:
        event.kind = PlatformEventKind::Quit;
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            event.kind = PlatformEventKind::FocusGained;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            event.kind = PlatformEventKind::FocusLost;
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            event.kind = PlatformEventKind::Quit;
            return true;
        case SDL_WINDOWEVENT_MOVED:
            event.kind = PlatformEventKind::Moved;
            event.x = e.window.data1;
            event.y = e.window.data2;
            return true;
        case SDL_WINDOWEVENT_MAXIMIZED:
            event.kind = PlatformEventKind::Maximize;
            return true;
        default:
            return false;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return FromKey(e.key, event);
    case SDL_MOUSEMOTION:
        PlatformNotePointerMotion(e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel);
        event.kind = PlatformEventKind::PointerMoved;
        event.x = e.motion.x;
        event.y = e.motion.y;
        event.held = HeldFlags(SDL_GetModState());
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int32_t button = ButtonOf(e.button.button);
        if (button == 0)
            return false;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Noted before HeldFlags reads the mask, so a press counts its own button as held and a
        // release no longer does.
        PlatformNotePointerButton(button, down);
        event.kind = down ? PlatformEventKind::ButtonDown : PlatformEventKind::ButtonUp;
        event.button = button;
        event.x = e.button.x;
        event.y = e.button.y;
        event.held = HeldFlags(SDL_GetModState());
        return true;
    }
    case SDL_MOUSEWHEEL: {
        // Whole notches come as y; smooth wheels and touch pads add fractions in preciseY.
        float notches = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : float(e.wheel.y);
        // A flipped device reports the opposite sign; negating it keeps positive as away from the
        // user.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        event.kind = PlatformEventKind::Wheel;
        // Half a notch gives 60. The cast cuts toward zero, so 0.33 of a notch (39.6) gives 39.
        event.wheelDelta = int32_t(notches * float(kPlatformWheelNotch));
        PlatformNotePointerWheel(event.wheelDelta);
        event.held = HeldFlags(SDL_GetModState());
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool PlatformPollEvent(PlatformEvent& event)
{
    // Asked before the SDL check, so a quit request gets through even when the event subsystem is
    // not running.
    if (OsTakeQuitRequest()) {
        event = PlatformEvent{};
        event.kind = PlatformEventKind::Quit;
        return true;
    }
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (FromSdl(e, event))
            return true;
    }
    return false;
}

bool PlatformWaitEvent(PlatformEvent& event, int32_t timeoutMs)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    const uint32_t start = SDL_GetTicks();
    for (;;) {
        // Polling comes first, so a pending event or quit request is returned at once, even with a
        // timeout of 0.
        if (PlatformPollEvent(event))
            return true;
        // Events that FromSdl rejects do not restart the wait: with 100 ms asked and 30 gone, 70
        // are left. The unsigned subtraction stays right when the tick counter wraps.
        const int32_t left = timeoutMs - int32_t(SDL_GetTicks() - start);
        if (left <= 0)
            return false;
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, left))
            return false;
        // SDL_WaitEventTimeout has already taken this event off the queue, so it must be
        // translated here; the next poll would not see it.
        if (FromSdl(e, event))
            return true;
    }
}

