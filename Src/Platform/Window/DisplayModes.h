#pragma once
// The display modes of the primary display and its desktop mode.

#include <cstdint>

// How a mode's pixels are laid out.
enum class PlatformPixelLayout : int32_t {
    Other,    // anything the program does not draw in
    Rgb24,    // 24 bits, no padding
    Xrgb8888, // 32 bits, 8 unused
    Argb8888, // 32 bits with alpha
    Rgb565,   // 16 bits
    Xrgb1555, // 16 bits, 1 unused
};

struct PlatformDisplayMode {
    int32_t width;
    int32_t height;
    int32_t refreshRate;        // Hz, 0 when the system does not say
    PlatformPixelLayout layout;
    uint32_t systemFormat;      // the window system's own format number (for messages)
};

// The modes in the system's order; a headless driver, which has no screen to list, offers the
// usual sizes 512 x 384 .. 1600 x 1200 in 32 and 16 bits. The video service must run.
int32_t PlatformCountDisplayModes();
bool PlatformGetDisplayMode(int32_t index, PlatformDisplayMode& mode);
bool PlatformGetDesktopMode(PlatformDisplayMode& mode);

// Tests replace the system's list and desktop (null modes puts the system back).
void PlatformOverrideDisplayModes(const PlatformDisplayMode* modes, int32_t count,
                                  const PlatformDisplayMode* desktop);
