// The Renderer's device: construction and release, creation of the device with its format and
// fallback chain, the device report, the lost-device test, the frame brackets, the gamma ramp, the
// fill-rate test and the report of the sound hardware.
#include "Engine/Render/Renderer.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/MatrixMath.h"
#include "Engine/Core/MatrixStack.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/DeviceSetup.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"
#include "Platform/Audio/Audio.h"
#include "Platform/Os/Os.h"
#include "Platform/Window/Window.h"

#include <cstring>
#include <vector>

namespace {

// The time-of-day table of the last Renderer, kept for the next one.
LightRecord gSavedLightTable[kLightRows];
// Release sets this and DiscardSavedLightTable clears it. While it is false the constructor builds
// the default table instead of copying the saved one.
bool gHasSavedLightTable = false;

constexpr int32_t kMegabyte = 1048576;
constexpr int32_t kFillRateMilliseconds = 1000;
// 40 squares of 0.025 span exactly 0 to 1 along each axis, so a change to one constant needs the
// matching change to the other.
constexpr int32_t kFillRateGrid = 40;
constexpr float kFillRateSquare = 0.025f;

const char* const kPixelShaderFiles[2] = {".\\data\\Shaders\\PShader.g", ".\\data\\Shaders\\PShader1.g"};
const char* const kVertexShaderFiles[3] = {".\\data\\Shaders\\VShader.g", ".\\data\\Shaders\\VShader1.g",
                                           ".\\data\\Shaders\\VShader2.g"};

// Stream 0 of the vertex shaders: position in register 0, normal in 3, texture pair in 7.
constexpr uint32_t kShaderDeclaration[] = {0, 0, 3, 3, 3, 7, 2, 0xFFFFFFFFu};

// An empty result stands for every failure: a file that does not open, one with no bytes, one of
// 16777216 bytes or more, or a short read. The descriptor is closed on each path that opened it.
std::vector<char> ReadShaderFile(const char* name)
{
    std::vector<char> text;
    const int32_t descriptor = OsOpenFileRead(name);
    if (descriptor < 0)
        return text;
    const int64_t length = OsFileLength(descriptor);
    if (length > 0 && length < (int64_t(1) << 24)) {
        text.resize(size_t(length));
        if (OsReadFile(descriptor, text.data(), int32_t(length)) != int32_t(length))
            text.clear();
    }
    OsCloseFile(descriptor);
    return text;
}

} // namespace

// The callers in the creation chain still release what they hold and return an error after this
// call, so they do not count on it to end the program.
void RendererFatal(int32_t text)
{
    FatalError(GetText(text));
}

Renderer::Renderer(int32_t fullscreen)
{
    // Null without a world. The methods here test it before each use, so a Renderer can run with
    // no settings at all.
    mSettings = gptWorld ? &gptWorld->Settings() : nullptr;
    mWorld = MatrixIdentity();
    mCameraView = MatrixIdentity();
    mProjection = MatrixIdentity();
    mSkyView = mShadowView = mShadowProjection = mCombined = mShadowCombined = mShadowTexture = mInverseCombined =
        MatrixIdentity();
    // Creation can stop half way, so ReleaseDevice has to cope with members that were never made.
    if (CreateRenderDevice(fullscreen) < 0) {
        ReleaseDevice();
        RendererFatal(103);
    }
    mBackBufferIsTarget = true;
    if (gptWorld)
        gptWorld->SetRenderer(this);
    // Taking over the table saved by the previous Renderer keeps values the application wrote into
    // it through SetLightTableValue and SetLightTableFogFactor.
    if (gHasSavedLightTable)
        std::memcpy(mLightTable, gSavedLightTable, sizeof mLightTable);
    else
        BuildDefaultLightTable();
    if (gptWorld && gptWorld->GetCurrentCamera())
        gptWorld->GetCurrentCamera()->StampInputTime();
}

Renderer::~Renderer()
{
    // Release has run; a Renderer freed without it still gives its device objects back.
    if (mDevice || mAdapter)
        ReleaseDevice();
}

// The text is a format whose first argument is the report so far, so the text itself decides where
// the old report goes. The result is built in a second buffer because the report is being read
// while the new one is written.
void Renderer::AddToReport(int32_t text, const char* a2, const char* a3)
{
    char next[kReportCapacity];
    FormatText(next, kReportCapacity, GetText(text), mDeviceReport, a2, a3);
    std::memcpy(mDeviceReport, next, sizeof next);
}

// Makes the first attempt as well as the later ones. Success needs both the result code and a
// device pointer, and the caller loosens params between attempts.
bool Renderer::RetryCreateDevice(uint32_t behaviour, GfxPresentParams& params)
{
    return mAdapter->CreateDevice(params.deviceWindow, behaviour, params, &mDevice) == kGfxOk && mDevice;
}

// Plans a setup, tries it and falls back step by step. A window that fails restarts the loop in
// full screen. Full screen that fails is tried with simpler buffers, then with the default refresh
// rate, and then given up. fullscreen is a reference so that the caller learns which mode was
// reached.
int32_t Renderer::ChooseAndCreateDevice(int32_t& fullscreen)
{
    for (;;) {
        mAdapter = GfxCreateAdapter();
        if (!mAdapter) {
            RendererFatal(127);
            return -1;
        }
        // Cleared first, so without a world or settings the plan works from zeros.
        DeviceSetupInput input{};
        input.fullscreen = fullscreen;
        input.window = PlatformWindowHandle();
        if (gptWorld) {
            gptWorld->GetDisplayMode(input.modeWidth, input.modeHeight, &mDisplayBits, &input.modeRefresh,
                                     &input.modeMultisample);
            input.swapEffect = gptWorld->swapEffectChoice;
            input.antialiasing = gptWorld->IsAntialiasingOn();
        }
        if (mSettings) {
            input.compressedTexturesOff = mSettings->disableTextureCompression;
            input.singleBackBuffer = mSettings->singleBackBuffer;
        }
        // Kept as the requested mode. mDisplayBits has no line here because GetDisplayMode writes
        // it directly above.
        mDisplayWidth = input.modeWidth;
        mDisplayHeight = input.modeHeight;
        mDisplayRefresh = input.modeRefresh;
        mDisplayMultisample = input.modeMultisample;

        const DeviceSetup setup = PlanDeviceSetup(*mAdapter, input);
        // Wiped on each pass, so a restart in full screen does not add to the report of the failed
        // window.
        std::memset(mDeviceReport, 0, sizeof mDeviceReport);
        // A result of -1 ends without a message. 128 and 3513 are themselves the numbers of the
        // texts to show, and 135 shows its text while the adapter is still held. Other results go
        // on to create the device.
        if (setup.result == -1) {
            ReleaseOrFail(156, mAdapter);
            return -1;
        }
        if (setup.result == 128 || setup.result == 3513) {
            ReleaseOrFail(156, mAdapter);
            RendererFatal(setup.result);
            return -1;
        }
        if (setup.result == 135) {
            RendererFatal(135);
            ReleaseOrFail(156, mAdapter);
            return -1;
        }

        // Copying one byte less than the capacity leaves the last zero of the cleared buffer in
        // place as the terminator.
        std::strncpy(mDeviceReport, GetText(129), kReportCapacity - 1);
        if (setup.hardwareTransformAndLight)
            AddToReport(130);
        if (setup.fullscreenGamma)
            AddToReport(131);
        if (setup.dxt3Missing)
            AddToReport(133);
        if (setup.compressedTextures)
            AddToReport(132);
        // What the plan rules out is switched off in the settings themselves. CreateRenderDevice
        // calls SaveSettings after a success, so these changes are part of what it saves.
        if (mSettings) {
            if (setup.setSingleBackBuffer)
                mSettings->singleBackBuffer = 1;
            if (setup.clearVertexFog)
                mSettings->forceVertexFog = 0;
            if (setup.clearFog)
                mSettings->distanceFog = 0;
            if (setup.clearDot3)
                mSettings->bumpMapping = 0;
        }
        if (gptWorld) {
            // Filled in before the device exists. CreateBuffers later reads
            // hardwareTransformAndLight from here to decide on the transformed buffer, and
            // SetGamma reads fullscreenGamma.
            World::DeviceFacts& facts = gptWorld->deviceFacts;
            facts.hardwareTransformAndLight = setup.hardwareTransformAndLight;
            facts.alphaTestGreaterEqual = setup.alphaTestGreaterEqual;
            facts.dot3 = setup.dot3;
            facts.fullscreenGamma = setup.fullscreenGamma;
            facts.maxTextureWidth = facts.effectiveMaxTextureWidth = setup.caps.maxTextureWidth;
            facts.maxTextureHeight = facts.effectiveMaxTextureHeight = setup.caps.maxTextureHeight;
            facts.textureFormat = setup.textureFormat;
            facts.colour16 = setup.colour16;
            facts.depth16 = setup.depth16;
            facts.multisampling = setup.multisampling;
            gptWorld->hasTextureCompression = setup.compressedTextures;
            gptWorld->UpdateTextureMemory();
        }

        mCaps = setup.caps;
        // A copy, so the fallbacks below can loosen the parameters without touching the plan.
        GfxPresentParams params = setup.params;
        if (RetryCreateDevice(setup.behaviour, params)) {
            // Stored only after a success, so mPresentParams describes the device that was really
            // made.
            mPresentParams = params;
            return 0;
        }
        if (!fullscreen) {
            // A window the device cannot be made on: everything again, in full screen.
            ReleaseOrFail(156, mAdapter);
            // The restart can happen only once: with fullscreen at 1 the next failure goes on to
            // the fallbacks below.
            fullscreen = 1;
            continue;
        }
        // Second attempt in full screen: the chosen swap effect, one back buffer and no
        // multisampling. The settings and the world's facts are changed to match before the
        // attempt is made.
        params.swapEffect = input.swapEffect;
        params.backBufferCount = 1;
        params.multisampleType = kGfxMultisampleNone;
        if (mSettings)
            mSettings->singleBackBuffer = 1;
        if (gptWorld)
            gptWorld->deviceFacts.multisampling = 0;
        if (RetryCreateDevice(setup.behaviour, params)) {
            mPresentParams = params;
            return 0;
        }
        // Last attempt: a rate of zero leaves the refresh rate to the adapter, and the remembered
        // rate is cleared with it.
        params.fullScreenRefreshRate = 0;
        mDisplayRefresh = 0;
        if (RetryCreateDevice(setup.behaviour, params)) {
            mPresentParams = params;
            return 0;
        }
        ReleaseOrFail(156, mAdapter);
        RendererFatal(3513);
        return -1;
    }
}

// Takes the device from ChooseAndCreateDevice, then records the outcome in the world, writes the
// report, loads the shaders and makes the matrix stack. The vertex and index buffers are not made
// here but in CreateBuffers.
int32_t Renderer::CreateRenderDevice(int32_t fullscreen)
{
    if (ChooseAndCreateDevice(fullscreen) < 0)
        return -1;

    if (gptWorld) {
        // fullscreen may be 1 by now although the caller passed 0. The mode reached is what gets
        // stored, not the one asked for.
        gptWorld->SetFullscreenState(fullscreen);
        gptWorld->Settings().fullscreen = uint8_t(fullscreen ? 1 : 0);
        gptWorld->SaveSettings();
        gptWorld->deviceFacts.device = mDevice;
        gptWorld->RememberTextureMemory();
    }
    // Without a world both lines fall to the second text of their pair, 140 and 142.
    const World::DeviceFacts* facts = gptWorld ? &gptWorld->deviceFacts : nullptr;
    AddToReport(facts && facts->colour16 ? 139 : 140);
    AddToReport(facts && facts->depth16 ? 141 : 142);

    // Sized by the capabilities of the device just chosen. ReleaseDevice frees it again.
    InitStageCache(mCaps.maxSimultaneousTextures);

    char megabytes[32];
    // The byte count becomes megabytes: 67108864 / 1048576 = 64. Without a world the report shows
    // zero.
    FormatNumber(megabytes, sizeof megabytes, 3, double(gptWorld ? gptWorld->GetTotalTextureMemory() : 0) / kMegabyte,
                 10, 0, 0);
    AddToReport(143, megabytes);
    FormatNumber(megabytes, sizeof megabytes, 3,
                 double(gptWorld ? gptWorld->GetInterfaceTextureMemory() : 0) / kMegabyte, 10, 0, 0);
    AddToReport(144, megabytes);

    SetRenderState(GfxRenderState::MultisampleAntialias, gptWorld && gptWorld->IsAntialiasingOn() ? 1u : 0u);
    // The tracked cull state starts at none: the device starts so too, or the first switch to none
    // would be skipped while the device still culls.
    SetRenderState(GfxRenderState::CullMode, kGfxCullNone);
    // The device's own target and depth surface, held without a reference.
    GfxSurface* surface = nullptr;
    if (mDevice->GetRenderTarget(&surface) == kGfxOk && surface) {
        mBackBufferSurface = surface;
        surface->Release();
    }
    surface = nullptr;
    if (mDevice->GetDepthStencilSurface(&surface) == kGfxOk && surface) {
        mDepthSurface = surface;
        surface->Release();
    }

    if (facts && facts->hardwareTransformAndLight) {
        // Cleared first and set only after all five shaders are made, so a failure part way leaves
        // it at 0.
        if (gptWorld)
            gptWorld->hasShaders = 0;
        GfxCaps caps{};
        mDevice->GetCaps(caps);
        // This test governs only the two report lines. The shaders below are tried whatever its
        // outcome.
        if (caps.maxPixelShaderValue >= 1.0f) {
            char major[16], minor[16], pixel[32];
            // The low 8 bits are the minor version and the bits above them the major: 0x0101 gives
            // 1 and 1.
            FormatNumber(major, sizeof major, 8, double(caps.vertexShaderVersion >> 8), 4, 0, 0);
            FormatNumber(minor, sizeof minor, 8, double(caps.vertexShaderVersion & 0xFF), 4, 0, 0);
            FormatNumber(pixel, sizeof pixel, 3, double(caps.maxPixelShaderValue), 8, 0, 0);
            AddToReport(147, major, minor);
            AddToReport(148, pixel);
        }
        // The shaders are all or nothing. The first one that cannot be read or created stops both
        // loops.
        bool made = true;
        for (int32_t i = 0; i < 2 && made; ++i) {
            const std::vector<char> text = ReadShaderFile(kPixelShaderFiles[i]);
            made = !text.empty() &&
                   mDevice->CreatePixelShader(text.data(), int32_t(text.size()), mPixelShaders[i]) == kGfxOk;
        }
        if (made && caps.vertexShaderVersion != 0) {
            for (int32_t i = 0; i < 3 && made; ++i) {
                const std::vector<char> text = ReadShaderFile(kVertexShaderFiles[i]);
                made = !text.empty() && mDevice->CreateVertexShader(kShaderDeclaration, text.data(),
                                                                    int32_t(text.size()), mVertexShaders[i]) == kGfxOk;
            }
        } else {
            // A device without vertex shaders also gives up the pixel shaders made just before,
            // through ReleaseShaders below.
            made = false;
        }
        if (made && gptWorld)
            gptWorld->hasShaders = 1;
        else
            ReleaseShaders();
    }

    // SetGamma asks the world whether it runs in full screen, so this has to follow
    // SetFullscreenState above.
    if (mSettings && mSettings->gamma != 1.0f)
        SetGamma(mSettings->gamma);
    mMatrixStack = CreateObject<MatrixStack>();
    ReportSoundCaps();
    FlushSwapChain();
    mTextureColourOp = mCaps.maxTextureWidth > 256 || mCaps.maxTextureHeight > 256 ? 5 : 4;
    return 0;
}

// A handle of 0 means no shader. Each handle is zeroed after its deletion, so the method can run
// after a partly failed creation and again from ReleaseDevice.
void Renderer::ReleaseShaders()
{
    for (uint32_t& shader : mPixelShaders) {
        if (shader && mDevice)
            mDevice->DeletePixelShader(shader);
        shader = 0;
    }
    for (uint32_t& shader : mVertexShaders) {
        if (shader && mDevice)
            mDevice->DeleteVertexShader(shader);
        shader = 0;
    }
}

// Frees in the reverse of dependence: what was made from the device first, then the device, then
// the adapter. Shaders and buffers need a live device to be given back, so they must stay ahead of
// it.
int32_t Renderer::ReleaseDevice()
{
    FreeStageCache();
    DestroyObject(mMatrixStack);
    ReleaseShaders();
    ReleaseBuffers();
    FreeAndNull(mFullViewport);
    FreeAndNull(mClipViewport);
    // Only forgotten, not released: CreateRenderDevice dropped both references as soon as it had
    // the pointers.
    mBackBufferSurface = nullptr;
    mDepthSurface = nullptr;
    ReleaseOrFail(155, mDevice);
    ReleaseOrFail(156, mAdapter);
    if (gptWorld)
        gptWorld->deviceFacts.device = nullptr;
    return 0;
}

void Renderer::Release()
{
    // Saved before anything is torn down, for the constructor of the next Renderer.
    std::memcpy(gSavedLightTable, mLightTable, sizeof mLightTable);
    gHasSavedLightTable = true;
    ReleaseDevice();
    // The world may already point to another Renderer, and that one must stay registered.
    if (gptWorld && gptWorld->GetRenderer() == this)
        gptWorld->SetRenderer(nullptr);
}

// The next Renderer then builds the default table, unless a Release saves one before that.
void Renderer::DiscardSavedLightTable()
{
    gHasSavedLightTable = false;
}

// 0 means ready, 1 lost and not yet able to be reset, 2 ready for a reset, and 3 no device or some
// other error.
int32_t Renderer::TestDevice()
{
    if (!mDevice)
        return 3;
    switch (mDevice->TestCooperativeLevel()) {
    case kGfxOk:
        return 0;
    case kGfxDeviceLost:
        return 1;
    case kGfxDeviceNotReset:
        return 2;
    default:
        return 3;
    }
}

// The counters restart even without a device, so the statistics cover one frame. Colour is not
// cleared here; that takes ClearAll or ClearBuffers.
void Renderer::BeginFrame(int32_t clearDepth)
{
    mTextureChangeCount = 0;
    mTriangleCount = 0;
    if (!mDevice)
        return;
    if (clearDepth)
        mDevice->Clear(0, nullptr, kGfxClearDepth, 0, 1.0f, 0);
    mDevice->BeginScene();
}

// A nonzero noPresent closes the scene but leaves the picture in the back buffer.
void Renderer::EndFrame(int32_t noPresent)
{
    if (!mDevice)
        return;
    mDevice->EndScene();
    if (!noPresent)
        mDevice->Present();
}

void Renderer::ClearAll()
{
    if (mDevice)
        mDevice->Clear(0, nullptr, kGfxClearTarget | kGfxClearDepth, 0, 1.0f, 0);
}

// With colour 0 only the depth is cleared, to 1.0, and the depth argument is ignored. Otherwise
// both are cleared, the colour to black or to the fog colour that SetTimeOfDay left in
// mClearColour, with its alpha removed.
void Renderer::ClearBuffers(int32_t colour, int32_t fogColour, float depth)
{
    if (!mDevice)
        return;
    if (!colour)
        mDevice->Clear(0, nullptr, kGfxClearDepth, 0, 1.0f, 0);
    else
        mDevice->Clear(0, nullptr, kGfxClearTarget | kGfxClearDepth, fogColour ? mClearColour & 0x00FFFFFFu : 0u,
                       depth, 0);
}

void Renderer::SetGamma(float factor)
{
    // The setting is stored before the tests below, so it is kept in a window too, where no ramp
    // is set.
    if (mSettings)
        mSettings->gamma = factor;
    if (!mDevice || !gptWorld || !gptWorld->IsFullscreen() || !gptWorld->deviceFacts.fullscreenGamma)
        return;
    GfxGammaRamp ramp;
    for (int32_t i = 0; i < 256; ++i) {
        // A straight multiplier, not a power curve. With factor 1 entry 255 becomes 65025; with
        // 1.5 entry 100 becomes 38250 and entries from 172 up stop at 65535. The limits come
        // before the conversion because a float out of range has no defined 16-bit value.
        const float value = float(i) * 255.0f * factor;
        const uint16_t entry = value >= 65536.0f ? uint16_t(65535) : value <= 0.0f ? uint16_t(0) : uint16_t(value);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = entry;
    }
    mDevice->SetGammaRamp(kGfxGammaCalibrate, ramp);
}

// Returns millions of triangles a second, or 0 without a device or the coloured buffer. It
// presents its own frames for at least a second, so the caller is blocked that long and the frame
// counters are overwritten.
float Renderer::MeasureFillRate()
{
    if (!mDevice || !mColouredVertices)
        return 0.0f;
    mTextureChangeCount = 0;
    mTriangleCount = 0;
    BeginFrame(1);
    ClearAll();
    EndFrame(0);
    Texture* texture = gptPackSystem ? gptPackSystem->GetTexture("TextureForTests", 0, 8, 127) : nullptr;
    Apply2DTransforms();
    CullNone();
    LightingOff();
    BindColouredStream();
    SetDepthEnable(0);

    struct ColouredVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    // The struct is written straight into the locked buffer, so its size must equal the stride
    // that BindColouredStream sets.
    static_assert(sizeof(ColouredVertex) == 24);
    if (auto* vertex = static_cast<ColouredVertex*>(LockColouredVertices())) {
        for (int32_t row = 0; row < kFillRateGrid; ++row) {
            for (int32_t column = 0; column < kFillRateGrid; ++column) {
                const float x0 = float(column) * kFillRateSquare, y0 = float(row) * kFillRateSquare;
                const float x1 = x0 + kFillRateSquare, y1 = y0 + kFillRateSquare;
                // Two triangles that share the diagonal from (x1, y0) to (x0, y1). The same corner
                // values serve as texture coordinates, so the texture is stretched once over the
                // whole grid.
                const float corners[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}};
                for (const auto& c : corners)
                    *vertex++ = {c[0], c[1], 0.0f, 0xFF000000u, c[0], c[1]};
            }
        }
        UnlockColouredVertices();
    }
    constexpr int32_t kVertices = kFillRateGrid * kFillRateGrid * 6; // 3200 triangles, drawn twice a pass

    const int32_t start = GetTickMs();
    int32_t elapsed = 0;
    int64_t triangles = 0;
    // The clock is read after a full pass, so at least one pass is drawn and elapsed is at least
    // 1000 when the loop ends, never zero for the division below.
    while (elapsed < kFillRateMilliseconds) {
        BeginFrame(1);
        mDevice->Clear(0, nullptr, kGfxClearDepth, 0, 1.0f, 0);
        SetTexture(0, texture);
        DrawTriangles(0, kVertices);
        SetTexture(0, nullptr);
        DrawTriangles(0, kVertices);
        EndFrame(0);
        // Two draws of 3200 triangles, one textured and one plain.
        triangles += 6400;
        elapsed = GetTickMs() - start;
    }
    // The real time is used, not the nominal second: 1000 passes in 1000 ms are 6400000 triangles
    // and give 6.4.
    const float rate = float(double(triangles) * 1e-6 / (double(elapsed) * 0.001));
    // Puts back the render target, the lighting and the depth test that the measurement changed.
    RestoreRenderTarget();
    LightingDefault();
    SetDepthEnable(1);
    if (texture && gptPackSystem)
        gptPackSystem->ReleaseResource(texture);
    return rate;
}

void Renderer::ReportSoundCaps()
{
    AudioOutputCaps caps{};
    if (!AudioQueryOutputCaps(caps)) {
        std::strncpy(mSoundReport, GetText(115), kReportCapacity - 1);
        return;
    }
    // The first add takes the report as its first argument, so it has to start as an empty string.
    mSoundReport[0] = 0;
    // Wraps the report in the next text as AddToReport does, but takes the format itself, so that
    // literal formats can be mixed with numbered texts.
    auto add = [this](const char* format, const char* a2 = nullptr, const char* a3 = nullptr) {
        char next[kReportCapacity];
        FormatText(next, kReportCapacity, format, mSoundReport, a2, a3);
        std::memcpy(mSoundReport, next, sizeof next);
    };
    if (caps.hardwareMixing)
        add(GetText(116));
    else
        add(GetText(117));
    add(GetText(118));
    add(caps.outputBits >= 16 ? "%1(16-bit) " : "%1(8-bit) ");
    add(GetText(caps.outputChannels >= 2 ? 120 : 119));
    // The mixing of further sounds: OpenAL Soft mixes every voice itself, so no sound plays in a
    // buffer of the card's own.
    if (caps.hardwareMixing) {
        add(GetText(121));
        add("%1(16-bit HW) ");
        add(GetText(122));
        add(GetText(123));
    }
    char a[32], b[32];
    FormatNumber(a, sizeof a, 8, double(caps.mixRate), 10, 0, 0);
    // There is a single mix rate, so it fills both value arguments of the text.
    add(GetText(124), a, a);
    // First the total of voices, then the mono ones alone: 32 mono and 8 stereo are reported as 40
    // and 32.
    FormatNumber(a, sizeof a, 8, double(caps.monoVoices + caps.stereoVoices), 10, 0, 0);
    add(GetText(125), a);
    FormatNumber(b, sizeof b, 8, double(caps.monoVoices), 10, 0, 0);
    add(GetText(126), b);
}

// Presents four black frames. Where presenting moves on to another buffer of the chain, a single
// clear would leave old contents in the rest.
void Renderer::FlushSwapChain()
{
    if (!mDevice)
        return;
    for (int32_t i = 0; i < 4; ++i) {
        mDevice->BeginScene();
        mDevice->Clear(0, nullptr, kGfxClearTarget | kGfxClearDepth, 0xFF000000u, 1.0f, 0);
        mDevice->EndScene();
        mDevice->Present();
    }
}
