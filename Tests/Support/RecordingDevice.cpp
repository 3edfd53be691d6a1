/*
 * Provides a graphics back end that draws nothing: a device writes its state, clear and draw calls
 * as text lines into a list, keeps the last values set and hands out buffers and textures held in
 * plain memory. ScopedGraphicsSystem copies a test's settings into the globals below and installs
 * MakeAdapter; the adapter made there answers capability questions and makes the device, and tests
 * reach both through the Last functions. References run upwards, from buffer or texture to device
 * to adapter. In the other kind an OpenGL adapter does the work, with its caps replaced and its
 * formats narrowed.
 */
#include "Support/RecordingDevice.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

namespace {

// Indexed by GfxRenderState, so the order must follow the enumeration. The assertion below
// compares only the counts: it catches a missing name but not two that are swapped.
const char* const kRenderStateNames[] = {
    "DepthEnable",    "FillMode",        "ShadeMode",      "DepthWriteEnable", "AlphaTestEnable",
    "SrcBlend",       "DestBlend",       "CullMode",       "DepthFunc",        "AlphaRef",
    "AlphaFunc",      "DitherEnable",    "AlphaBlendEnable", "FogEnable",      "SpecularEnable",
    "FogColour",      "FogTableMode",    "FogStart",       "FogEnd",           "FogDensity",
    "RangeFogEnable", "TextureFactor",   "Lighting",       "Ambient",          "FogVertexMode",
    "ColourVertex",   "LocalViewer",     "NormalizeNormals", "PointSize",      "PointScaleA",
    "MultisampleAntialias", "ColourWriteEnable", "BlendOp",          "DepthBias",
};
static_assert(sizeof kRenderStateNames / sizeof kRenderStateNames[0] == size_t(GfxRenderState::Count));

const char* const kStageStateNames[] = {
    "ColourOp",   "ColourArg1", "ColourArg2", "AlphaOp",      "AlphaArg1",    "AlphaArg2",
    "ColourArg0", "AlphaArg0",  "TexCoordIndex", "TextureTransformFlags", "AddressU", "AddressV",
    "BorderColour", "MagFilter", "MinFilter", "MipFilter",   "MipMapLodBias", "MaxAnisotropy",
    "BumpEnvMat00", "BumpEnvMat01", "BumpEnvMat10", "BumpEnvMat11",
};
static_assert(sizeof kStageStateNames / sizeof kStageStateNames[0] == size_t(GfxStageState::Count));

// Read by MakeAdapter and the OpenGL wrapper at the time of each call, whereas a recording adapter
// copies it when made and keeps its copy after the scope has ended.
RecordingConfig gConfig;
// Refusals of CreateDevice still to come, over every adapter the maker makes.
int32_t gFailuresLeft = 0;
// The answers of TestCooperativeLevel still to come, over every device made.
std::vector<GfxResult> gLevels;
ScopedGraphicsSystem::Kind gKind = ScopedGraphicsSystem::Kind::Recording;
// Adapters that MakeAdapter set out to make since the last ScopedGraphicsSystem began;
// gDevicesMade is not reset, so device serials go on rising from one scope to the next.
int32_t gMade = 0;
// Both last pointers hold no reference. An object clears its own pointer in Release, and only when
// it is still the latest, so an older one that ends later does not wipe a newer one.
RecordingAdapter* gLastAdapter = nullptr;
RecordingDevice* gLastDevice = nullptr;
int32_t gDevicesMade = 0;

// A counted object of the recording device that keeps the device alive.
template <class Interface>
class Child : public Interface {
public:
    // The reference taken on the device is given back in Release, which makes the device outlast
    // this object even when the test lets go of the device first.
    explicit Child(RecordingDevice* device)
        : mDevice(device)
    {
        mDevice->AddRef();
        ++mDevice->liveObjects;
    }
    uint32_t AddRef() override { return ++mRefs; }
    uint32_t Release() override
    {
        if (mRefs == 0)
            return 0;
        const uint32_t left = --mRefs;
        if (left == 0) {
            // Copied out because delete this ends the member, and released last because this may
            // be the reference that ends the device.
            RecordingDevice* device = mDevice;
            --device->liveObjects;
            delete this;
            device->Release();
        }
        return left;
    }

protected:
    RecordingDevice* mDevice;
    uint32_t mRefs = 1;
};

// The bytes behind a buffer, with one lock at a time. A lock hands out a pointer into the vector,
// which is sized once in the constructor; resizing it would leave that pointer dangling.
class MemoryStore {
public:
    explicit MemoryStore(uint32_t bytes)
        : bytesHeld(bytes)
    {
    }
    // A length of 0 means up to the end: with 100 bytes held, offset 40 and length 0 lock 60
    // bytes. Length 61 at the same offset is refused, and so is offset 100, where nothing is left.
    GfxResult Lock(uint32_t offset, uint32_t bytes, void** data, uint32_t)
    {
        if (!data)
            return kGfxInvalidCall;
        *data = nullptr;
        if (locked || offset > bytesHeld.size())
            return kGfxInvalidCall;
        if (bytes == 0)
            bytes = uint32_t(bytesHeld.size()) - offset;
        if (bytes == 0 || bytes > bytesHeld.size() - offset)
            return kGfxInvalidCall;
        locked = true;
        *data = bytesHeld.data() + offset;
        return kGfxOk;
    }
    GfxResult Unlock()
    {
        if (!locked)
            return kGfxInvalidCall;
        locked = false;
        return kGfxOk;
    }
    std::vector<uint8_t> bytesHeld;
    bool locked = false;
};

// A vertex or index buffer in memory; its locks are recorded as "Lock <what> offset bytes flags".
template <typename Interface>
class MemoryBuffer final : public Child<Interface> {
public:
    MemoryBuffer(RecordingDevice* device, uint32_t bytes, const char* what)
        : Child<Interface>(device)
        , store(bytes)
        , mWhat(what)
    {
    }
    GfxResult Lock(uint32_t offset, uint32_t bytes, void** data, uint32_t flags) override
    {
        // Recorded before the store decides, so a refused lock shows up in the calls too.
        this->mDevice->calls.push_back("Lock " + std::string(mWhat) + " " + std::to_string(offset) + " " +
                                       std::to_string(bytes) + " " + std::to_string(flags));
        return store.Lock(offset, bytes, data, flags);
    }
    GfxResult Unlock() override { return store.Unlock(); }
    uint32_t GetSize() const override { return uint32_t(store.bytesHeld.size()); }
    MemoryStore store;

private:
    const char* mWhat;
};

// A surface counted with its owner (the device's back buffer and depth), or on its own.
class MemorySurface final : public GfxSurface {
public:
    MemorySurface(GfxObject* owner, int32_t w, int32_t h, int32_t f)
        : mOwner(owner)
        , width(w)
        , height(h)
        , format(f)
    {
    }
    // A surface has no count of its own. A caller who holds one holds the texture or device it
    // belongs to, and that owner deletes it directly when it ends.
    uint32_t AddRef() override { return mOwner->AddRef(); }
    uint32_t Release() override { return mOwner->Release(); }
    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
    int32_t GetFormat() const override { return format; }
    GfxObject* mOwner;
    int32_t width, height, format;
};

// Unlike MemorySurface it has its own count, because no other object owns it:
// CreateDepthStencilSurface hands it to the caller, and the last Release deletes it.
class MemoryDepthSurface final : public Child<GfxSurface> {
public:
    MemoryDepthSurface(RecordingDevice* device, int32_t w, int32_t h, int32_t f)
        : Child(device)
        , width(w)
        , height(h)
        , format(f)
    {
    }
    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
    int32_t GetFormat() const override { return format; }
    int32_t width, height, format;
};

// Keeps one pixel array, one lock flag and one surface for each mip level, all indexed by the
// level. A render target has a single level and cannot be locked, so its pixels are stored but not
// reachable through LockRect.
class MemoryTexture final : public Child<GfxTexture> {
public:
    MemoryTexture(RecordingDevice* device, int32_t w, int32_t h, int32_t levels, uint32_t u, int32_t f)
        : Child(device)
        , width(w)
        , height(h)
        , format(f)
        , usage(u)
    {
        // Counts the levels down to 1 x 1, halving both sides but never below 1: 256 x 64 takes
        // eight halvings and so has nine levels.
        int32_t full = 1;
        for (int32_t x = w, y = h; x > 1 || y > 1; x = std::max(1, x / 2), y = std::max(1, y / 2))
            ++full;
        // Zero, a negative number or more levels than the full chain all mean the full chain.
        levelCount = (usage & kGfxUsageRenderTarget) ? 1 : (levels <= 0 || levels > full ? full : levels);
        for (int32_t level = 0; level < levelCount; ++level) {
            int32_t lw = 0, lh = 0;
            GetLevelSize(level, lw, lh);
            pixels.emplace_back(size_t(lw) * size_t(lh) * size_t(std::max(GfxFormatBytes(f), 1)));
            surfaces.push_back(new MemorySurface(this, lw, lh, f));
        }
        locked.assign(size_t(levelCount), false);
    }
    ~MemoryTexture() override
    {
        // Deleted and not released, because Release on a surface would lead back to this texture's
        // own count.
        for (MemorySurface* surface : surfaces)
            delete surface;
    }
    int32_t GetLevelCount() const override { return levelCount; }
    int32_t GetFormat() const override { return format; }
    bool GetLevelSize(int32_t level, int32_t& w, int32_t& h) const override
    {
        if (level < 0 || level >= levelCount)
            return false;
        w = std::max(1, width >> level);
        h = std::max(1, height >> level);
        return true;
    }
    GfxResult LockRect(int32_t level, GfxLockedRect& rect, uint32_t) override
    {
        // Cleared first, so a refused lock leaves no old pointer behind in rect. Each level locks
        // on its own, and a second lock of the same level needs an unlock before it.
        rect = {};
        if (level < 0 || level >= levelCount || locked[size_t(level)] || (usage & kGfxUsageRenderTarget))
            return kGfxInvalidCall;
        locked[size_t(level)] = true;
        int32_t w = 0, h = 0;
        GetLevelSize(level, w, h);
        rect.pitch = w * GfxFormatBytes(format);
        rect.bits = pixels[size_t(level)].data();
        return kGfxOk;
    }
    GfxResult UnlockRect(int32_t level) override
    {
        if (level < 0 || level >= levelCount || !locked[size_t(level)])
            return kGfxInvalidCall;
        locked[size_t(level)] = false;
        return kGfxOk;
    }
    GfxResult GetSurfaceLevel(int32_t level, GfxSurface** surface) override
    {
        if (!surface || level < 0 || level >= levelCount)
            return kGfxInvalidCall;
        // The count rises on the texture, which is also where the surface's Release takes it down
        // again.
        AddRef();
        *surface = surfaces[size_t(level)];
        return kGfxOk;
    }
    int32_t width, height, format, levelCount;
    uint32_t usage;
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<bool> locked;
    std::vector<MemorySurface*> surfaces;
};

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// An empty set puts no limit on the formats; a set with entries accepts only the pairs in it.
bool Accepts(const std::set<std::pair<int32_t, int32_t>>& pairs, int32_t a, int32_t b)
{
    return pairs.empty() || pairs.count({a, b}) != 0;
}

// The OpenGL adapter with the test's capability and format answers.
class CapsAdapterImpl final : public GfxAdapter {
public:
    explicit CapsAdapterImpl(GfxAdapter* inner)
        : mInner(inner)
    {
    }
    uint32_t AddRef() override { return ++mRefs; }
    uint32_t Release() override
    {
        const uint32_t left = --mRefs;
        if (left == 0) {
            mInner->Release();
            delete this;
        }
        return left;
    }
    GfxResult GetDeviceCaps(GfxCaps& caps) override
    {
        caps = gConfig.caps;
        return kGfxOk;
    }
    GfxResult GetDisplayMode(GfxDisplayMode& mode) override { return mInner->GetDisplayMode(mode); }
    GfxResult CheckTextureFormat(int32_t display, int32_t texture, uint32_t usage) override
    {
        // The test can only take formats away: a pair it accepts still goes to the OpenGL adapter,
        // which may refuse it.
        if (!Accepts(gConfig.textureFormats, display, texture))
            return kGfxNotAvailable;
        return mInner->CheckTextureFormat(display, texture, usage);
    }
    GfxResult CheckDepthFormat(int32_t display, int32_t depth) override
    {
        if (!Accepts(gConfig.depthFormats, display, depth))
            return kGfxNotAvailable;
        return mInner->CheckDepthFormat(display, depth);
    }
    GfxResult CreateDevice(void* window, uint32_t behaviour, GfxPresentParams& params, GfxDevice** device) override
    {
        return mInner->CreateDevice(window, behaviour, params, device);
    }

private:
    GfxAdapter* mInner;
    uint32_t mRefs = 1;
};

GfxAdapter* MakeAdapter()
{
    if (gConfig.noAdapter)
        return nullptr;
    // Counted before the OpenGL adapter is made, so an attempt that yields null counts as well,
    // but one stopped by noAdapter does not.
    ++gMade;
    if (gKind == ScopedGraphicsSystem::Kind::OpenGlWithCaps) {
        GfxAdapter* inner = GfxCreateGlAdapter();
        return inner ? new CapsAdapterImpl(inner) : nullptr;
    }
    gLastAdapter = new RecordingAdapter(gConfig);
    return gLastAdapter;
}

} // namespace

GfxCaps CapableCaps()
{
    GfxCaps caps{};
    caps.devCaps = kGfxDevCapsHardwareTransformAndLight;
    caps.caps2 = kGfxCaps2FullScreenGamma;
    caps.rasterCaps = kGfxRasterFogVertex | kGfxRasterFogTable;
    caps.alphaCompareCaps = 0xFF;
    caps.textureOpCaps = 0x3FFFFFF;
    caps.maxTextureWidth = 2048;
    caps.maxTextureHeight = 2048;
    caps.maxSimultaneousTextures = 4;
    caps.maxTextureBlendStages = 8;
    caps.maxAnisotropy = 16;
    return caps;
}

RecordingAdapter::RecordingAdapter(const RecordingConfig& c)
    : config(c)
{
}

uint32_t RecordingAdapter::Release()
{
    const uint32_t left = --refs;
    if (left == 0) {
        if (gLastAdapter == this)
            gLastAdapter = nullptr;
        delete this;
    }
    return left;
}

GfxResult RecordingAdapter::GetDeviceCaps(GfxCaps& caps)
{
    caps = config.caps;
    return kGfxOk;
}

GfxResult RecordingAdapter::GetDisplayMode(GfxDisplayMode& mode)
{
    if (!config.displayModeReadable)
        return kGfxNotAvailable;
    mode = config.desktop;
    return kGfxOk;
}

GfxResult RecordingAdapter::CheckTextureFormat(int32_t display, int32_t texture, uint32_t)
{
    return Accepts(config.textureFormats, display, texture) ? kGfxOk : kGfxNotAvailable;
}

GfxResult RecordingAdapter::CheckDepthFormat(int32_t display, int32_t depth)
{
    return Accepts(config.depthFormats, display, depth) ? kGfxOk : kGfxNotAvailable;
}

GfxResult RecordingAdapter::CreateDevice(void*, uint32_t behaviour, GfxPresentParams& params, GfxDevice** device)
{
    // Noted before the outcome is known, so the list holds refused attempts too. With two failures
    // configured, the first two calls are refused, even through different adapters, and the third
    // makes a device.
    attempts.push_back(params);
    behaviours.push_back(behaviour);
    *device = nullptr;
    if (gFailuresLeft > 0) {
        --gFailuresLeft;
        return kGfxNotAvailable;
    }
    ++refs;
    gLastDevice = new RecordingDevice(this, params);
    *device = gLastDevice;
    return kGfxOk;
}

RecordingDevice::RecordingDevice(RecordingAdapter* a, const GfxPresentParams& p)
    : serial(++gDevicesMade)
    , adapter(a)
    , params(p)
{
    for (GfxMatrix& m : transforms)
        m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    viewport = {0, 0, uint32_t(p.backBufferWidth), uint32_t(p.backBufferHeight), 0.0f, 1.0f};
    // Both surfaces count through the device, but making them adds no reference, or the device
    // could not come down to zero.
    backBuffer = new MemorySurface(this, p.backBufferWidth, p.backBufferHeight, p.backBufferFormat);
    if (p.enableAutoDepthStencil)
        depthBuffer = new MemorySurface(this, p.backBufferWidth, p.backBufferHeight, p.autoDepthStencilFormat);
    colourTarget = backBuffer;
    depthTarget = depthBuffer;
}

uint32_t RecordingDevice::Release()
{
    const uint32_t left = --refs;
    if (left == 0) {
        // Kept aside for the release after delete this; the adapter may end with it, and no member
        // of the device may be touched from there on.
        RecordingAdapter* owner = adapter;
        if (gLastDevice == this)
            gLastDevice = nullptr;
        delete backBuffer;
        delete depthBuffer;
        delete this;
        owner->Release();
    }
    return left;
}

// Compares only the start of each line. "SetTexture" therefore also counts the
// SetTextureStageState lines, while "SetTexture " with the blank counts the texture calls alone.
int32_t RecordingDevice::Count(const std::string& prefix) const
{
    return int32_t(std::count_if(calls.begin(), calls.end(),
                                 [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
}

GfxResult RecordingDevice::TestCooperativeLevel()
{
    std::vector<GfxResult>& levels = gLevels;
    calls.push_back("TestCooperativeLevel");
    // With lostForMs set, time decides and the list of answers is not used. The span starts at the
    // first test and not when the device is made: with 200, the first test and those less than 200
    // ms after it report a loss.
    if (adapter->config.lostForMs > 0) {
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
        if (firstTestMs < 0)
            firstTestMs = now;
        return now - firstTestMs < adapter->config.lostForMs ? kGfxDeviceLost : kGfxOk;
    }
    if (levels.empty())
        return kGfxOk;
    const GfxResult result = levels.front();
    // Each call uses up one answer, but the last one stays: a list of A and B answers A, B, B and
    // so on. The list is shared, so a new device goes on where the old one stopped.
    if (levels.size() > 1)
        levels.erase(levels.begin());
    return result;
}

GfxResult RecordingDevice::BeginScene()
{
    calls.push_back("BeginScene");
    if (inScene)
        return kGfxInvalidCall;
    inScene = true;
    return kGfxOk;
}

GfxResult RecordingDevice::EndScene()
{
    calls.push_back("EndScene");
    if (!inScene)
        return kGfxInvalidCall;
    inScene = false;
    return kGfxOk;
}

GfxResult RecordingDevice::Present()
{
    calls.push_back("Present");
    return kGfxOk;
}

GfxResult RecordingDevice::Clear(int32_t rectCount, const GfxRect*, uint32_t flags, uint32_t argb, float depth, uint32_t)
{
    calls.push_back("Clear " + std::to_string(rectCount) + " " + std::to_string(flags) + " " + Hex(argb) + " " +
                    std::to_string(depth));
    return kGfxOk;
}

GfxResult RecordingDevice::SetRenderState(GfxRenderState state, uint32_t value)
{
    const int32_t index = int32_t(state);
    // Has to come before the recording, because the index also picks the name; a refused state
    // leaves no line.
    if (index < 0 || index >= int32_t(GfxRenderState::Count))
        return kGfxInvalidCall;
    calls.push_back(std::string("SetRenderState ") + kRenderStateNames[index] + " " + std::to_string(value));
    renderStates[index] = value;
    return kGfxOk;
}

GfxResult RecordingDevice::GetRenderState(GfxRenderState state, uint32_t& value)
{
    // Answers from the kept values and writes no line; the device's other Get calls do the same,
    // so a test that looks at the state does not change the counts.
    value = renderStates[int32_t(state)];
    return kGfxOk;
}

GfxResult RecordingDevice::SetTextureStageState(int32_t stage, GfxStageState state, uint32_t value)
{
    const int32_t index = int32_t(state);
    if (stage < 0 || stage >= kGfxMaxStages || index < 0 || index >= int32_t(GfxStageState::Count))
        return kGfxInvalidCall;
    calls.push_back("SetTextureStageState " + std::to_string(stage) + " " + kStageStateNames[index] + " " +
                    std::to_string(value));
    stageStates[stage][index] = value;
    return kGfxOk;
}

GfxResult RecordingDevice::GetTextureStageState(int32_t stage, GfxStageState state, uint32_t& value)
{
    value = stageStates[stage][int32_t(state)];
    return kGfxOk;
}

GfxResult RecordingDevice::SetTexture(int32_t stage, GfxTexture* texture)
{
    if (stage < 0 || stage >= kGfxMaxStages)
        return kGfxInvalidCall;
    calls.push_back("SetTexture " + std::to_string(stage) + (texture ? " texture" : " none"));
    // Kept as a plain pointer without a reference: it tells textures apart in draws and does not
    // keep them alive.
    textures[stage] = texture;
    return kGfxOk;
}

GfxResult RecordingDevice::SetTransform(GfxTransform transform, const GfxMatrix& matrix)
{
    calls.push_back("SetTransform " + std::to_string(int32_t(transform)));
    transforms[int32_t(transform)] = matrix;
    return kGfxOk;
}

GfxResult RecordingDevice::GetTransform(GfxTransform transform, GfxMatrix& matrix)
{
    matrix = transforms[int32_t(transform)];
    return kGfxOk;
}

GfxResult RecordingDevice::SetViewport(const GfxViewport& v)
{
    calls.push_back("SetViewport " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.width) +
                    " " + std::to_string(v.height));
    viewport = v;
    return kGfxOk;
}

GfxResult RecordingDevice::GetViewport(GfxViewport& v)
{
    v = viewport;
    return kGfxOk;
}

GfxResult RecordingDevice::SetMaterial(const GfxMaterial& m)
{
    calls.push_back("SetMaterial");
    material = m;
    return kGfxOk;
}

GfxResult RecordingDevice::SetLight(int32_t index, const GfxLight& l)
{
    calls.push_back("SetLight " + std::to_string(index));
    // One light is kept whatever the index, so it is the last one set; the index is only in the
    // line.
    light = l;
    return kGfxOk;
}

GfxResult RecordingDevice::LightEnable(int32_t index, bool on)
{
    calls.push_back("LightEnable " + std::to_string(index) + " " + std::to_string(on ? 1 : 0));
    lightOn = on;
    return kGfxOk;
}

void RecordingDevice::SetGammaRamp(uint32_t flags, const GfxGammaRamp& ramp)
{
    calls.push_back("SetGammaRamp " + std::to_string(flags));
    gamma = ramp;
}

GfxResult RecordingDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, uint32_t pool,
                                              GfxVertexBuffer** buffer)
{
    // The values are noted as asked, but of them only the byte count shapes the buffer. The new
    // object starts with one reference, which is the caller's.
    calls.push_back("CreateVertexBuffer " + std::to_string(bytes) + " " + std::to_string(usage) + " " +
                    std::to_string(fvf) + " " + std::to_string(pool));
    *buffer = new MemoryBuffer<GfxVertexBuffer>(this, bytes, "vertices");
    return kGfxOk;
}

GfxResult RecordingDevice::CreateIndexBuffer(uint32_t bytes, uint32_t usage, int32_t format, uint32_t pool,
                                             GfxIndexBuffer** buffer)
{
    calls.push_back("CreateIndexBuffer " + std::to_string(bytes) + " " + std::to_string(usage) + " " +
                    std::to_string(format) + " " + std::to_string(pool));
    *buffer = new MemoryBuffer<GfxIndexBuffer>(this, bytes, "indices");
    return kGfxOk;
}

GfxResult RecordingDevice::CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t usage, int32_t format,
                                         uint32_t, GfxTexture** texture)
{
    calls.push_back("CreateTexture " + std::to_string(width) + " " + std::to_string(height));
    *texture = new MemoryTexture(this, width, height, levels, usage, format);
    return kGfxOk;
}

GfxResult RecordingDevice::CreateDepthStencilSurface(int32_t width, int32_t height, int32_t format, int32_t,
                                                     GfxSurface** surface)
{
    *surface = new MemoryDepthSurface(this, width, height, format);
    return kGfxOk;
}

GfxResult RecordingDevice::GetRenderTarget(GfxSurface** surface)
{
    *surface = colourTarget;
    // The reference is the caller's to release; for the back buffer it is counted on the device,
    // so one forgotten keeps the device alive.
    colourTarget->AddRef();
    return kGfxOk;
}

GfxResult RecordingDevice::GetDepthStencilSurface(GfxSurface** surface)
{
    *surface = depthTarget;
    if (!depthTarget)
        return kGfxNotAvailable;
    depthTarget->AddRef();
    return kGfxOk;
}

GfxResult RecordingDevice::SetRenderTarget(GfxSurface* colour, GfxSurface* depth)
{
    calls.push_back(std::string("SetRenderTarget") + (colour == backBuffer ? " back buffer" : " texture"));
    // A null colour leaves the present target in place, but a null depth leaves the device without
    // a depth target until the next call. No references are taken.
    if (colour)
        colourTarget = colour;
    depthTarget = depth;
    return kGfxOk;
}

GfxResult RecordingDevice::SetStreamSource(int32_t stream, GfxVertexBuffer* buffer, uint32_t stride)
{
    calls.push_back("SetStreamSource " + std::to_string(stream) + " " + std::to_string(stride));
    // Only stream 0 is kept, as ProcessVertices checks its source range against this buffer and
    // stride.
    if (stream == 0) {
        this->stream = buffer;
        streamStride = stride;
    }
    return kGfxOk;
}

GfxResult RecordingDevice::SetIndices(GfxIndexBuffer*, uint32_t baseVertex)
{
    calls.push_back("SetIndices " + std::to_string(baseVertex));
    return kGfxOk;
}

GfxResult RecordingDevice::SetVertexFormat(uint32_t fvf)
{
    calls.push_back("SetVertexFormat " + std::to_string(fvf));
    vertexFormat = fvf;
    return kGfxOk;
}

GfxResult RecordingDevice::DrawPrimitive(int32_t type, uint32_t startVertex, uint32_t primitiveCount)
{
    calls.push_back("DrawPrimitive " + std::to_string(type) + " " + std::to_string(startVertex) + " " +
                    std::to_string(primitiveCount));
    // A snapshot of what is bound right now, so a test can see what each draw used after later
    // calls have changed it. It is taken outside a scene as well, where the draw is refused.
    draws.push_back({{textures[0], textures[1], textures[2], textures[3]}, vertexShader, pixelShader, vertexFormat,
                     streamStride});
    return inScene ? kGfxOk : kGfxInvalidCall;
}

GfxResult RecordingDevice::DrawIndexedPrimitive(int32_t type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                                uint32_t primitiveCount)
{
    calls.push_back("DrawIndexedPrimitive " + std::to_string(type) + " " + std::to_string(minIndex) + " " +
                    std::to_string(vertexCount) + " " + std::to_string(startIndex) + " " + std::to_string(primitiveCount));
    draws.push_back({{textures[0], textures[1], textures[2], textures[3]}, vertexShader, pixelShader, vertexFormat,
                     streamStride});
    return inScene ? kGfxOk : kGfxInvalidCall;
}

GfxResult RecordingDevice::ValidateDevice(uint32_t& passes)
{
    calls.push_back("ValidateDevice");
    passes = adapter->config.validationPasses;
    return adapter->config.validation;
}

GfxResult RecordingDevice::CreateVertexShader(const uint32_t*, const char*, int32_t, uint32_t& handle)
{
    calls.push_back("CreateVertexShader");
    // One counter serves vertex and pixel shaders, so a vertex shader and a pixel shader do not
    // share a handle; 0 goes with a refusal.
    handle = adapter->config.makesShaders ? ++shadersMade : 0;
    return handle ? kGfxOk : kGfxNotAvailable;
}

GfxResult RecordingDevice::CreatePixelShader(const char*, int32_t, uint32_t& handle)
{
    calls.push_back("CreatePixelShader");
    handle = adapter->config.makesShaders ? ++shadersMade : 0;
    return handle ? kGfxOk : kGfxNotAvailable;
}

GfxResult RecordingDevice::SetVertexShader(uint32_t handle)
{
    calls.push_back("SetVertexShader " + std::to_string(handle));
    vertexShader = handle;
    return kGfxOk;
}

GfxResult RecordingDevice::SetPixelShader(uint32_t handle)
{
    calls.push_back("SetPixelShader " + std::to_string(handle));
    pixelShader = handle;
    return kGfxOk;
}

namespace {

// Copies count registers of four floats: first 4 and count 2 read eight floats into registers 4
// and 5. The list grows to the highest register written and fills gaps with zeros; it does not
// shrink. The device keeps one list for vertex and one for pixel constants.
GfxResult KeepConstants(std::vector<std::array<float, 4>>& registers, uint32_t first, const float* values,
                        uint32_t count)
{
    if (!values || first + count > 256)
        return kGfxInvalidCall;
    if (registers.size() < first + count)
        registers.resize(first + count, {0.0f, 0.0f, 0.0f, 0.0f});
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t k = 0; k < 4; ++k)
            registers[first + i][k] = values[4 * i + k];
    return kGfxOk;
}

} // namespace

GfxResult RecordingDevice::SetVertexShaderConstant(uint32_t first, const float* values, uint32_t count)
{
    calls.push_back("SetVertexShaderConstant " + std::to_string(first) + " " + std::to_string(count));
    return KeepConstants(vertexConstants, first, values, count);
}

GfxResult RecordingDevice::SetPixelShaderConstant(uint32_t first, const float* values, uint32_t count)
{
    calls.push_back("SetPixelShaderConstant " + std::to_string(first) + " " + std::to_string(count));
    return KeepConstants(pixelConstants, first, values, count);
}

// Checks the call but transforms nothing, and the destination keeps its bytes.
GfxResult RecordingDevice::ProcessVertices(uint32_t sourceStart, uint32_t destIndex, uint32_t count,
                                           GfxVertexBuffer* dest, uint32_t destFvf)
{
    calls.push_back("ProcessVertices " + std::to_string(sourceStart) + " " + std::to_string(destIndex) + " " +
                    std::to_string(count) + " " + std::to_string(destFvf));
    // As the real device: the vertices must lie inside both buffers.
    const uint32_t pairs = (destFvf & kGfxFvfTexCountMask) >> kGfxFvfTexCountShift;
    // A transformed position takes 16 bytes, each colour 4 and each coordinate pair 8: with
    // diffuse and one pair a vertex is 28 bytes.
    const uint64_t destBytes = 16 + ((destFvf & kGfxFvfDiffuse) ? 4 : 0) + ((destFvf & kGfxFvfSpecular) ? 4 : 0) +
                               8 * pairs;
    // Start and count are added in 64 bits so that the sum does not wrap. With a stride of 32,
    // start 10 and count 4 need 448 bytes in the source; the destination is checked the same way.
    if (!stream || !dest || count == 0 || !(destFvf & kGfxFvfXyzRhw) ||
        (uint64_t(sourceStart) + count) * streamStride > stream->GetSize() ||
        (uint64_t(destIndex) + count) * destBytes > dest->GetSize())
        return kGfxInvalidCall;
    return kGfxOk;
}

// The pointer is borrowed, and it goes back to null once the latest adapter has given up its last
// reference.
RecordingAdapter* LastRecordingAdapter()
{
    return gLastAdapter;
}

RecordingDevice* LastRecordingDevice()
{
    return gLastDevice;
}

// Fills the globals before it installs the maker, so the first adapter already sees this test's
// settings. There is one set of globals, hence one scope at a time.
ScopedGraphicsSystem::ScopedGraphicsSystem(const RecordingConfig& config, Kind kind)
{
    gConfig = config;
    gFailuresLeft = config.creationFailures;
    gLevels = config.cooperativeLevels;
    gKind = kind;
    gMade = 0;
    GfxSetAdapterMaker(MakeAdapter);
}

ScopedGraphicsSystem::~ScopedGraphicsSystem()
{
    // Removes the maker before the settings are reset. The remaining refusals and answers and the
    // kind stay as they are, since the next scope overwrites them.
    GfxSetAdapterMaker(nullptr);
    gConfig = RecordingConfig{};
}

int32_t ScopedGraphicsSystem::MadeCount() const
{
    return gMade;
}

// Makes a one-level managed texture and fills it row by row from argb, which must hold width *
// height pixels. The caller owns the returned reference; null means the device was missing or
// refused the texture or the lock.
GfxTexture* MakeDeviceTexture(GfxDevice* device, int32_t width, int32_t height, const std::vector<uint32_t>& argb,
                              int32_t format)
{
    GfxTexture* texture = nullptr;
    if (!device || device->CreateTexture(width, height, 1, 0, format, kGfxPoolManaged, &texture) != kGfxOk)
        return nullptr;
    GfxLockedRect rect;
    if (texture->LockRect(0, rect, 0) != kGfxOk) {
        texture->Release();
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(rect.bits);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t pixel = argb[size_t(y) * size_t(width) + size_t(x)];
            // Keeps the top four bits of each channel: 0xFF8040C0 becomes 0xF84C. Any other format
            // is written as four bytes a pixel, so it must be a 32-bit one.
            if (format == kGfxFormatA4R4G4B4) {
                const uint16_t packed = uint16_t(((pixel >> 28) & 0xF) << 12 | ((pixel >> 20) & 0xF) << 8 |
                                                 ((pixel >> 12) & 0xF) << 4 | ((pixel >> 4) & 0xF));
                std::memcpy(bytes + size_t(y) * size_t(rect.pitch) + size_t(x) * 2, &packed, 2);
            } else {
                std::memcpy(bytes + size_t(y) * size_t(rect.pitch) + size_t(x) * 4, &pixel, 4);
            }
        }
    }
    texture->UnlockRect(0);
    return texture;
}
