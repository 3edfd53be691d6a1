#pragma once
// A graphics system without OpenGL behind it, for the renderer's tests: the adapter answers with the
// capabilities and formats a test gives, can refuse to make its device a number of times, and the
// device records every call that reaches it (and keeps the states it was given), can report itself
// lost, and holds buffers and textures in memory with the lock rules of the real device. Installed
// through the graphics layer's adapter maker while a ScopedGraphicsSystem lives.
//
// CapsAdapter stands in the same place in front of the OpenGL system: the device is OpenGL's, the
// capability and format answers are the test's.

#include "Platform/Gfx/Gfx.h"

#include <array>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct RecordingConfig {
    GfxCaps caps{};
    GfxDisplayMode desktop{1024, 768, 60, kGfxFormatX8R8G8B8};
    bool displayModeReadable = true;
    // (display or back buffer format, texture format) pairs the adapter accepts; empty: every pair.
    std::set<std::pair<int32_t, int32_t>> textureFormats;
    // (back buffer format, depth format) pairs; empty: every pair.
    std::set<std::pair<int32_t, int32_t>> depthFormats;
    // CreateDevice refuses this many times (over every adapter made) before it makes the device.
    int32_t creationFailures = 0;
    // The answers of TestCooperativeLevel in turn, over every device made; the last one stays
    // (none: kGfxOk).
    std::vector<GfxResult> cooperativeLevels;
    // Above 0: the device reports itself lost until this many milliseconds after it was first asked.
    int32_t lostForMs = 0;
    // The maker gives no graphics system at all.
    bool noAdapter = false;
    // What ValidateDevice answers.
    GfxResult validation = kGfxOk;
    uint32_t validationPasses = 1;
    uint32_t textureMemory = 0;
    // The device makes every shader it is given (handles 1, 2, ...); else it makes none.
    bool makesShaders = false;
};

// The capabilities of a capable card: hardware lighting, every compare, dot-3, gamma, 2048-pixel
// textures, four stages, fog per vertex and per pixel.
GfxCaps CapableCaps();

class RecordingDevice;

class RecordingAdapter final : public GfxAdapter {
public:
    explicit RecordingAdapter(const RecordingConfig& config);
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override;
    GfxResult GetDeviceCaps(GfxCaps& caps) override;
    GfxResult GetDisplayMode(GfxDisplayMode& mode) override;
    GfxResult CheckTextureFormat(int32_t displayFormat, int32_t textureFormat, uint32_t usage) override;
    GfxResult CheckDepthFormat(int32_t displayFormat, int32_t depthFormat) override;
    GfxResult CreateDevice(void* window, uint32_t behaviour, GfxPresentParams& params, GfxDevice** device) override;

    RecordingConfig config;
    uint32_t refs = 1;
    std::vector<GfxPresentParams> attempts;   // every CreateDevice call's parameters
    std::vector<uint32_t> behaviours;
};

class RecordingDevice final : public GfxDevice {
public:
    RecordingDevice(RecordingAdapter* adapter, const GfxPresentParams& params);
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override;
    GfxResult TestCooperativeLevel() override;
    void GetCaps(GfxCaps& caps) override { caps = adapter->config.caps; }
    uint32_t GetAvailableTextureMem() override { return adapter->config.textureMemory; }
    GfxResult BeginScene() override;
    GfxResult EndScene() override;
    GfxResult Present() override;
    GfxResult Clear(int32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t argb, float depth,
                    uint32_t stencil) override;
    GfxResult SetRenderState(GfxRenderState state, uint32_t value) override;
    GfxResult GetRenderState(GfxRenderState state, uint32_t& value) override;
    GfxResult SetTextureStageState(int32_t stage, GfxStageState state, uint32_t value) override;
    GfxResult GetTextureStageState(int32_t stage, GfxStageState state, uint32_t& value) override;
    GfxResult SetTexture(int32_t stage, GfxTexture* texture) override;
    GfxResult SetTransform(GfxTransform transform, const GfxMatrix& matrix) override;
    GfxResult GetTransform(GfxTransform transform, GfxMatrix& matrix) override;
    GfxResult SetViewport(const GfxViewport& viewport) override;
    GfxResult GetViewport(GfxViewport& viewport) override;
    GfxResult SetMaterial(const GfxMaterial& material) override;
    GfxResult SetLight(int32_t index, const GfxLight& light) override;
    GfxResult LightEnable(int32_t index, bool on) override;
    void SetGammaRamp(uint32_t flags, const GfxGammaRamp& ramp) override;
    void GetGammaRamp(GfxGammaRamp& ramp) override { ramp = gamma; }
    GfxResult CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, uint32_t pool,
                                 GfxVertexBuffer** buffer) override;
    GfxResult CreateIndexBuffer(uint32_t bytes, uint32_t usage, int32_t format, uint32_t pool,
                                GfxIndexBuffer** buffer) override;
    GfxResult CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t usage, int32_t format,
                            uint32_t pool, GfxTexture** texture) override;
    GfxResult CreateDepthStencilSurface(int32_t width, int32_t height, int32_t format, int32_t multisample,
                                        GfxSurface** surface) override;
    GfxResult GetRenderTarget(GfxSurface** surface) override;
    GfxResult GetDepthStencilSurface(GfxSurface** surface) override;
    GfxResult SetRenderTarget(GfxSurface* colour, GfxSurface* depth) override;
    GfxResult SetStreamSource(int32_t stream, GfxVertexBuffer* buffer, uint32_t stride) override;
    GfxResult SetIndices(GfxIndexBuffer* buffer, uint32_t baseVertex) override;
    GfxResult SetVertexFormat(uint32_t fvf) override;
    GfxResult DrawPrimitive(int32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
    GfxResult DrawIndexedPrimitive(int32_t type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                   uint32_t primitiveCount) override;
    GfxResult ValidateDevice(uint32_t& passes) override;
    GfxResult CreateVertexShader(const uint32_t* declaration, const char* source, int32_t length,
                                 uint32_t& handle) override;
    GfxResult CreatePixelShader(const char* source, int32_t length, uint32_t& handle) override;
    GfxResult DeleteVertexShader(uint32_t) override { return kGfxOk; }
    GfxResult DeletePixelShader(uint32_t) override { return kGfxOk; }
    GfxResult SetVertexShader(uint32_t handle) override;
    GfxResult SetPixelShader(uint32_t handle) override;
    GfxResult SetVertexShaderConstant(uint32_t first, const float* values, uint32_t count) override;
    GfxResult SetPixelShaderConstant(uint32_t first, const float* values, uint32_t count) override;
    // Checks the vertices lie inside the stream and the destination; transforms nothing.
    GfxResult ProcessVertices(uint32_t sourceStart, uint32_t destIndex, uint32_t count, GfxVertexBuffer* dest,
                              uint32_t destFvf) override;

    // The calls that reached the device, one line each ("SetRenderState FogEnable 1").
    std::vector<std::string> calls;
    // How many recorded calls begin with the text.
    int32_t Count(const std::string& prefix) const;
    // Forgets the calls so far.
    void ClearCalls()
    {
        calls.clear();
        draws.clear();
    }
    // What each draw (plain or indexed) drew with, in order.
    struct DrawState {
        GfxTexture* textures[4];
        uint32_t vertexShader, pixelShader, fvf, stride;
    };
    std::vector<DrawState> draws;
    uint32_t vertexFormat = 0;
    uint32_t RenderState(GfxRenderState state) const { return renderStates[int32_t(state)]; }
    uint32_t StageState(int32_t stage, GfxStageState state) const { return stageStates[stage][int32_t(state)]; }

    // Counts the devices made in the process: a new device has a higher serial than the one before,
    // wherever it lands in memory.
    const int32_t serial;
    RecordingAdapter* adapter;
    GfxPresentParams params;
    uint32_t refs = 1;
    uint32_t renderStates[int32_t(GfxRenderState::Count)] = {};
    uint32_t stageStates[kGfxMaxStages][int32_t(GfxStageState::Count)] = {};
    GfxTexture* textures[kGfxMaxStages] = {};
    GfxMatrix transforms[int32_t(GfxTransform::Count)] = {};
    GfxViewport viewport{};
    GfxMaterial material{};
    GfxLight light{};
    bool lightOn = false;
    GfxGammaRamp gamma{};
    int64_t firstTestMs = -1;
    bool inScene = false;
    GfxSurface* backBuffer = nullptr;
    GfxSurface* depthBuffer = nullptr;
    GfxSurface* colourTarget = nullptr;
    GfxSurface* depthTarget = nullptr;
    // The shaders in use and the constant registers given (four floats each).
    uint32_t vertexShader = 0;
    uint32_t pixelShader = 0;
    uint32_t shadersMade = 0;
    std::vector<std::array<float, 4>> vertexConstants;
    std::vector<std::array<float, 4>> pixelConstants;
    GfxVertexBuffer* stream = nullptr;
    uint32_t streamStride = 0;
    // Counts to watch the release of everything made on the device.
    int32_t liveObjects = 0;
};

// The adapter the maker last made and its device (null before one is made). Valid until it is
// released.
RecordingAdapter* LastRecordingAdapter();
RecordingDevice* LastRecordingDevice();

// Installs a maker of recording adapters with this configuration, or of the OpenGL adapter with the
// capability answers of the configuration (`caps` and the format sets), for its lifetime.
class ScopedGraphicsSystem {
public:
    enum class Kind { Recording, OpenGlWithCaps };
    explicit ScopedGraphicsSystem(const RecordingConfig& config, Kind kind = Kind::Recording);
    ~ScopedGraphicsSystem();
    ScopedGraphicsSystem(const ScopedGraphicsSystem&) = delete;
    ScopedGraphicsSystem& operator=(const ScopedGraphicsSystem&) = delete;
    // How many adapters the maker has made.
    int32_t MadeCount() const;
};

// A device texture of the size and ARGB pixels (rows from the top), filled through its level lock.
GfxTexture* MakeDeviceTexture(GfxDevice* device, int32_t width, int32_t height, const std::vector<uint32_t>& argb,
                              int32_t format = kGfxFormatA8R8G8B8);
