#pragma once
// The off-screen frame that every frame is drawn into, and its presented copy. Drawing goes to
// the frame (multisampled when asked); presenting copies it into the presented copy, which the
// read-back reads, and from there onto the main window. So headless runs and screenshots see the
// same picture as the window.

#include <cstdint>

// Makes the frame of the display mode's size with that many samples (0 or 1: none). Needs the
// context; false when the driver refuses.
bool GfxCreateFrame(int32_t width, int32_t height, int32_t samples);
void GfxDestroyFrame();
bool GfxHasFrame();
int32_t GfxFrameWidth();
int32_t GfxFrameHeight();
int32_t GfxFrameSamples();

// Fills the whole frame with a colour (32-bit ARGB).
void GfxClearFrame(uint32_t argb);
// Fills a rectangle of the frame, in pixels from the top left, with a colour (32-bit ARGB).
void GfxFillFrameRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb);
// Copies the finished frame into the presented copy and onto the main window, and shows it.
void GfxPresentFrame();

// For the read-back: binds the presented copy for reading; false when there is none.
bool GfxBindPresentedForReading();
