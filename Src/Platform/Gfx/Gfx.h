#pragma once
// The graphics layer: the OpenGL 3.3 core context of the main window, the off-screen frame every
// frame is drawn into, presenting and reading the presented frame back. Implemented on OpenGL through
// SDL2 (Mesa's llvmpipe headless); nothing above this folder includes GL.

#include <cstdint>

// ---- GlContext
// The OpenGL 3.3 core context of the main window. Every GPU resource belongs to it, so a new main
// window (a display change) means a new context and every resource made again.

// Makes the context on the main window and loads the functions; false when the window system or
// the driver refuses (no window, no OpenGL 3.3).
bool GfxCreateContext();
// Releases the context (the frame buffers first).
void GfxDestroyContext();
bool GfxHasContext();
// The most samples a frame buffer may have (at least 4 under OpenGL 3.3).
int GfxMaxSamples();

// ---- FrameBuffer
// The off-screen frame that every frame is drawn into, and its presented copy. Drawing goes to
// the frame (multisampled when asked); presenting copies it into the presented copy, which the
// read-back reads, and from there onto the main window. So headless runs and screenshots see the
// same picture as the window.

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

// ---- FrameReadback
// Reading the presented frame back (screenshots).

// Copies the presented frame (GfxFrameWidth x GfxFrameHeight pixels) as 32-bit ARGB words, rows
// from the top, into `destination` at column x, row y, with `rowStep` words from one row to the
// next. False when there is no frame; the destination must hold the whole copy.
bool GfxReadPresentedFrame(uint32_t* destination, int32_t x, int32_t y, int32_t rowStep);
