// The graphics system on OpenGL: what the driver offers, told in the device's capability bits and
// format answers, and the device made on the main window's context.
#include "Platform/Gfx/GlDevice.h"
#include "Platform/Window/Window.h"

#include <algorithm>
#include <new>

namespace {

// Null means no maker was set, and GfxCreateAdapter then makes the OpenGL adapter.
GfxAdapterMaker gMaker = nullptr;

constexpr GLenum kGlMaxTextureMaxAnisotropy = 0x84FF;

// Every stage operation the programs draw, as capability bits.
uint32_t TextureOperationCaps()
{
    uint32_t caps = 0;
    for (uint32_t op = kGfxOpDisable; op <= kGfxOpLerp; ++op) {
        if (GlIsStageOperationSupported(op, false))
            caps |= 1u << (op - 1u);
    }
    return caps;
}

// Layouts outside this list give kGfxFormatUnknown, which GetDisplayMode passes on while still
// reporting success. Argb8888 is told as X8R8G8B8, so a desktop's alpha bits are not offered as
// usable.
int32_t FormatOfLayout(PlatformPixelLayout layout)
{
    switch (layout) {
    case PlatformPixelLayout::Rgb24:
        return kGfxFormatR8G8B8;
    case PlatformPixelLayout::Xrgb8888:
    case PlatformPixelLayout::Argb8888:
        return kGfxFormatX8R8G8B8;
    case PlatformPixelLayout::Rgb565:
        return kGfxFormatR5G6B5;
    case PlatformPixelLayout::Xrgb1555:
        return kGfxFormatX1R5G5B5;
    default:
        return kGfxFormatUnknown;
    }
}

bool IsDepthFormat(int32_t format)
{
    return GlDepthFormatOf(format) != 0;
}

} // namespace

// Shared by the format checks and CreateDevice. R8G8B8 is not in the list: the checks accept it
// separately as a display format, since a 24-bit desktop reports it, but no device can be made
// with it as its back buffer.
bool GlIsBackBufferFormat(int32_t format)
{
    switch (format) {
    case kGfxFormatA8R8G8B8:
    case kGfxFormatX8R8G8B8:
    case kGfxFormatR5G6B5:
    case kGfxFormatX1R5G5B5:
    case kGfxFormatA1R5G5B5:
        return true;
    default:
        return false;
    }
}

// Works in two steps: what holds without a driver is filled in first, then the limits read from
// the context. Without a context the function stops halfway, leaving the texture sizes and
// simultaneous textures at their cleared values and maxAnisotropy at 1.
void GlQueryCaps(GfxCaps& caps)
{
    caps = GfxCaps{};
    // Transforms and lighting run in the vertex programs; gamma goes through the present pass;
    // fog is drawn per vertex and per pixel; every compare function tests alpha.
    caps.devCaps = kGfxDevCapsHardwareTransformAndLight;
    caps.caps2 = kGfxCaps2FullScreenGamma;
    caps.rasterCaps = kGfxRasterFogVertex | kGfxRasterFogTable;
    caps.alphaCompareCaps = 0xFF;
    caps.textureOpCaps = TextureOperationCaps();
    caps.maxTextureBlendStages = kGfxMaxStages;
    caps.maxAnisotropy = 1;
    if (!GlHasContext())
        return;
    GLint size = 0;
    gGl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    caps.maxTextureWidth = size;
    caps.maxTextureHeight = size;
    GLint units = 0;
    gGl.GetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    // Drivers often have more image units than the device has stages, so the smaller number
    // counts. ValidateDevice refuses stages at or beyond this limit.
    caps.maxSimultaneousTextures = std::min<int32_t>(units, kGfxMaxStages);
    // Either extension name will do, as both use the same enum. The capability bit set here is
    // what GlDevice::Create reads to decide whether samplers may be given an anisotropy value.
    if (HasGlExtension("GL_EXT_texture_filter_anisotropic") || HasGlExtension("GL_ARB_texture_filter_anisotropic")) {
        GLfloat most = 1.0f;
        gGl.GetFloatv(kGlMaxTextureMaxAnisotropy, &most);
        caps.maxAnisotropy = int32_t(most);
        caps.rasterCaps |= kGfxRasterAnisotropy;
    }
    // The programmable shaders of the renderer are assembly for another shader model: none here.
    caps.vertexShaderVersion = 0;
    caps.pixelShaderVersion = 0;
    caps.maxPixelShaderValue = 0.0f;
}

GlAdapter::GlAdapter(bool ownsContext)
    : mOwnsContext(ownsContext)
{
}

// The context is released only when this adapter's making created it; one that existed before
// stays with whoever made it. The object deletes itself, so nothing may touch it afterwards.
void GlAdapter::Destroy()
{
    if (mOwnsContext)
        GlDestroyContext();
    delete this;
}

GfxResult GlAdapter::GetDeviceCaps(GfxCaps& caps)
{
    GlQueryCaps(caps);
    return kGfxOk;
}

// On failure mode is left untouched, so callers must look at the result before reading it.
GfxResult GlAdapter::GetDisplayMode(GfxDisplayMode& mode)
{
    PlatformDisplayMode desktop{};
    if (!PlatformGetDesktopMode(desktop))
        return kGfxNotAvailable;
    mode.width = desktop.width;
    mode.height = desktop.height;
    mode.refreshRate = desktop.refreshRate;
    mode.format = FormatOfLayout(desktop.layout);
    return kGfxOk;
}

// An unusable display format is an invalid call, while a texture format that cannot be had is
// merely not available. GlDevice::CreateTexture uses the same check with the back buffer's format,
// so both give the same verdict on a texture format.
GfxResult GlAdapter::CheckTextureFormat(int32_t displayFormat, int32_t textureFormat, uint32_t usage)
{
    // The frame is drawn off screen, so the display's format does not limit the textures.
    if (displayFormat != kGfxFormatR8G8B8 && !GlIsBackBufferFormat(displayFormat))
        return kGfxInvalidCall;
    const GlFormat format = GlFormatOf(textureFormat);
    if (format.internalFormat == 0)
        return kGfxNotAvailable;
    if (format.compressed) {
        // Compressed textures need the S3TC extension, and they cannot be drawn into, so the
        // render target usage rules them out even when the extension is there.
        if ((usage & kGfxUsageRenderTarget) || !(HasGlExtension("GL_EXT_texture_compression_s3tc")))
            return kGfxNotAvailable;
        return kGfxOk;
    }
    if ((usage & kGfxUsageRenderTarget) && textureFormat == kGfxFormatV8U8)
        return kGfxNotAvailable;
    return kGfxOk;
}

GfxResult GlAdapter::CheckDepthFormat(int32_t displayFormat, int32_t depthFormat)
{
    if (displayFormat != kGfxFormatR8G8B8 && !GlIsBackBufferFormat(displayFormat))
        return kGfxInvalidCall;
    return IsDepthFormat(depthFormat) ? kGfxOk : kGfxNotAvailable;
}

// The out pointer is cleared before the other checks, so every later failure leaves the caller
// with null. The context must exist already; GfxCreateGlAdapter sees to that.
GfxResult GlAdapter::CreateDevice(void*, uint32_t, GfxPresentParams& params, GfxDevice** device)
{
    if (!device)
        return kGfxInvalidCall;
    *device = nullptr;
    if (!GlHasContext() || !GlIsBackBufferFormat(params.backBufferFormat) || params.backBufferWidth <= 0 ||
        params.backBufferHeight <= 0 || (params.enableAutoDepthStencil && !IsDepthFormat(params.autoDepthStencilFormat)))
        return kGfxInvalidCall;
    GlDevice* made = new (std::nothrow) GlDevice(this, params);
    if (!made)
        return kGfxOutOfMemory;
    AddRef(); // the device keeps its adapter
    // The reference above has to be taken before this call. When Create fails, Release leads to
    // GlDevice::Destroy, which releases the adapter; without the earlier AddRef that would use up
    // the caller's own reference.
    if (!made->Create()) {
        made->Release();
        return kGfxNotAvailable;
    }
    *device = made;
    return kGfxOk;
}

// Remembers whether a context was there beforehand, which decides who owns it. If the adapter
// cannot be allocated, a context made here is released again, while an older one is left alone.
GfxAdapter* GfxCreateGlAdapter()
{
    const bool existed = GlHasContext();
    if (!existed && !GlCreateContext())
        return nullptr;
    GlAdapter* adapter = new (std::nothrow) GlAdapter(!existed);
    if (!adapter && !existed)
        GlDestroyContext();
    return adapter;
}

GfxAdapter* GfxCreateAdapter()
{
    return gMaker ? gMaker() : GfxCreateGlAdapter();
}

// Applies to later GfxCreateAdapter calls only; adapters already made are not changed. Passing
// null goes back to the OpenGL adapter.
void GfxSetAdapterMaker(GfxAdapterMaker maker)
{
    gMaker = maker;
}
