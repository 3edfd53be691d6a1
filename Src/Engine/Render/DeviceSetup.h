#pragma once
// The choice of formats and presentation with which the render device is made: a function of what
// the adapter answers and of the display and settings, so that every path of the fallback chain
// can be followed without a device.

#include "Platform/Gfx/Gfx.h"

#include <cstdint>

struct DeviceSetupInput {
    int32_t fullscreen;
    // The display mode (World::GetDisplayMode): size, refresh and whether it can multisample.
    int32_t modeWidth, modeHeight, modeRefresh, modeMultisample;
    int32_t compressedTexturesOff; // the settings switch compressed textures off
    int32_t singleBackBuffer;      // the settings' single-back-buffer flag
    int32_t swapEffect;            // the World's choice (flip by default)
    int32_t antialiasing;          // World::IsAntialiasingOn
    void* window;
};

struct DeviceSetup {
    // 0: go on and make the device; -1: the adapter's display mode cannot be read; else the text
    // of the fatal error (128 desktop format, 3513 no format pair, 135 no depth format).
    int32_t result = 0;
    GfxCaps caps{};
    GfxDisplayMode desktop{};
    bool hardwareTransformAndLight = false;
    bool alphaTestGreaterEqual = false;
    bool dot3 = false;
    bool fullscreenGamma = false;
    bool compressedTextures = false;
    bool colour16 = false;
    bool depth16 = false;
    bool multisampling = false;
    bool dxt3Missing = false; // asked for and not there
    int32_t textureFormat = 0;
    // Settings the device's lacks switch off, or on.
    bool setSingleBackBuffer = false;
    bool clearVertexFog = false;
    bool clearFog = false;
    bool clearDot3 = false;
    GfxPresentParams params{};
    uint32_t behaviour = 0;
};

// Steps 2 and 4 to 12 of making the device: capabilities, back buffer, texture and depth formats
// with their fallbacks, and the presentation parameters.
DeviceSetup PlanDeviceSetup(GfxAdapter& adapter, const DeviceSetupInput& input);

// Desktop formats a window can be drawn on.
bool IsWindowedDesktopFormat(int32_t format);
