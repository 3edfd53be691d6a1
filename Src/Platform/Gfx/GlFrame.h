#pragma once
// The graphics layer's own: the OpenGL context of the main window and the off-screen frame that
// the device draws into, with the pass that presents it through the gamma ramp.

#include "Platform/Gfx/Gfx.h"
#include "Platform/Gfx/GlFunctions.h"

#include <cstdint>

// ---- GlContext
// One OpenGL 3.3 core context on the main window. Every GPU object belongs to it, so a new main
// window (a display change) means a new context and every object made again.

// Makes the context on the main window and loads the functions; false when the window system or
// the driver refuses (no window, no OpenGL 3.3). True at once when it exists.
bool GlCreateContext();
// Releases the context (the frame first).
void GlDestroyContext();
bool GlHasContext();
// The most samples a frame buffer may have.
int32_t GlMaxSamples();
// Waits for the display's refresh when presenting (1) or not (0).
void GlSetSwapInterval(int32_t interval);
// After a present: waits out the rest of one refresh period since the previous present, so that a
// display without vertical sync gets no more frames than its refresh rate; off with interval 0.
void GlPaceFrame();
void GlSetFramePacing(bool on);

// Code outside the device that changes OpenGL state (the frame's fills and the present pass)
// counts it here, so the device knows to set its own state again.
extern uint32_t gGlStateChanges;

// ---- Frame
// The back buffer: a colour buffer of the frame's format (multisampled when asked) with a depth
// buffer of its own, drawn with rows from the top (OpenGL's row 0 is the picture's top row), and
// the presented copy with rows the OpenGL way, which the read-back and the window take.

// Makes the frame with that many samples (0 or 1: none); depth format 0 makes none. Needs the
// context; false when the driver refuses the formats or the size.
bool GlCreateFrame(int32_t width, int32_t height, int32_t samples, int32_t colourFormat, int32_t depthFormat);
void GlDestroyFrame();
// The frame buffer object of the back buffer with its depth buffer.
GLuint GlFrameTarget();
// The back buffer's colour and depth buffers, for targets that combine them with other surfaces.
GLuint GlFrameColourBuffer();
GLuint GlFrameDepthBuffer();
int32_t GlFrameColourFormat();
int32_t GlFrameDepthFormat();
// The frame's objects for the present pass (all 0 without a frame).
struct GlFrameObjects {
    GLuint drawBuffer, resolveBuffer, resolveTexture, shownBuffer;
    int32_t width, height;
};
GlFrameObjects GlFrameObjectsOf();
// Copies the frame through the ramps into the presented copy and shows it in the main window.
void GlPresentFrame(const GfxGammaRamp& ramp);
// The present pass's program and ramp texture, made and released with the frame.
bool GlCreatePresentPass();
void GlDestroyPresentPass();
// For the read-back: binds the presented copy for reading; false when there is none.
bool GlBindPresentedForReading();

// ---- Formats
// How a format of the device is held by OpenGL.
struct GlFormat {
    GLenum internalFormat; // 0: OpenGL cannot hold it
    GLenum format;
    GLenum type;
    bool compressed;
    bool opaque;           // the alpha channel reads as 1
};
GlFormat GlFormatOf(int32_t format);
// Internal format of a depth format; 0 for formats that are not depth formats.
GLenum GlDepthFormatOf(int32_t format);
// Bytes of a whole level of that size in that format.
uint32_t GlLevelBytes(int32_t format, int32_t width, int32_t height);
