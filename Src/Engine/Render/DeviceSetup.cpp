/*
 * Chooses formats, depth buffer and presentation by questioning the adapter, and makes no device
 * itself. PlanDeviceSetup fills one DeviceSetup from top to bottom: the capabilities decide dot3,
 * dot3 gates the DXT3 query, the texture format follows from that, and the back buffer is then
 * moved until the adapter accepts the pair. The depth format comes after the pairing because it is
 * checked against the final back buffer format. A nonzero result returns early and leaves the
 * later fields at their defaults.
 */
#include "Engine/Render/DeviceSetup.h"

namespace {

bool Supports(GfxAdapter& adapter, int32_t display, int32_t texture)
{
    return adapter.CheckTextureFormat(display, texture, 0) == kGfxOk;
}

// The pairs (back buffer, texture) tried when no 32-bit back buffer takes the texture format.
constexpr int32_t kFallbackPairs[6][2] = {
    {kGfxFormatR5G6B5, kGfxFormatA4R4G4B4},   {kGfxFormatX1R5G5B5, kGfxFormatA4R4G4B4},
    {kGfxFormatA4R4G4B4, kGfxFormatA4R4G4B4}, {kGfxFormatR5G6B5, kGfxFormatA1R5G5B5},
    {kGfxFormatX1R5G5B5, kGfxFormatA1R5G5B5}, {kGfxFormatA4R4G4B4, kGfxFormatA1R5G5B5},
};

} // namespace

// Both tests lean on the numeric order of the format constants, ends included, so renumbering them
// would change which desktops pass.
bool IsWindowedDesktopFormat(int32_t format)
{
    return (format >= kGfxFormatR8G8B8 && format <= kGfxFormatA4R4G4B4) ||
           (format >= kGfxFormatA8R3G3B2 && format <= kGfxFormatA2B10G10R10);
}

DeviceSetup PlanDeviceSetup(GfxAdapter& adapter, const DeviceSetupInput& input)
{
    DeviceSetup setup;
    const bool fullscreen = input.fullscreen != 0;
    adapter.GetDeviceCaps(setup.caps);
    if (adapter.GetDisplayMode(setup.desktop) != kGfxOk) {
        setup.result = -1;
        return setup;
    }
    // Only a window is tied to the desktop's format, because its back buffer copies it below. Full
    // screen names its own format and skips the check.
    if (!fullscreen && !IsWindowedDesktopFormat(setup.desktop.format)) {
        setup.result = 128;
        return setup;
    }
    const GfxCaps& caps = setup.caps;

    setup.hardwareTransformAndLight = (caps.devCaps & kGfxDevCapsHardwareTransformAndLight) != 0;
    // Lacking hardware transform also asks for a single back buffer, which further down cuts a
    // full-screen flip chain from 2 buffers to 1.
    if (!setup.hardwareTransformAndLight)
        setup.setSingleBackBuffer = true;
    setup.alphaTestGreaterEqual = (caps.alphaCompareCaps & kGfxCompareCapGreaterEqual) != 0;
    // Without vertex fog but with table fog, only the vertex fog setting is cleared; with neither,
    // fog as a whole goes.
    if (!(caps.rasterCaps & kGfxRasterFogVertex)) {
        if (caps.rasterCaps & kGfxRasterFogTable)
            setup.clearVertexFog = true;
        else
            setup.clearFog = true;
    }
    setup.dot3 = (caps.textureOpCaps & kGfxTextureOpDotProduct3) != 0;
    setup.clearDot3 = !setup.dot3;
    setup.fullscreenGamma = (caps.caps2 & kGfxCaps2FullScreenGamma) != 0;

    // A window's back buffer takes the desktop's format at the window's own size: a back buffer of
    // the desktop's size would be squeezed into the window, out of shape unless the two agree.
    GfxPresentParams& p = setup.params;
    p.backBufferWidth = input.modeWidth;
    p.backBufferHeight = input.modeHeight;
    p.backBufferFormat = fullscreen ? kGfxFormatX8R8G8B8 : setup.desktop.format;

    bool dxt3 = false;
    // DXT3 is asked about only when dot3 exists, so on a device without dot3 compressed textures
    // are off but dxt3Missing stays false.
    if (setup.dot3)
        dxt3 = Supports(adapter, p.backBufferFormat, kGfxFormatDxt3);
    if (!dxt3 || input.compressedTexturesOff || !setup.dot3) {
        setup.compressedTextures = false;
        setup.dxt3Missing = setup.dot3 && !dxt3;
        setup.colour16 = true;
        setup.textureFormat = kGfxFormatA4R4G4B4;
    } else {
        setup.compressedTextures = true;
        setup.textureFormat = kGfxFormatA8R8G8B8;
    }

    if (!Supports(adapter, p.backBufferFormat, setup.textureFormat)) {
        if (Supports(adapter, kGfxFormatA8R8G8B8, setup.textureFormat)) {
            p.backBufferFormat = kGfxFormatA8R8G8B8;
        } else if (Supports(adapter, kGfxFormatR8G8B8, setup.textureFormat)) {
            p.backBufferFormat = kGfxFormatR8G8B8;
        } else {
            setup.colour16 = true;
            bool found = false;
            // The first accepted pair wins, so the table's order is the order of preference: the
            // A4R4G4B4 textures are tried on all three back buffers before A1R5G5B5.
            for (const auto& pair : kFallbackPairs) {
                if (Supports(adapter, pair[0], pair[1])) {
                    p.backBufferFormat = pair[0];
                    setup.textureFormat = pair[1];
                    found = true;
                    break;
                }
            }
            if (!found) {
                setup.result = 3513;
                return setup;
            }
        }
    }

    p.enableAutoDepthStencil = 1;
    p.autoDepthStencilFormat = kGfxFormatD24X8;
    if (adapter.CheckDepthFormat(p.backBufferFormat, kGfxFormatD24X8) != kGfxOk) {
        if (adapter.CheckDepthFormat(p.backBufferFormat, kGfxFormatD16) != kGfxOk) {
            setup.result = 135;
            return setup;
        }
        p.autoDepthStencilFormat = kGfxFormatD16;
        setup.depth16 = true;
    }

    p.swapEffect = kGfxSwapDiscard;
    p.windowed = 1;
    p.backBufferCount = 1;
    p.deviceWindow = input.window;
    if (fullscreen) {
        const bool singleBackBuffer = input.singleBackBuffer || setup.setSingleBackBuffer;
        p.windowed = 0;
        p.fullScreenRefreshRate = input.modeRefresh;
        p.presentationInterval = kGfxPresentIntervalImmediate;
        p.swapEffect = input.swapEffect;
        // Two back buffers need the flip effect and no request for a single one, from either the
        // settings or the capability check above.
        p.backBufferCount = input.swapEffect == kGfxSwapFlip && !singleBackBuffer ? 2 : 1;
        // Multisampling overrides the choice just made: a flip chain of 2 buffers ends as discard
        // with 1.
        if (input.modeMultisample && input.antialiasing) {
            setup.multisampling = true;
            p.multisampleType = kGfxMultisample2;
            p.swapEffect = kGfxSwapDiscard;
            p.backBufferCount = 1;
        }
    }
    setup.behaviour = setup.hardwareTransformAndLight ? kGfxHardwareVertexProcessing : kGfxSoftwareVertexProcessing;
    return setup;
}
