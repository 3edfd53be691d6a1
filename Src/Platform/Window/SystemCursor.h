#pragma once
// Pointer pictures drawn by the window system, and whether the pointer is shown.

#include <cstdint>

struct PlatformCursor;

// A pointer picture from 32-bit ARGB words (rows from the top) with its hot spot; null when the
// window system cannot make it (a headless driver has no pointer).
PlatformCursor* PlatformCreateCursor(const uint32_t* argb, int32_t width, int32_t height, int32_t hotX, int32_t hotY);
// The system's standard arrow.
PlatformCursor* PlatformCreateArrowCursor();
void PlatformSetCursor(PlatformCursor* cursor);
void PlatformFreeCursor(PlatformCursor* cursor);
void PlatformShowPointer(bool visible);
