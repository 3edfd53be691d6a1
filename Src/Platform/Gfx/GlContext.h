#pragma once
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
