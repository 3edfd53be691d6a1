#pragma once
// The window system's keys as Windows virtual-key codes and PC scan codes (set 1), and the
// character a key gives on a US keyboard, as a Windows program sees them. Internal to the window layer.

#include <cstdint>

// The virtual key of an SDL key code and scan code; 0 for keys without one.
int32_t PlatformVirtualKeyOf(int32_t sdlKeycode, int32_t sdlScancode);
// The set-1 scan code of an SDL scan code (0 when none); `extended` tells the E0 prefix.
int32_t PlatformScanCodeOf(int32_t sdlScancode, bool& extended);
// The one character a virtual key gives with these SDL modifiers (Shift, Ctrl, Caps and Num
// Lock), 0 when it gives none.
int32_t PlatformCharacterOf(int32_t virtualKey, uint32_t sdlModifiers);
// The SDL scan code of a virtual key (the first physical key that gives it), 0 when none.
int32_t PlatformSdlScancodeOf(int32_t virtualKey);
