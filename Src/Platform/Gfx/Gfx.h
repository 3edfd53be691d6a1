#pragma once
// The graphics layer: the adapter and the device the renderer draws with, the off-screen frame
// every frame is drawn into, presenting and reading the presented frame back. Implemented on
// OpenGL 3.3 core through SDL2 (Mesa's llvmpipe headless); nothing above this folder includes GL.
//
// The device is a fixed-function device of our own: transforms, material and one directional
// light, fog, alpha test, up to eight texture stages with their operations, vertex and index
// buffers with lock rules, textures, render targets with their own depth surfaces and a gamma ramp.
// Its codes (formats, blend factors, compare functions, texture operations and arguments,
// primitive types) are the numbers the renderer stores and compares, so that renderer code reads
// with the values it was designed with. Matrices act on row vectors (v' = v x M) in a left-handed
// frame; clip depth runs 0 to 1; screen coordinates start at the top left with pixel centres on
// whole coordinates; texture coordinate (0, 0) is the top left of a texture.

#include <cstdint>

// ---- Codes

// Pixel formats.
enum : int32_t {
    kGfxFormatUnknown = 0,
    kGfxFormatR8G8B8 = 20,
    kGfxFormatA8R8G8B8 = 21,
    kGfxFormatX8R8G8B8 = 22,
    kGfxFormatR5G6B5 = 23,
    kGfxFormatX1R5G5B5 = 24,
    kGfxFormatA1R5G5B5 = 25,
    kGfxFormatA4R4G4B4 = 26,
    kGfxFormatA8R3G3B2 = 29,
    kGfxFormatX4R4G4B4 = 30,
    kGfxFormatA2B10G10R10 = 31,
    kGfxFormatV8U8 = 60,
    kGfxFormatD16Lockable = 70,
    kGfxFormatD24S8 = 75,
    kGfxFormatD24X8 = 77,
    kGfxFormatD16 = 80,
    kGfxFormatIndex16 = 101,
    kGfxFormatDxt1 = 0x31545844, // "DXT1"
    kGfxFormatDxt3 = 0x33545844, // "DXT3"
};

// Primitive types.
enum : int32_t {
    kGfxPointList = 1,
    kGfxLineList = 2,
    kGfxLineStrip = 3,
    kGfxTriangleList = 4,
    kGfxTriangleStrip = 5,
    kGfxTriangleFan = 6,
};

// Blend factors and blend operations.
enum : uint32_t {
    kGfxBlendZero = 1,
    kGfxBlendOne = 2,
    kGfxBlendSrcColour = 3,
    kGfxBlendInvSrcColour = 4,
    kGfxBlendSrcAlpha = 5,
    kGfxBlendInvSrcAlpha = 6,
    kGfxBlendDestAlpha = 7,
    kGfxBlendInvDestAlpha = 8,
    kGfxBlendDestColour = 9,
    kGfxBlendInvDestColour = 10,
    kGfxBlendSrcAlphaSat = 11,
};
enum : uint32_t { kGfxBlendOpAdd = 1, kGfxBlendOpSubtract = 2, kGfxBlendOpRevSubtract = 3, kGfxBlendOpMin = 4, kGfxBlendOpMax = 5 };

// Compare functions (depth and alpha test).
enum : uint32_t {
    kGfxCompareNever = 1,
    kGfxCompareLess = 2,
    kGfxCompareEqual = 3,
    kGfxCompareLessEqual = 4,
    kGfxCompareGreater = 5,
    kGfxCompareNotEqual = 6,
    kGfxCompareGreaterEqual = 7,
    kGfxCompareAlways = 8,
};

// Culling (the faces that are not drawn; clockwise as seen on the screen), fill and shade modes.
enum : uint32_t { kGfxCullNone = 1, kGfxCullClockwise = 2, kGfxCullCounterClockwise = 3 };
enum : uint32_t { kGfxFillPoint = 1, kGfxFillWireframe = 2, kGfxFillSolid = 3 };
enum : uint32_t { kGfxShadeFlat = 1, kGfxShadeGouraud = 2 };
// Fog modes: the fog factor falls with the distance exponentially, exponentially squared or linearly.
enum : uint32_t { kGfxFogNone = 0, kGfxFogExp = 1, kGfxFogExp2 = 2, kGfxFogLinear = 3 };

// Texture operations of a stage.
enum : uint32_t {
    kGfxOpDisable = 1,
    kGfxOpSelectArg1 = 2,
    kGfxOpSelectArg2 = 3,
    kGfxOpModulate = 4,
    kGfxOpModulate2x = 5,
    kGfxOpModulate4x = 6,
    kGfxOpAdd = 7,
    kGfxOpAddSigned = 8,
    kGfxOpAddSigned2x = 9,
    kGfxOpSubtract = 10,
    kGfxOpAddSmooth = 11,
    kGfxOpBlendDiffuseAlpha = 12,
    kGfxOpBlendTextureAlpha = 13,
    kGfxOpBlendFactorAlpha = 14,
    kGfxOpBlendTextureAlphaPm = 15,
    kGfxOpBlendCurrentAlpha = 16,
    kGfxOpPreModulate = 17,
    kGfxOpModulateAlphaAddColour = 18,
    kGfxOpModulateColourAddAlpha = 19,
    kGfxOpModulateInvAlphaAddColour = 20,
    kGfxOpModulateInvColourAddAlpha = 21,
    kGfxOpBumpEnvMap = 22,
    kGfxOpBumpEnvMapLuminance = 23,
    kGfxOpDotProduct3 = 24,
    kGfxOpMultiplyAdd = 25,
    kGfxOpLerp = 26,
};

// Texture arguments of a stage, with their two modifiers.
enum : uint32_t {
    kGfxArgDiffuse = 0,
    kGfxArgCurrent = 1,
    kGfxArgTexture = 2,
    kGfxArgFactor = 3,
    kGfxArgSpecular = 4,
    kGfxArgSelectMask = 0x0F,
    kGfxArgComplement = 0x10,
    kGfxArgAlphaReplicate = 0x20,
};

// Texture addressing and filters of a stage.
enum : uint32_t { kGfxAddressWrap = 1, kGfxAddressMirror = 2, kGfxAddressClamp = 3, kGfxAddressBorder = 4 };
enum : uint32_t { kGfxFilterNone = 0, kGfxFilterPoint = 1, kGfxFilterLinear = 2, kGfxFilterAnisotropic = 3 };
// Texture coordinate transform of a stage: off, or on with that many output coordinates; with
// the projected bit the coordinates are divided by the last of them.
enum : uint32_t { kGfxTexTransformOff = 0, kGfxTexTransformCount2 = 2, kGfxTexTransformCount3 = 3,
                  kGfxTexTransformProjected = 0x100 };
// TexCoordIndex bit: the stage reads the vertex's camera-space position as its coordinates.
enum : uint32_t { kGfxTexCoordCameraSpacePosition = 0x20000 };

// Vertex formats: which elements a vertex has, in this order in memory.
enum : uint32_t {
    kGfxFvfXyz = 0x002,      // position, 3 floats
    kGfxFvfXyzRhw = 0x004,   // screen position and reciprocal w, 4 floats (not transformed)
    kGfxFvfNormal = 0x010,   // 3 floats
    kGfxFvfDiffuse = 0x040,  // ARGB word
    kGfxFvfSpecular = 0x080, // ARGB word
    kGfxFvfTex1 = 0x100,     // one texture coordinate pair
    kGfxFvfTex2 = 0x200,     // two pairs
    kGfxFvfTexCountMask = 0xF00,
    kGfxFvfTexCountShift = 8,
};

// Buffer and texture locks, usages and pools.
enum : uint32_t { kGfxLockReadOnly = 0x10, kGfxLockNoSysLock = 0x800, kGfxLockNoOverwrite = 0x1000, kGfxLockDiscard = 0x2000 };
enum : uint32_t { kGfxUsageRenderTarget = 0x1, kGfxUsageDepthStencil = 0x2, kGfxUsageWriteOnly = 0x8, kGfxUsageSoftwareProcessing = 0x10, kGfxUsageDynamic = 0x200 };
enum : uint32_t { kGfxPoolDefault = 0, kGfxPoolManaged = 1, kGfxPoolSystemMemory = 2 };
// Clear: the colour target, the depth buffer, the stencil.
enum : uint32_t { kGfxClearTarget = 1, kGfxClearDepth = 2, kGfxClearStencil = 4 };

// Device creation and presentation.
enum : uint32_t { kGfxSoftwareVertexProcessing = 0x20, kGfxHardwareVertexProcessing = 0x40 };
enum : int32_t { kGfxSwapDiscard = 1, kGfxSwapFlip = 2, kGfxSwapCopy = 3 };
enum : uint32_t { kGfxPresentIntervalDefault = 0, kGfxPresentIntervalOne = 1, kGfxPresentIntervalImmediate = 0x80000000u };
enum : uint32_t { kGfxGammaCalibrate = 1 };
// Multisample types: none, or that many samples.
enum : int32_t { kGfxMultisampleNone = 0, kGfxMultisample2 = 2 };

// Capability bits.
enum : uint32_t {
    kGfxDevCapsHardwareTransformAndLight = 0x10000, // GfxCaps::devCaps
    kGfxCaps2FullScreenGamma = 0x20000,             // GfxCaps::caps2
    kGfxRasterFogVertex = 0x80,                     // GfxCaps::rasterCaps
    kGfxRasterFogTable = 0x100,
    kGfxRasterAnisotropy = 0x20000,
    kGfxTextureOpDotProduct3 = 0x800000,            // GfxCaps::textureOpCaps: bit (operation - 1)
};
// GfxCaps::alphaCompareCaps: bit (compare function - 1).
constexpr uint32_t GfxCompareCap(uint32_t compare)
{
    return 1u << (compare - 1u);
}
constexpr uint32_t kGfxCompareCapGreaterEqual = 0x40;

// Results of the device's calls.
enum GfxResult : int32_t {
    kGfxOk = 0,
    kGfxDeviceLost = 1,     // the device is lost and cannot be made again yet
    kGfxDeviceNotReset = 2, // the device is lost and can be made again
    kGfxInvalidCall = 3,    // the call's arguments or the device's state do not allow it
    kGfxNotAvailable = 4,   // the device does not offer this
    kGfxOutOfMemory = 5,
    kGfxTooManyOperations = 6, // validation: the stages cannot be drawn in one pass
    kGfxUnsupported = 7,       // validation: an operation, argument or texture the device cannot draw
};

// Render states.
enum class GfxRenderState : int32_t {
    DepthEnable,        // 0 or 1
    FillMode,           // kGfxFill*
    ShadeMode,          // kGfxShade*
    DepthWriteEnable,
    AlphaTestEnable,
    SrcBlend,           // kGfxBlend*
    DestBlend,
    CullMode,           // kGfxCull*
    DepthFunc,          // kGfxCompare*
    AlphaRef,           // 0..255
    AlphaFunc,          // kGfxCompare*
    DitherEnable,
    AlphaBlendEnable,
    FogEnable,
    SpecularEnable,
    FogColour,          // ARGB (the alpha is not used)
    FogTableMode,       // kGfxFog*: fog computed per pixel from the eye distance
    FogStart,           // float bits
    FogEnd,             // float bits
    FogDensity,         // float bits
    RangeFogEnable,     // fog by the distance from the eye rather than the depth
    TextureFactor,      // ARGB
    Lighting,
    Ambient,            // ARGB
    FogVertexMode,      // kGfxFog*: fog computed per vertex
    ColourVertex,       // the vertex colours give the material's diffuse and specular colours
    LocalViewer,
    NormalizeNormals,
    PointSize,          // float bits
    PointScaleA,        // float bits
    MultisampleAntialias,
    ColourWriteEnable,  // mask: 1 red, 2 green, 4 blue, 8 alpha
    BlendOp,            // kGfxBlendOp*
    DepthBias,          // 0..16: each step draws the faces a little nearer than their depth
    Count
};

// Texture stage states.
enum class GfxStageState : int32_t {
    ColourOp,     // kGfxOp*
    ColourArg1,   // kGfxArg*
    ColourArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    ColourArg0,   // third argument of the multiply-add and lerp operations
    AlphaArg0,
    TexCoordIndex, // which texture coordinate pair of the vertex the stage reads
    TextureTransformFlags, // kGfxTexTransform*
    AddressU,     // kGfxAddress*
    AddressV,
    BorderColour, // ARGB
    MagFilter,    // kGfxFilter*
    MinFilter,
    MipFilter,
    MipMapLodBias, // float bits
    MaxAnisotropy,
    BumpEnvMat00, // float bits: the 2 x 2 matrix a bump-map stage turns its texels by
    BumpEnvMat01,
    BumpEnvMat10,
    BumpEnvMat11,
    Count
};

// Transforms: world, view, projection and the texture coordinate transform of a stage.
enum class GfxTransform : int32_t { World, View, Projection, Texture0, Count = Texture0 + 8 };

constexpr int32_t kGfxMaxStages = 8;

// ---- Records

// m[row][column]; the layout of the engine's own matrices.
struct GfxMatrix {
    float m[4][4];
};

struct GfxColour {
    float r, g, b, a;
};

struct GfxRect {
    int32_t left, top, right, bottom; // pixels; right and bottom are outside
};

struct GfxViewport {
    uint32_t x, y, width, height; // pixels from the top left of the target
    float minZ, maxZ;
};

struct GfxMaterial {
    GfxColour diffuse, ambient, specular, emissive;
    float power;
};

enum : int32_t { kGfxLightPoint = 1, kGfxLightSpot = 2, kGfxLightDirectional = 3 };
// A light; the device draws directional lights (the direction points from the light).
struct GfxLight {
    int32_t type;
    GfxColour diffuse, specular, ambient;
    float position[3];
    float direction[3];
    float range;
    float falloff;
    float attenuation0, attenuation1, attenuation2;
    float theta, phi;
};

struct GfxGammaRamp {
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};

struct GfxCaps {
    uint32_t devCaps;
    uint32_t caps2;
    uint32_t rasterCaps;
    uint32_t alphaCompareCaps;
    uint32_t textureOpCaps;
    int32_t maxTextureWidth;
    int32_t maxTextureHeight;
    int32_t maxSimultaneousTextures;
    int32_t maxTextureBlendStages;
    int32_t maxAnisotropy;
    uint32_t vertexShaderVersion; // major << 8 | minor; 0 without vertex shaders
    uint32_t pixelShaderVersion;
    float maxPixelShaderValue;    // 0 without pixel shaders
};

struct GfxDisplayMode {
    int32_t width, height;
    int32_t refreshRate; // 0: the default
    int32_t format;      // kGfxFormat*
};

struct GfxPresentParams {
    int32_t backBufferWidth;
    int32_t backBufferHeight;
    int32_t backBufferFormat;
    int32_t backBufferCount;
    int32_t multisampleType;
    int32_t swapEffect;
    void* deviceWindow;
    int32_t windowed;
    int32_t enableAutoDepthStencil;
    int32_t autoDepthStencilFormat;
    uint32_t flags;
    int32_t fullScreenRefreshRate;
    uint32_t presentationInterval;
};

struct GfxLockedRect {
    int32_t pitch; // bytes from one row to the next (for compressed formats, one row of 4 x 4 blocks)
    void* bits;
};

// ---- Objects
// Every object is counted: it is made with one reference, AddRef adds one, Release takes one and
// gives back what is left; at 0 the object is gone. A resource keeps its device alive and a device
// its adapter, so a release of the device (or adapter) that leaves a count behind tells that
// something made on it was not released.

class GfxObject {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    virtual ~GfxObject() = default;
};

class GfxVertexBuffer : public GfxObject {
public:
    // Locks `bytes` bytes from `offset` (0 bytes: to the end) for writing. Discard gives fresh
    // memory for the whole buffer, no-overwrite promises not to touch what earlier draws use.
    // A locked buffer cannot be locked again or drawn from.
    virtual GfxResult Lock(uint32_t offset, uint32_t bytes, void** data, uint32_t flags) = 0;
    virtual GfxResult Unlock() = 0;
    virtual uint32_t GetSize() const = 0;
};

class GfxIndexBuffer : public GfxObject {
public:
    // As GfxVertexBuffer::Lock; the indices are 16-bit.
    virtual GfxResult Lock(uint32_t offset, uint32_t bytes, void** data, uint32_t flags) = 0;
    virtual GfxResult Unlock() = 0;
    virtual uint32_t GetSize() const = 0;
};

// A colour or depth surface: a level of a texture, the back buffer or a depth buffer.
class GfxSurface : public GfxObject {
public:
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual int32_t GetFormat() const = 0;
};

class GfxTexture : public GfxObject {
public:
    virtual int32_t GetLevelCount() const = 0;
    virtual int32_t GetFormat() const = 0;
    // Size of a level in pixels; false outside the levels.
    virtual bool GetLevelSize(int32_t level, int32_t& width, int32_t& height) const = 0;
    // Locks a whole level for writing; its rows are tightly packed (pitch = width x pixel bytes).
    // The pixels go to the device at the unlock. Render targets cannot be locked.
    virtual GfxResult LockRect(int32_t level, GfxLockedRect& locked, uint32_t flags) = 0;
    virtual GfxResult UnlockRect(int32_t level) = 0;
    // The surface of a level, with a reference the caller releases.
    virtual GfxResult GetSurfaceLevel(int32_t level, GfxSurface** surface) = 0;
};

class GfxDevice : public GfxObject {
public:
    // kGfxOk, or kGfxDeviceLost / kGfxDeviceNotReset while the device is lost.
    virtual GfxResult TestCooperativeLevel() = 0;
    virtual void GetCaps(GfxCaps& caps) = 0;
    // Bytes of texture memory the device has free; 0 when the driver does not tell.
    virtual uint32_t GetAvailableTextureMem() = 0;

    // A frame: the drawing calls lie between BeginScene and EndScene; Present shows the back
    // buffer in the device window.
    virtual GfxResult BeginScene() = 0;
    virtual GfxResult EndScene() = 0;
    virtual GfxResult Present() = 0;
    // Clears the rectangles (none: the whole viewport) of the render target, the depth buffer or
    // both, within the viewport.
    virtual GfxResult Clear(int32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t argb, float depth,
                            uint32_t stencil) = 0;

    virtual GfxResult SetRenderState(GfxRenderState state, uint32_t value) = 0;
    virtual GfxResult GetRenderState(GfxRenderState state, uint32_t& value) = 0;
    virtual GfxResult SetTextureStageState(int32_t stage, GfxStageState state, uint32_t value) = 0;
    virtual GfxResult GetTextureStageState(int32_t stage, GfxStageState state, uint32_t& value) = 0;
    // The texture a stage samples (null: none, which reads as opaque white).
    virtual GfxResult SetTexture(int32_t stage, GfxTexture* texture) = 0;
    virtual GfxResult SetTransform(GfxTransform transform, const GfxMatrix& matrix) = 0;
    virtual GfxResult GetTransform(GfxTransform transform, GfxMatrix& matrix) = 0;
    virtual GfxResult SetViewport(const GfxViewport& viewport) = 0;
    virtual GfxResult GetViewport(GfxViewport& viewport) = 0;
    virtual GfxResult SetMaterial(const GfxMaterial& material) = 0;
    // Light 0 only.
    virtual GfxResult SetLight(int32_t index, const GfxLight& light) = 0;
    virtual GfxResult LightEnable(int32_t index, bool on) = 0;
    // The ramps every presented frame goes through.
    virtual void SetGammaRamp(uint32_t flags, const GfxGammaRamp& ramp) = 0;
    virtual void GetGammaRamp(GfxGammaRamp& ramp) = 0;

    virtual GfxResult CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, uint32_t pool,
                                         GfxVertexBuffer** buffer) = 0;
    virtual GfxResult CreateIndexBuffer(uint32_t bytes, uint32_t usage, int32_t format, uint32_t pool,
                                        GfxIndexBuffer** buffer) = 0;
    // Levels 0: the whole chain down to 1 x 1.
    virtual GfxResult CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t usage, int32_t format,
                                    uint32_t pool, GfxTexture** texture) = 0;
    virtual GfxResult CreateDepthStencilSurface(int32_t width, int32_t height, int32_t format, int32_t multisample,
                                                GfxSurface** surface) = 0;
    // The current render target and depth surface, with a reference each.
    virtual GfxResult GetRenderTarget(GfxSurface** surface) = 0;
    virtual GfxResult GetDepthStencilSurface(GfxSurface** surface) = 0;
    // Draws into a colour surface (the back buffer or a render-target texture's level) with a
    // depth surface (null: none); the viewport becomes the whole target.
    virtual GfxResult SetRenderTarget(GfxSurface* colour, GfxSurface* depth) = 0;

    virtual GfxResult SetStreamSource(int32_t stream, GfxVertexBuffer* buffer, uint32_t stride) = 0;
    virtual GfxResult SetIndices(GfxIndexBuffer* buffer, uint32_t baseVertex) = 0;
    // The layout of the vertices drawn from now on (kGfxFvf* bits).
    virtual GfxResult SetVertexFormat(uint32_t fvf) = 0;
    virtual GfxResult DrawPrimitive(int32_t type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual GfxResult DrawIndexedPrimitive(int32_t type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                           uint32_t primitiveCount) = 0;
    // Whether the current stage states and textures can be drawn, and in how many passes.
    virtual GfxResult ValidateDevice(uint32_t& passes) = 0;

    // Programmable shaders from their assembly text; the handle is 0 when not made.
    virtual GfxResult CreateVertexShader(const uint32_t* declaration, const char* source, int32_t length,
                                         uint32_t& handle) = 0;
    virtual GfxResult CreatePixelShader(const char* source, int32_t length, uint32_t& handle) = 0;
    virtual GfxResult DeleteVertexShader(uint32_t handle) = 0;
    virtual GfxResult DeletePixelShader(uint32_t handle) = 0;
    // The shaders the next draws take (0: the fixed-function pipeline).
    virtual GfxResult SetVertexShader(uint32_t handle) = 0;
    virtual GfxResult SetPixelShader(uint32_t handle) = 0;
    // Constant registers of the shaders from `first` on, `count` registers of four floats each.
    virtual GfxResult SetVertexShaderConstant(uint32_t first, const float* values, uint32_t count) = 0;
    virtual GfxResult SetPixelShaderConstant(uint32_t first, const float* values, uint32_t count) = 0;
    // Transforms `count` vertices of stream 0 (from `sourceStart`) on the processor by world x
    // view x projection and the viewport into pre-transformed vertices of `destFvf` (screen
    // position and reciprocal w, diffuse, specular, texture pairs) in `dest` from `destIndex`:
    // the diffuse colour lit by light 0 when lighting is on, each texture pair i read through
    // stage i's coordinate index and its two-coordinate texture transform. kGfxInvalidCall when
    // the vertices lie outside either buffer, a buffer is locked or the formats do not allow it.
    virtual GfxResult ProcessVertices(uint32_t sourceStart, uint32_t destIndex, uint32_t count, GfxVertexBuffer* dest,
                                      uint32_t destFvf) = 0;
};

// The graphics system: what the adapter offers, and the device made on it.
class GfxAdapter : public GfxObject {
public:
    virtual GfxResult GetDeviceCaps(GfxCaps& caps) = 0;
    // The desktop's mode.
    virtual GfxResult GetDisplayMode(GfxDisplayMode& mode) = 0;
    // Whether textures of a format (render targets with that usage) can be made while the display
    // or back buffer has the given format.
    virtual GfxResult CheckTextureFormat(int32_t displayFormat, int32_t textureFormat, uint32_t usage) = 0;
    // Whether a depth surface of that format can go with a back buffer of that format.
    virtual GfxResult CheckDepthFormat(int32_t displayFormat, int32_t depthFormat) = 0;
    // Makes the device; the parameters are completed with what the device was made with.
    virtual GfxResult CreateDevice(void* window, uint32_t behaviour, GfxPresentParams& params, GfxDevice** device) = 0;
};

// The graphics system of this machine on OpenGL (the main window must exist), or the one the
// installed maker gives; null when none can be started.
GfxAdapter* GfxCreateAdapter();
// The OpenGL graphics system itself, for makers that build on it; null without a main window.
GfxAdapter* GfxCreateGlAdapter();
// Tests put a graphics system of their own in place (null puts OpenGL back).
using GfxAdapterMaker = GfxAdapter* (*)();
void GfxSetAdapterMaker(GfxAdapterMaker maker);

// The pixel size of a format in bytes (0 for compressed and unknown formats).
int32_t GfxFormatBytes(int32_t format);

// ---- FrameBuffer
// The off-screen frame the OpenGL device draws into (its back buffer), and its presented copy.
// Presenting copies the frame through the gamma ramp into the presented copy, which the read-back
// reads, and from there onto the main window. So headless runs and screenshots see the same
// picture as the window.

bool GfxHasFrame();
int32_t GfxFrameWidth();
int32_t GfxFrameHeight();
int32_t GfxFrameSamples();

// Fills the whole frame with a colour (32-bit ARGB).
void GfxClearFrame(uint32_t argb);
// Fills a rectangle of the frame, in pixels from the top left, with a colour (32-bit ARGB).
void GfxFillFrameRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb);

// Waits until everything drawn so far is done.
void GfxFinishDrawing();

// ---- ReferenceQuads
// The device's yardstick: quads drawn straight through OpenGL, one fixed program and no state
// layer, into the frame, so that a benchmark can set the device's cost per draw against OpenGL's.

// Draws `draws` of the quads (6 vertices of 24 bytes each: position, ARGB colour, a texture pair;
// screen fractions), one draw a quad, changing one colour before each, as the device would with a
// texture factor. The vertices are taken on the first call. False without a frame.
bool GfxDrawReferenceQuads(const void* vertices, int32_t quadCount, int32_t draws);
// The quads (same layout) taken anew and drawn blended in one draw, as a batched 2D frame would be.
bool GfxDrawReferenceBatch(const void* vertices, int32_t quadCount);
void GfxReleaseReferenceQuads();

// ---- FrameReadback
// Reading the presented frame back (screenshots).

// Copies the presented frame (GfxFrameWidth x GfxFrameHeight pixels) as 32-bit ARGB words, rows
// from the top, into `destination` at column x, row y, with `rowStep` words from one row to the
// next. False when there is no frame; the destination must hold the whole copy.
bool GfxReadPresentedFrame(uint32_t* destination, int32_t x, int32_t y, int32_t rowStep);
