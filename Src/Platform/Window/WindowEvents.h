#pragma once
// The event pump of the main window: the window system's events as the program's platform events,
// with keys as Windows virtual-key codes and PC scan codes (the codes the key bindings store).

#include <cstdint>

enum class PlatformEventKind : int32_t {
    None,
    Quit,         // the window was closed, or the process was asked to end
    FocusGained,
    FocusLost,
    Moved,        // x, y: the client area's new position on the screen
    Maximize,     // the user asked to maximize the window
    KeyDown,
    KeyUp,
    PointerMoved, // x, y: client pixels
    ButtonDown,   // button, x, y
    ButtonUp,
    Wheel,        // wheelDelta, x, y
};

enum : int32_t { kPlatformButtonLeft = 1, kPlatformButtonMiddle = 2, kPlatformButtonRight = 3 };

// Buttons and modifiers held, as pointer messages carry them.
enum : uint32_t {
    kPlatformHeldLeft = 0x1,
    kPlatformHeldRight = 0x2,
    kPlatformHeldShift = 0x4,
    kPlatformHeldCtrl = 0x8,
    kPlatformHeldMiddle = 0x10,
};

// One notch of the wheel.
constexpr int32_t kPlatformWheelNotch = 120;

struct PlatformEvent {
    PlatformEventKind kind = PlatformEventKind::None;
    int32_t x = 0;
    int32_t y = 0;
    int32_t button = 0;
    int32_t wheelDelta = 0;   // kPlatformWheelNotch per notch, positive away from the user
    uint32_t held = 0;        // kPlatformHeld* flags at the time of a pointer event
    int32_t virtualKey = 0;   // Windows virtual-key code, 0..255
    int32_t scanCode = 0;     // PC scan code of set 1
    bool extendedKey = false; // the scan code has the extended prefix
    bool systemKey = false;   // Alt is held, or F10: a key of the window system
    int32_t character = 0;    // the character the key gives with the modifiers held, 0 when none
};

// Takes the next pending event of the window system; false when there is none.
bool PlatformPollEvent(PlatformEvent& event);

