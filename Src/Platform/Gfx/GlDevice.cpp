// The OpenGL device: its states as the renderer sets them, the frame it draws into, clearing and
// presenting, and its objects' creation. Drawing is in GlDeviceDraw.cpp.
#include "Platform/Gfx/GlDevice.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr GLenum kGlTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kGlAvailableVideoMemoryNvx = 0x9049; // kilobytes
constexpr GLenum kGlTextureFreeMemoryAti = 0x87FC;    // kilobytes, four values

// Render and stage states are stored as 32-bit integers, so float states travel as their bit
// pattern: 1.0f is kept as 0x3F800000, not as 1. The copy through memcpy avoids breaking the
// aliasing rules.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

GfxMatrix Identity()
{
    GfxMatrix m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

// Wrap and any unknown address mode both end as GL_REPEAT.
GLint WrapOf(uint32_t address)
{
    switch (address) {
    case kGfxAddressMirror:
        return GL_MIRRORED_REPEAT;
    case kGfxAddressClamp:
        return GL_CLAMP_TO_EDGE;
    case kGfxAddressBorder:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

// The device keeps the filter within a level and the filter between levels as two states, while
// OpenGL wants one value for both. Linear with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST;
// linear with no mip filter gives GL_LINEAR, which reads the base level only. Anisotropic counts
// as linear here, and its strength is set separately in UpdateSampler.
GLint MinFilterOf(uint32_t minFilter, uint32_t mipFilter)
{
    const bool linear = minFilter == kGfxFilterLinear || minFilter == kGfxFilterAnisotropic;
    switch (mipFilter) {
    case kGfxFilterPoint:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case kGfxFilterLinear:
    case kGfxFilterAnisotropic:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default:
        return linear ? GL_LINEAR : GL_NEAREST;
    }
}

} // namespace

// Only memory is filled here, with no OpenGL call. Create does the part that can fail, and must
// succeed before the device is used.
GlDevice::GlDevice(GlAdapter* adapter, const GfxPresentParams& params)
    : mAdapter(adapter)
    , mParams(params)
{
    ResetStates();
}

// Writes the starting states straight into the arrays, past the setters, so nothing is marked
// dirty and no sampler is updated. Create sends the sampler states to OpenGL afterwards.
void GlDevice::ResetStates()
{
    auto rs = [this](GfxRenderState state, uint32_t value) { mRenderStates[int32_t(state)] = value; };
    // Depth testing starts on only when the device was asked to make its own depth buffer.
    rs(GfxRenderState::DepthEnable, mParams.enableAutoDepthStencil ? 1u : 0u);
    rs(GfxRenderState::FillMode, kGfxFillSolid);
    rs(GfxRenderState::ShadeMode, kGfxShadeGouraud);
    rs(GfxRenderState::DepthWriteEnable, 1);
    rs(GfxRenderState::AlphaTestEnable, 0);
    rs(GfxRenderState::SrcBlend, kGfxBlendOne);
    rs(GfxRenderState::DestBlend, kGfxBlendZero);
    rs(GfxRenderState::CullMode, kGfxCullCounterClockwise);
    rs(GfxRenderState::DepthFunc, kGfxCompareLessEqual);
    rs(GfxRenderState::AlphaRef, 0);
    rs(GfxRenderState::AlphaFunc, kGfxCompareAlways);
    rs(GfxRenderState::DitherEnable, 0);
    rs(GfxRenderState::AlphaBlendEnable, 0);
    rs(GfxRenderState::FogEnable, 0);
    rs(GfxRenderState::SpecularEnable, 0);
    rs(GfxRenderState::FogColour, 0);
    rs(GfxRenderState::FogTableMode, kGfxFogNone);
    rs(GfxRenderState::FogStart, FloatBits(0.0f));
    rs(GfxRenderState::FogEnd, FloatBits(1.0f));
    rs(GfxRenderState::FogDensity, FloatBits(1.0f));
    rs(GfxRenderState::RangeFogEnable, 0);
    rs(GfxRenderState::TextureFactor, 0xFFFFFFFFu);
    rs(GfxRenderState::Lighting, 1);
    rs(GfxRenderState::Ambient, 0);
    rs(GfxRenderState::FogVertexMode, kGfxFogNone);
    rs(GfxRenderState::ColourVertex, 1);
    rs(GfxRenderState::LocalViewer, 1);
    rs(GfxRenderState::NormalizeNormals, 0);
    rs(GfxRenderState::PointSize, FloatBits(1.0f));
    rs(GfxRenderState::PointScaleA, FloatBits(1.0f));
    rs(GfxRenderState::MultisampleAntialias, 1);
    rs(GfxRenderState::ColourWriteEnable, 0xF);
    rs(GfxRenderState::BlendOp, kGfxBlendOpAdd);
    for (int32_t stage = 0; stage < kGfxMaxStages; ++stage) {
        uint32_t* s = mStageStates[stage];
        // Stage 0 starts by multiplying the texture with the current colour and the later stages
        // start disabled, so a fresh device draws with a single stage.
        s[int32_t(GfxStageState::ColourOp)] = stage == 0 ? kGfxOpModulate : kGfxOpDisable;
        s[int32_t(GfxStageState::ColourArg1)] = kGfxArgTexture;
        s[int32_t(GfxStageState::ColourArg2)] = kGfxArgCurrent;
        s[int32_t(GfxStageState::AlphaOp)] = stage == 0 ? kGfxOpSelectArg1 : kGfxOpDisable;
        s[int32_t(GfxStageState::AlphaArg1)] = kGfxArgTexture;
        s[int32_t(GfxStageState::AlphaArg2)] = kGfxArgCurrent;
        s[int32_t(GfxStageState::ColourArg0)] = kGfxArgCurrent;
        s[int32_t(GfxStageState::AlphaArg0)] = kGfxArgCurrent;
        // Each stage starts with the texture coordinate set of its own number.
        s[int32_t(GfxStageState::TexCoordIndex)] = uint32_t(stage);
        s[int32_t(GfxStageState::TextureTransformFlags)] = kGfxTexTransformOff;
        s[int32_t(GfxStageState::AddressU)] = kGfxAddressWrap;
        s[int32_t(GfxStageState::AddressV)] = kGfxAddressWrap;
        s[int32_t(GfxStageState::BorderColour)] = 0;
        s[int32_t(GfxStageState::MagFilter)] = kGfxFilterPoint;
        s[int32_t(GfxStageState::MinFilter)] = kGfxFilterPoint;
        s[int32_t(GfxStageState::MipFilter)] = kGfxFilterNone;
        s[int32_t(GfxStageState::MipMapLodBias)] = FloatBits(0.0f);
        s[int32_t(GfxStageState::MaxAnisotropy)] = 1;
    }
    for (GfxMatrix& m : mTransforms)
        m = Identity();
    mViewport = {0, 0, uint32_t(mParams.backBufferWidth), uint32_t(mParams.backBufferHeight), 0.0f, 1.0f};
    // The starting ramp changes nothing: multiplying by 257 spreads 0..255 evenly over the full 16
    // bits, so 128 becomes 32896 and 255 becomes 65535.
    for (int32_t i = 0; i < 256; ++i)
        mRamp.red[i] = mRamp.green[i] = mRamp.blue[i] = uint16_t(i * 257);
    // The setters count a group up whenever one of its values changes. Starting at one keeps zero
    // free as a count that no group has after a reset.
    for (uint32_t& count : mGroupCounts)
        count = 1;
}

// Builds everything that lives in OpenGL, with the frame first because the surfaces and the target
// refer to it. A false result may leave some objects made; the caller then releases the device,
// and Destroy clears up what exists.
bool GlDevice::Create()
{
    // Multisample types below 2 mean no multisampling and become 0 samples.
    const int32_t samples = mParams.multisampleType >= 2 ? mParams.multisampleType : 0;
    const int32_t depth = mParams.enableAutoDepthStencil ? mParams.autoDepthStencilFormat : 0;
    if (!GlCreateFrame(mParams.backBufferWidth, mParams.backBufferHeight, samples, mParams.backBufferFormat, depth))
        return false;
    // The capabilities must be known before the sampler loop below, as UpdateSampler reads both
    // mAnisotropic and mCaps.maxAnisotropy.
    GlQueryCaps(mCaps);
    mAnisotropic = (mCaps.rasterCaps & kGfxRasterAnisotropy) != 0;
    mTextureMemoryKnownNvx = HasGlExtension("GL_NVX_gpu_memory_info");
    mTextureMemoryKnownAti = HasGlExtension("GL_ATI_meminfo");

    mBackBuffer = new GlSurface(GlSurface::Kind::BackBuffer, this, mParams.backBufferWidth, mParams.backBufferHeight,
                                mParams.backBufferFormat);
    if (depth)
        mAutoDepth = new GlSurface(GlSurface::Kind::AutoDepth, this, mParams.backBufferWidth, mParams.backBufferHeight,
                                   depth);
    // The device starts on its own back buffer and depth buffer. mDepthTarget stays null when no
    // automatic depth buffer was asked for, and Clear then skips depth and stencil.
    mColourTarget = mBackBuffer;
    mDepthTarget = mAutoDepth;
    mTargetFramebuffer = GlFrameTarget();

    gGl.GenSamplers(kGfxMaxStages, mSamplers);
    for (int32_t stage = 0; stage < kGfxMaxStages; ++stage) {
        // MipFilter and MaxAnisotropy are not listed because UpdateSampler sets all filter states
        // together when it is given any one of them.
        for (GfxStageState state : {GfxStageState::AddressU, GfxStageState::AddressV, GfxStageState::BorderColour,
                                    GfxStageState::MagFilter, GfxStageState::MinFilter, GfxStageState::MipMapLodBias})
            UpdateSampler(stage, state);
    }
    const uint32_t white = 0xFFFFFFFFu;
    // A single white texel. Multiplying by it leaves a colour as it was.
    gGl.GenTextures(1, &mWhite);
    gGl.ActiveTexture(GL_TEXTURE0);
    gGl.BindTexture(GL_TEXTURE_2D, mWhite);
    gGl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    // OpenGL expects a full mip chain by default when the minifying filter uses mip levels.
    // Limiting the texture to level 0 keeps it complete with just this one image.
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gGl.BindTexture(GL_TEXTURE_2D, 0);
    // A core profile context cannot draw without a vertex array object bound, so the device has
    // one of its own.
    gGl.GenVertexArrays(1, &mVertexArray);
    // Flat shading takes the first vertex's colours; points take their size from the programs.
    gGl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    gGl.Enable(GL_PROGRAM_POINT_SIZE);
    gGl.FrontFace(GL_CCW);
    GlSetSwapInterval(mParams.presentationInterval == kGfxPresentIntervalImmediate ? 0 : 1);
    // The calls above went to OpenGL directly, so whatever the mirror holds is dropped. Taking
    // over the change count right after keeps the first CheckOutsideChanges from dropping it again
    // for changes that came before.
    InvalidateMirror();
    mSeenOutsideChanges = gGlStateChanges;
    return mVertexArray != 0 && mWhite != 0;
}

// Runs in a fixed order: OpenGL objects, then the frame, then the surfaces, then the device
// itself, and the adapter last. It also has to cope with a device whose Create stopped partway, so
// names that are still zero are skipped.
void GlDevice::Destroy()
{
    if (GlHasContext()) {
        for (auto& entry : mPrograms) {
            if (entry.second.name)
                gGl.DeleteProgram(entry.second.name);
        }
        for (const TargetPair& pair : mTargets)
            gGl.DeleteFramebuffers(1, &pair.framebuffer);
        // The samplers are generated in one call, so the first name tells whether the whole array
        // exists.
        if (mSamplers[0])
            gGl.DeleteSamplers(kGfxMaxStages, mSamplers);
        if (mWhite)
            gGl.DeleteTextures(1, &mWhite);
        if (mVertexArray)
            gGl.DeleteVertexArrays(1, &mVertexArray);
        // OpenGL puts off deleting a program that is still in use until it is no longer current,
        // so unbinding here lets the last one go.
        gGl.UseProgram(0);
        gGl.BindVertexArray(0);
    }
    GlDestroyFrame();
    delete mBackBuffer;
    delete mAutoDepth;
    // The pointer is copied out because members cannot be read after the delete. The adapter goes
    // last since its release may destroy the context, which the deletions above still need.
    GlAdapter* adapter = mAdapter;
    delete this;
    adapter->Release();
}

// The mirror remembers what the device last set in OpenGL, so that equal settings need not be sent
// again. It has to be dropped whenever other code may have changed those settings, or a needed
// call could be left out.
void GlDevice::InvalidateMirror()
{
    mMirror = Mirror{};
}

// Code that changes OpenGL state behind the device's back counts up gGlStateChanges. Comparing for
// a difference rather than for a larger number keeps this right when the counter wraps round. It
// must run before anything relies on the mirror, as Clear and SetRenderTarget do.
void GlDevice::CheckOutsideChanges()
{
    if (mSeenOutsideChanges != gGlStateChanges) {
        mSeenOutsideChanges = gGlStateChanges;
        InvalidateMirror();
    }
}

GfxResult GlDevice::TestCooperativeLevel()
{
    // An OpenGL context is not taken away; without one the device must be made again.
    return GlHasContext() && GfxHasFrame() ? kGfxOk : kGfxDeviceNotReset;
}

void GlDevice::GetCaps(GfxCaps& caps)
{
    caps = mCaps;
}

// Asks whichever vendor extension Create found, and returns 0 when there is neither, which means
// unknown rather than full.
uint32_t GlDevice::GetAvailableTextureMem()
{
    // The ATI query writes four values, so the array needs room for all of them even though only
    // the first is used.
    GLint kilobytes[4] = {};
    if (mTextureMemoryKnownNvx)
        gGl.GetIntegerv(kGlAvailableVideoMemoryNvx, kilobytes);
    else if (mTextureMemoryKnownAti)
        gGl.GetIntegerv(kGlTextureFreeMemoryAti, kilobytes);
    else
        return 0;
    // The product is made in 64 bits and then capped, as the result has only 32. With 8388608
    // kilobytes free the product is 8589934592 bytes, and the answer is 0xFFFFFFFF instead of a
    // wrapped 0.
    const uint64_t bytes = uint64_t(std::max(kilobytes[0], 0)) * 1024u;
    return uint32_t(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

// Scenes do not nest: a second BeginScene without an EndScene fails and leaves the first one open.
GfxResult GlDevice::BeginScene()
{
    if (mInScene)
        return kGfxInvalidCall;
    mInScene = true;
    return kGfxOk;
}

GfxResult GlDevice::EndScene()
{
    if (!mInScene)
        return kGfxInvalidCall;
    mInScene = false;
    return kGfxOk;
}

// Refused inside a scene, so EndScene must come first. The gamma ramp is handed over with each
// frame, which is why SetGammaRamp only has to store it.
GfxResult GlDevice::Present()
{
    if (mInScene)
        return kGfxInvalidCall;
    GlPresentFrame(mRamp);
    return kGfxOk;
}

// Collects the buffers to clear in one mask, then clears each rectangle through the scissor.
// Asking for depth or stencil when the target has none is not an error; that part is left out.
GfxResult GlDevice::Clear(int32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t argb, float depth,
                          uint32_t stencil)
{
    if (rectCount < 0 || (rectCount > 0 && !rects))
        return kGfxInvalidCall;
    CheckOutsideChanges();
    // The target is bound only now, since SetRenderTarget just records which framebuffer to use.
    BindTarget();
    GLbitfield bits = 0;
    if (flags & kGfxClearTarget) {
        bits |= GL_COLOR_BUFFER_BIT;
        // OpenGL applies the colour write mask to clears as well, so it is opened first. The
        // mirror is told, so that a later draw can see the mask differs from its own
        // ColourWriteEnable state.
        gGl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mMirror.colourMask = 0xF;
        // The colour comes as 0xAARRGGBB: 0x80FF0000 gives red 1.0, green 0, blue 0 and alpha 128
        // / 255, about 0.502.
        gGl.ClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                       float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
    }
    if ((flags & kGfxClearDepth) && mDepthTarget) {
        bits |= GL_DEPTH_BUFFER_BIT;
        // A depth clear has no effect while depth writes are off, so they are switched on here and
        // the mirror follows.
        gGl.DepthMask(GL_TRUE);
        mMirror.depthMask = true;
        gGl.ClearDepth(std::clamp(depth, 0.0f, 1.0f));
    }
    if ((flags & kGfxClearStencil) && mDepthTarget && mDepthTarget->GetFormat() == kGfxFormatD24S8) {
        bits |= GL_STENCIL_BUFFER_BIT;
        gGl.ClearStencil(GLint(stencil));
    }
    if (bits == 0)
        return kGfxOk;
    // Only the viewport is cleared, and of it only the rectangles when some are given.
    const GfxRect whole = {int32_t(mViewport.x), int32_t(mViewport.y), int32_t(mViewport.x + mViewport.width),
                           int32_t(mViewport.y + mViewport.height)};
    gGl.Enable(GL_SCISSOR_TEST);
    const int32_t count = rectCount > 0 ? rectCount : 1;
    for (int32_t i = 0; i < count; ++i) {
        const GfxRect r = rectCount > 0 ? rects[i] : whole;
        // Each rectangle is cut to the viewport. With a viewport from 100 to 300, a rectangle from
        // 50 to 150 clears only 100 to 150, and one that lies wholly outside is skipped by the
        // test below.
        const int32_t left = std::max(r.left, whole.left);
        const int32_t top = std::max(r.top, whole.top);
        const int32_t right = std::min(r.right, whole.right);
        const int32_t bottom = std::min(r.bottom, whole.bottom);
        if (right <= left || bottom <= top)
            continue;
        gGl.Scissor(left, top, right - left, bottom - top); // the target's rows run from the top
        gGl.Clear(bits);
    }
    // Left on, the scissor would cut off later draws at the last rectangle.
    gGl.Disable(GL_SCISSOR_TEST);
    return kGfxOk;
}

// Sorts a changed state by what it affects. Switches and modes mark the key dirty, while plain
// values only count up their group; AlphaFunc is of the first kind and AlphaRef of the second. A
// new render state that belongs to neither kind falls through to the default.
void GlDevice::MarkStates(GfxRenderState state)
{
    switch (state) {
    case GfxRenderState::Lighting:
    case GfxRenderState::SpecularEnable:
    case GfxRenderState::LocalViewer:
    case GfxRenderState::ColourVertex:
    case GfxRenderState::NormalizeNormals:
    case GfxRenderState::FogEnable:
    case GfxRenderState::FogTableMode:
    case GfxRenderState::FogVertexMode:
    case GfxRenderState::RangeFogEnable:
    case GfxRenderState::AlphaTestEnable:
    case GfxRenderState::AlphaFunc:
    case GfxRenderState::ShadeMode:
        mKeyDirty = true;
        break;
    case GfxRenderState::FogColour:
    case GfxRenderState::FogStart:
    case GfxRenderState::FogEnd:
    case GfxRenderState::FogDensity:
        ++mGroupCounts[kGlGroupFog];
        break;
    case GfxRenderState::Ambient:
        ++mGroupCounts[kGlGroupLighting];
        break;
    case GfxRenderState::TextureFactor:
    case GfxRenderState::AlphaRef:
    case GfxRenderState::PointSize:
        ++mGroupCounts[kGlGroupFactors];
        break;
    default:
        break; // fixed OpenGL states, set before the next draw
    }
}

GfxResult GlDevice::SetRenderState(GfxRenderState state, uint32_t value)
{
    const int32_t index = int32_t(state);
    if (index < 0 || index >= int32_t(GfxRenderState::Count))
        return kGfxInvalidCall;
    // Setting the same value again leaves the key and the group counts alone, so repeated calls
    // cost no further work. Float states are compared by their bits.
    if (mRenderStates[index] == value)
        return kGfxOk;
    mRenderStates[index] = value;
    MarkStates(state);
    return kGfxOk;
}

GfxResult GlDevice::GetRenderState(GfxRenderState state, uint32_t& value)
{
    const int32_t index = int32_t(state);
    if (index < 0 || index >= int32_t(GfxRenderState::Count))
        return kGfxInvalidCall;
    value = mRenderStates[index];
    return kGfxOk;
}

// Sends one stage state from mStageStates to the stage's sampler object, so the array must be
// written before the call. States that do not belong to a sampler are ignored.
void GlDevice::UpdateSampler(int32_t stage, GfxStageState state)
{
    const GLuint sampler = mSamplers[stage];
    const uint32_t* s = mStageStates[stage];
    switch (state) {
    case GfxStageState::AddressU:
        gGl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, WrapOf(s[int32_t(state)]));
        break;
    case GfxStageState::AddressV:
        gGl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, WrapOf(s[int32_t(state)]));
        break;
    case GfxStageState::BorderColour: {
        const uint32_t argb = s[int32_t(state)];
        const float colour[4] = {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                                 float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f};
        gGl.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, colour);
        break;
    }
    // These four states depend on each other, so a change to any one sets both filters and the
    // anisotropy again from the stored values.
    case GfxStageState::MagFilter:
    case GfxStageState::MinFilter:
    case GfxStageState::MipFilter:
    case GfxStageState::MaxAnisotropy: {
        const uint32_t mag = s[int32_t(GfxStageState::MagFilter)];
        const uint32_t min = s[int32_t(GfxStageState::MinFilter)];
        gGl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag == kGfxFilterPoint ? GL_NEAREST : GL_LINEAR);
        gGl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                              MinFilterOf(min, s[int32_t(GfxStageState::MipFilter)]));
        if (mAnisotropic) {
            const bool anisotropic = mag == kGfxFilterAnisotropic || min == kGfxFilterAnisotropic;
            const uint32_t most = uint32_t(std::max(mCaps.maxAnisotropy, 1));
            // The wish is held between 1 and the driver's limit: asking for 16 where the limit is
            // 8 gives 8, and asking for 0 gives 1. When neither filter is anisotropic, 1.0 is
            // sent, which turns off what an earlier setting left behind.
            const uint32_t asked = std::clamp<uint32_t>(s[int32_t(GfxStageState::MaxAnisotropy)], 1, most);
            gGl.SamplerParameterf(sampler, kGlTextureMaxAnisotropy, anisotropic ? float(asked) : 1.0f);
        }
        break;
    }
    case GfxStageState::MipMapLodBias:
        gGl.SamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, BitsFloat(s[int32_t(state)]));
        break;
    default:
        break;
    }
}

// Combining states only mark the key dirty and wait for the draw, whereas sampler states go to
// OpenGL at once through UpdateSampler. An unchanged value does neither.
GfxResult GlDevice::SetTextureStageState(int32_t stage, GfxStageState state, uint32_t value)
{
    const int32_t index = int32_t(state);
    if (stage < 0 || stage >= kGfxMaxStages || index < 0 || index >= int32_t(GfxStageState::Count))
        return kGfxInvalidCall;
    if (mStageStates[stage][index] == value)
        return kGfxOk;
    mStageStates[stage][index] = value;
    switch (state) {
    case GfxStageState::ColourOp:
    case GfxStageState::ColourArg1:
    case GfxStageState::ColourArg2:
    case GfxStageState::AlphaOp:
    case GfxStageState::AlphaArg1:
    case GfxStageState::AlphaArg2:
    case GfxStageState::ColourArg0:
    case GfxStageState::AlphaArg0:
    case GfxStageState::TexCoordIndex:
    case GfxStageState::TextureTransformFlags:
        mKeyDirty = true;
        break;
    default:
        UpdateSampler(stage, state);
        break;
    }
    return kGfxOk;
}

GfxResult GlDevice::GetTextureStageState(int32_t stage, GfxStageState state, uint32_t& value)
{
    const int32_t index = int32_t(state);
    if (stage < 0 || stage >= kGfxMaxStages || index < 0 || index >= int32_t(GfxStageState::Count))
        return kGfxInvalidCall;
    value = mStageStates[stage][index];
    return kGfxOk;
}

// Only the pointer is kept and no reference is taken. ForgetTexture must therefore run before a
// texture goes away, or the stage would point at freed memory. Null empties the stage.
GfxResult GlDevice::SetTexture(int32_t stage, GfxTexture* texture)
{
    if (stage < 0 || stage >= kGfxMaxStages)
        return kGfxInvalidCall;
    mTextures[stage] = static_cast<GlTexture*>(texture);
    return kGfxOk;
}

GfxResult GlDevice::SetTransform(GfxTransform transform, const GfxMatrix& matrix)
{
    const int32_t index = int32_t(transform);
    if (index < 0 || index >= int32_t(GfxTransform::Count))
        return kGfxInvalidCall;
    mTransforms[index] = matrix;
    // Relies on the order of GfxTransform: everything from Texture0 on must be a texture matrix,
    // and the other transforms must come before it.
    ++mGroupCounts[transform >= GfxTransform::Texture0 ? kGlGroupTextureMatrices : kGlGroupTransform];
    if (transform == GfxTransform::View)
        ++mGroupCounts[kGlGroupLighting]; // the light's direction is kept in view space
    return kGfxOk;
}

GfxResult GlDevice::GetTransform(GfxTransform transform, GfxMatrix& matrix)
{
    const int32_t index = int32_t(transform);
    if (index < 0 || index >= int32_t(GfxTransform::Count))
        return kGfxInvalidCall;
    matrix = mTransforms[index];
    return kGfxOk;
}

// The viewport is measured against the current colour target, so set the target first;
// SetRenderTarget also replaces any viewport set earlier.
GfxResult GlDevice::SetViewport(const GfxViewport& viewport)
{
    const uint32_t width = uint32_t(mColourTarget ? mColourTarget->GetWidth() : 0);
    const uint32_t height = uint32_t(mColourTarget ? mColourTarget->GetHeight() : 0);
    // The viewport must lie on the target.
    if (viewport.width == 0 || viewport.height == 0 || viewport.x > width || viewport.y > height ||
        viewport.width > width - viewport.x || viewport.height > height - viewport.y)
        return kGfxInvalidCall;
    mViewport = viewport;
    ++mGroupCounts[kGlGroupViewport];
    return kGfxOk;
}

GfxResult GlDevice::GetViewport(GfxViewport& viewport)
{
    viewport = mViewport;
    return kGfxOk;
}

GfxResult GlDevice::SetMaterial(const GfxMaterial& material)
{
    mMaterial = material;
    ++mGroupCounts[kGlGroupLighting];
    return kGfxOk;
}

// There is one light, at index 0. Its values only count up the lighting group, but changing
// between directional and another type marks the key dirty as well.
GfxResult GlDevice::SetLight(int32_t index, const GfxLight& light)
{
    if (index != 0)
        return kGfxInvalidCall;
    // The old type has to be read before the new light overwrites it.
    const bool wasDirectional = mLight.type == kGfxLightDirectional;
    mLight = light;
    if (wasDirectional != (light.type == kGfxLightDirectional))
        mKeyDirty = true;
    ++mGroupCounts[kGlGroupLighting];
    return kGfxOk;
}

GfxResult GlDevice::LightEnable(int32_t index, bool on)
{
    if (index != 0)
        return kGfxInvalidCall;
    if (mLightOn != on) {
        mLightOn = on;
        mKeyDirty = true;
    }
    return kGfxOk;
}

// Stored only; it shows from the next Present on. The first parameter is ignored.
void GlDevice::SetGammaRamp(uint32_t, const GfxGammaRamp& ramp)
{
    mRamp = ramp;
}

void GlDevice::GetGammaRamp(GfxGammaRamp& ramp)
{
    ramp = mRamp;
}

namespace {

// Hands out an object just made, or gives back one whose OpenGL side could not be made.
template <typename Object, typename Interface>
GfxResult HandOutMade(Object* made, bool complete, Interface** out)
{
    if (!made)
        return kGfxOutOfMemory;
    if (!complete) {
        made->Release();
        return kGfxOutOfMemory;
    }
    *out = made;
    return kGfxOk;
}

} // namespace

GfxResult GlDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t, uint32_t, GfxVertexBuffer** buffer)
{
    if (!buffer || bytes == 0)
        return kGfxInvalidCall;
    *buffer = nullptr;
    GlVertexBuffer* made = new (std::nothrow) GlVertexBuffer(this, bytes, usage);
    // The test for null comes first, because the allocation does not throw and Store may not be
    // called on nothing.
    return HandOutMade(made, made && made->Store().Made(), buffer);
}

// Only 16-bit indices are accepted; any other format is an invalid call.
GfxResult GlDevice::CreateIndexBuffer(uint32_t bytes, uint32_t usage, int32_t format, uint32_t, GfxIndexBuffer** buffer)
{
    if (!buffer || bytes == 0 || format != kGfxFormatIndex16)
        return kGfxInvalidCall;
    *buffer = nullptr;
    GlIndexBuffer* made = new (std::nothrow) GlIndexBuffer(this, bytes, usage);
    return HandOutMade(made, made && made->Store().Made(), buffer);
}

GfxResult GlDevice::CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t usage, int32_t format,
                                  uint32_t, GfxTexture** texture)
{
    if (!texture)
        return kGfxInvalidCall;
    *texture = nullptr;
    // The limits were read from the driver by GlQueryCaps when the device was created.
    if (width <= 0 || height <= 0 || width > mCaps.maxTextureWidth || height > mCaps.maxTextureHeight)
        return kGfxInvalidCall;
    if (mAdapter->CheckTextureFormat(mParams.backBufferFormat, format, usage) != kGfxOk)
        return kGfxInvalidCall;
    GlTexture* made = new (std::nothrow) GlTexture(this, width, height, levels, usage, format);
    return HandOutMade(made, made && made->Made(), texture);
}

// The buffer is made in OpenGL first, and the surface object only once the storage is known to
// exist. A failure along the way therefore has just the renderbuffer name to give back.
GfxResult GlDevice::CreateDepthStencilSurface(int32_t width, int32_t height, int32_t format, int32_t multisample,
                                              GfxSurface** surface)
{
    if (!surface)
        return kGfxInvalidCall;
    *surface = nullptr;
    const GLenum internal = GlDepthFormatOf(format);
    if (width <= 0 || height <= 0 || internal == 0)
        return kGfxInvalidCall;
    // Old errors are cleared so that the check below sees only those raised by making this buffer.
    ClearGlErrors();
    GLuint renderbuffer = 0;
    gGl.GenRenderbuffers(1, &renderbuffer);
    gGl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // The sample count is cut to the driver's limit: with at most 4, a wish for 8 gives 4, while 0
    // or 1 gives plain storage.
    gGl.RenderbufferStorageMultisample(GL_RENDERBUFFER, multisample >= 2 ? std::min(multisample, GlMaxSamples()) : 0,
                                       internal, width, height);
    gGl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    if (gGl.GetError() != GL_NO_ERROR) {
        gGl.DeleteRenderbuffers(1, &renderbuffer);
        return kGfxOutOfMemory;
    }
    GlSurface* made = new GlSurface(GlSurface::Kind::Depth, nullptr, width, height, format);
    made->renderbuffer = renderbuffer;
    made->mDevice = this;
    // The new surface counts as a user of the device, so the device cannot go away before it.
    AddRef();
    *surface = made;
    return kGfxOk;
}

// The caller gets a reference of its own and must release it.
GfxResult GlDevice::GetRenderTarget(GfxSurface** surface)
{
    if (!surface)
        return kGfxInvalidCall;
    *surface = mColourTarget;
    if (mColourTarget)
        mColourTarget->AddRef();
    return mColourTarget ? kGfxOk : kGfxNotAvailable;
}

GfxResult GlDevice::GetDepthStencilSurface(GfxSurface** surface)
{
    if (!surface)
        return kGfxInvalidCall;
    *surface = mDepthTarget;
    if (mDepthTarget)
        mDepthTarget->AddRef();
    return mDepthTarget ? kGfxOk : kGfxNotAvailable;
}

// Looks for a framebuffer already made for this pair of surfaces and builds one on the first
// request. The device's own back buffer with its own depth buffer is the frame itself and never
// enters the list. The colour surface must not be null; the depth surface may be.
GLuint GlDevice::FramebufferFor(GlSurface* colour, GlSurface* depth)
{
    if (colour == mBackBuffer && depth == mAutoDepth)
        return GlFrameTarget();
    for (const TargetPair& pair : mTargets) {
        if (pair.colour == colour && pair.depth == depth)
            return pair.framebuffer;
    }
    GLuint framebuffer = 0;
    gGl.GenFramebuffers(1, &framebuffer);
    gGl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The new framebuffer is bound directly, so the mirror has to be told, or the next bind could
    // be wrongly skipped.
    mMirror.framebuffer = framebuffer;
    if (colour->kind == GlSurface::Kind::BackBuffer)
        gGl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, GlFrameColourBuffer());
    else
        gGl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->texture->Name(),
                                 colour->level);
    if (depth) {
        const GLuint buffer = depth->kind == GlSurface::Kind::AutoDepth ? GlFrameDepthBuffer() : depth->renderbuffer;
        // D24S8 holds depth and stencil in one buffer and must be attached at the joint point; at
        // the depth point alone its stencil would be missing.
        const GLenum attachment =
            depth->GetFormat() == kGfxFormatD24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        gGl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
    }
    // A pair the driver cannot draw into is deleted and not remembered, and the zero result makes
    // SetRenderTarget refuse it.
    if (gGl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        gGl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gGl.DeleteFramebuffers(1, &framebuffer);
        mMirror.framebuffer = 0;
        return 0;
    }
    mTargets.push_back({colour, depth, framebuffer});
    return framebuffer;
}

// A null colour keeps the present colour target, while a null depth means drawing without a depth
// buffer. All checks and the framebuffer come before any member changes, so a refused call leaves
// the old target in place.
GfxResult GlDevice::SetRenderTarget(GfxSurface* colour, GfxSurface* depth)
{
    GlSurface* newColour = colour ? static_cast<GlSurface*>(colour) : mColourTarget;
    GlSurface* newDepth = static_cast<GlSurface*>(depth);
    if (!newColour)
        return kGfxInvalidCall;
    // A depth surface cannot serve as the colour target, and a texture level can only when its
    // texture was made as a render target.
    if (newColour->kind == GlSurface::Kind::AutoDepth || newColour->kind == GlSurface::Kind::Depth)
        return kGfxInvalidCall;
    if (newColour->kind == GlSurface::Kind::TextureLevel && !newColour->texture->IsRenderTarget())
        return kGfxInvalidCall;
    // The depth surface may be larger than the colour surface but not smaller in either direction:
    // 1024x1024 depth goes with a 512x512 texture, not the other way round.
    if (newDepth && (newDepth->kind == GlSurface::Kind::BackBuffer || newDepth->kind == GlSurface::Kind::TextureLevel ||
                     newDepth->GetWidth() < newColour->GetWidth() || newDepth->GetHeight() < newColour->GetHeight()))
        return kGfxInvalidCall;
    CheckOutsideChanges();
    const GLuint framebuffer = FramebufferFor(newColour, newDepth);
    if (!framebuffer)
        return kGfxInvalidCall;
    mColourTarget = newColour;
    mDepthTarget = newDepth;
    mTargetFramebuffer = framebuffer;
    // The viewport becomes the whole new target.
    mViewport = {0, 0, uint32_t(newColour->GetWidth()), uint32_t(newColour->GetHeight()), 0.0f, 1.0f};
    ++mGroupCounts[kGlGroupViewport];
    return kGfxOk;
}

// The device holds no reference to the buffer, so its pointer is dropped here. OpenGL may give a
// deleted name to a new buffer, and the remembered layout would then seem to fit it, so the layout
// is marked invalid. The buffer must still have its name when this is called.
void GlDevice::ForgetVertexBuffer(GlVertexBuffer* buffer)
{
    if (mStream == buffer)
        mStream = nullptr;
    if (mMirror.vertexBuffer == buffer->Store().Name())
        mMirror.layoutValid = false;
}

void GlDevice::ForgetIndexBuffer(GlIndexBuffer* buffer)
{
    if (mIndices == buffer)
        mIndices = nullptr;
    if (mMirror.indexBuffer == buffer->Store().Name())
        mMirror.indexBuffer = 0;
}

// One texture may sit in several stages, so all of them are searched. The remembered name goes
// back to 0 just as OpenGL unbinds a texture that is deleted.
void GlDevice::ForgetTexture(GlTexture* texture)
{
    for (int32_t stage = 0; stage < kGfxMaxStages; ++stage) {
        if (mTextures[stage] == texture)
            mTextures[stage] = nullptr;
        if (mMirror.textures[stage] == texture->Name())
            mMirror.textures[stage] = 0;
    }
}

// Deletes every framebuffer that has this surface as colour or depth, since its pointer may later
// belong to another surface and would find the old entry in FramebufferFor.
void GlDevice::ForgetSurface(GlSurface* surface)
{
    for (size_t i = 0; i < mTargets.size();) {
        if (mTargets[i].colour == surface || mTargets[i].depth == surface) {
            if (GlHasContext())
                gGl.DeleteFramebuffers(1, &mTargets[i].framebuffer);
            if (mMirror.framebuffer == mTargets[i].framebuffer)
                mMirror.framebuffer = 0;
            // The next entry moves into place i, so i is not advanced on this path; doing so would
            // skip that entry.
            mTargets.erase(mTargets.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    // Losing either surface resets both: if only the depth surface goes, the colour target also
    // returns to the back buffer, and the viewport becomes the whole of it.
    if (mColourTarget == surface || mDepthTarget == surface) {
        // The target went away: drawing returns to the back buffer.
        mColourTarget = mBackBuffer;
        mDepthTarget = mAutoDepth;
        mTargetFramebuffer = GlFrameTarget();
        mViewport = {0, 0, uint32_t(mParams.backBufferWidth), uint32_t(mParams.backBufferHeight), 0.0f, 1.0f};
        ++mGroupCounts[kGlGroupViewport];
    }
}

// Only stream 0 exists. The buffer is kept without a reference and ForgetVertexBuffer clears it;
// the stride is taken as given.
GfxResult GlDevice::SetStreamSource(int32_t stream, GfxVertexBuffer* buffer, uint32_t stride)
{
    if (stream != 0)
        return kGfxInvalidCall;
    mStream = static_cast<GlVertexBuffer*>(buffer);
    mStride = stride;
    return kGfxOk;
}

// The base vertex is stored beside the buffer and no check is made here. ForgetIndexBuffer drops
// the pointer when the buffer goes.
GfxResult GlDevice::SetIndices(GfxIndexBuffer* buffer, uint32_t baseVertex)
{
    mIndices = static_cast<GlIndexBuffer*>(buffer);
    mBaseVertex = baseVertex;
    return kGfxOk;
}

GfxResult GlDevice::SetVertexFormat(uint32_t fvf)
{
    if (fvf != mFvf) {
        mFvf = fvf;
        mKeyDirty = true;
    }
    return kGfxOk;
}

// Walks the stages up to the first one whose colour operation is disabled, so whatever is set on
// later stages does not matter. passes is 1 on success and 0 on every failure; a combination is
// never split into several passes.
GfxResult GlDevice::ValidateDevice(uint32_t& passes)
{
    passes = 0;
    for (int32_t stage = 0; stage < kGfxMaxStages; ++stage) {
        const uint32_t* s = mStageStates[stage];
        const uint32_t colourOp = s[int32_t(GfxStageState::ColourOp)];
        if (colourOp == kGfxOpDisable)
            break;
        // With a limit of 4, stages 0 to 3 pass, and a fifth active stage is refused.
        if (stage >= mCaps.maxSimultaneousTextures)
            return kGfxTooManyOperations;
        const uint32_t alphaOp = s[int32_t(GfxStageState::AlphaOp)];
        if (!GlIsStageOperationSupported(colourOp, false) || !GlIsStageOperationSupported(alphaOp, true))
            return kGfxUnsupported;
        // All six arguments are tested, even those the chosen operation may not read, so a
        // leftover unsupported value is enough to fail.
        for (GfxStageState arg : {GfxStageState::ColourArg1, GfxStageState::ColourArg2, GfxStageState::ColourArg0,
                                  GfxStageState::AlphaArg1, GfxStageState::AlphaArg2, GfxStageState::AlphaArg0}) {
            if (!GlIsStageArgumentSupported(s[int32_t(arg)]))
                return kGfxUnsupported;
        }
        // A render target that is drawn into cannot be read by the same draw.
        if (mTextures[stage] && mColourTarget && mColourTarget->texture == mTextures[stage])
            return kGfxUnsupported;
    }
    passes = 1;
    return kGfxOk;
}

// Programmable shaders are refused, in line with the zero versions from GlQueryCaps. The handle is
// set to 0 so the caller does not keep an old value.
GfxResult GlDevice::CreateVertexShader(const uint32_t*, const char*, int32_t, uint32_t& handle)
{
    handle = 0;
    return kGfxNotAvailable;
}

GfxResult GlDevice::CreatePixelShader(const char*, int32_t, uint32_t& handle)
{
    handle = 0;
    return kGfxNotAvailable;
}

// No handle is ever given out by CreateVertexShader, so none can be valid here.
GfxResult GlDevice::DeleteVertexShader(uint32_t)
{
    return kGfxInvalidCall;
}

GfxResult GlDevice::DeletePixelShader(uint32_t)
{
    return kGfxInvalidCall;
}
