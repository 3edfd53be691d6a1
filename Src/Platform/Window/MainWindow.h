#pragma once
// The main window of the program on SDL2, with an OpenGL surface. Runs headless on SDL's
// offscreen driver. Only one main window exists at a time; it is made hidden and shown by the
// first presented frame.

#include <cstdint>

struct PlatformWindowDesc {
    const char* title;
    int32_t x, y;          // windowed: the client area's position on the screen
    int32_t width, height; // the client area, the display mode's size
    int32_t refreshRate;   // full screen: the mode's refresh rate, 0 for any
    bool fullscreen;       // full screen in the mode of that size, without decorations
};

bool PlatformWindowOpen(const PlatformWindowDesc& desc);
void PlatformWindowClose();
bool PlatformWindowIsOpen();
// True while the main window has the keyboard focus (is the foreground window); a headless
// window counts as in front.
bool PlatformWindowHasFocus();
// Gives the main window the keyboard focus.
void PlatformWindowTakeFocus();
void PlatformWindowShow();
// The window's icon from 32-bit ARGB words, rows from the top.
void PlatformWindowSetIcon(const uint32_t* argb, int32_t width, int32_t height);
// The client area's position on the screen.
void PlatformWindowGetPosition(int32_t& x, int32_t& y);
// The decoration's left and top sizes of a window (0 when the system does not say).
void PlatformWindowGetBorders(int32_t& left, int32_t& top);
// The window system's window, for the graphics layer.
void* PlatformWindowHandle();
