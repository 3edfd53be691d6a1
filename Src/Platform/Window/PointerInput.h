#pragma once
// The pointer beyond its events: capture, the relative (exclusive) pointer that stands in for a
// directly polled mouse, moving the pointer, and where it is.

#include <cstdint>

// Buttons of the relative pointer.
enum : uint32_t { kPointerLeft = 0x1, kPointerMiddle = 0x2, kPointerRight = 0x4 };

// Relative mode: the pointer is hidden and held in the window, and motion is counted rather than
// positioned. Switching it on or off starts the counts afresh. The counts are kept from the
// events whether or not the window system itself offers the mode (a headless driver does not).
void PlatformSetRelativePointer(bool on);
bool PlatformIsRelativePointer();
// The motion (pixels), wheel (kPlatformWheelNotch per notch) and buttons since the last call.
void PlatformTakeRelativePointer(int32_t& dx, int32_t& dy, int32_t& dz, uint32_t& buttons);

// Keeps pointer events coming while the pointer is outside the window (a button held).
void PlatformCapturePointer(bool on);
// Puts the pointer at a client position of the main window.
void PlatformWarpPointer(int32_t x, int32_t y);
// The pointer's position in client pixels of the main window (it may lie outside); false
// without a window.
bool PlatformGetPointerPosition(int32_t& x, int32_t& y);

// The buttons held (kPointer* bits), as the event pump has seen them.
uint32_t PlatformHeldPointerButtons();

// Fed by the event pump.
void PlatformNotePointerMotion(int32_t x, int32_t y, int32_t dx, int32_t dy);
void PlatformNotePointerWheel(int32_t delta);
void PlatformNotePointerButton(int32_t button, bool down);
// Forgets the pointer state of a window (counts, buttons held, relative mode, capture): a new
// window starts afresh.
void PlatformResetPointer();
