#pragma once
// The program's one wrapper of the render device: its creation with the format and fallback chain,
// the frame brackets, the gamma ramp, the fill-rate test and the reports of the hardware
// (RendererDevice.cpp); the state layer every pass draws through: transforms and projections,
// point projection, viewports and the clip rectangle, render-state switches, the texture-stage
// cache, the vertex and index buffers and the render-target switch (RendererTransforms.cpp,
// RendererViewports.cpp, RendererStates.cpp, RendererStages.cpp, RendererBuffers.cpp); and the
// time-of-day light and fog (RendererLight.cpp).
//
// Made and owned by the Scene: constructed (which creates the device; a failure is fatal),
// CreateBuffers, and at the end Release before it is freed. The time-of-day table outlives it in
// a process-wide copy, so a new Renderer after a lost device starts with the values of the last.

#include "Engine/Core/MathTypes.h"
#include "Engine/Render/LightRecord.h"
#include "Engine/Render/StageState.h"
#include "Platform/Gfx/Gfx.h"

#include <cstdint>
#include <cstring>

class MatrixStack;

// Ends the program with a text of the language file (the device's fatal errors).
void RendererFatal(int32_t text);

// The bits of a float, as float render and stage states take it.
inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float DegreesToRadians(float degrees);
// The distance of a point from its projection on a ray (origin, unit direction).
float DistancePointToRay(const Vector3& origin, const Vector3& direction, const Vector3& point);

// Locks of every Renderer's buffers not yet unlocked.
int32_t GetLockedBufferCount();

// Releases a counted device object once and clears the pointer, so that a second release finds
// nothing; a count left behind means something made on the object is still alive (fatal, `text`).
template <class T>
void ReleaseOrFail(int32_t text, T*& object)
{
    if (!object)
        return;
    T* released = object;
    object = nullptr;
    if (released->Release() != 0)
        RendererFatal(text);
}
class ModelInstance;
class OrbitCamera;
class PtrList;
class Texture;
struct EngineSettings;

// A run of terrain triangles that share one pair of textures (and one ground type), with its own
// index buffer (RendererBatches.cpp).
struct BatchSlot {
    Texture* textureA;
    Texture* textureB;
    int32_t kind;           // the ground type of its triangles
    uint16_t lowestVertex;  // 65535 while empty
    uint16_t highestVertex;
    int32_t pairHead;       // for the first slot of a pair: the slot taking its triangles now
    int32_t nextSamePair;   // links, -1 at the end
    int32_t nextSameA;
    int32_t nextSameB;
    int32_t nextUsed;
    uint8_t locked;
    int32_t capacity;       // indices left
    int32_t triangleCount;
    uint16_t* write;        // the next index in the locked buffer
};

class Renderer {
public:
    static constexpr int32_t kReportCapacity = 1024;
    static constexpr int32_t kBatchIndexBuffers = 64;
    static constexpr int32_t kBatchIndexCapacity = 21000;
    // The tiling of the second ground layer over a colour-map tile.
    static constexpr float kDetailTiling = 46.0f;

    // Points at the World's settings and creates the device (full screen when asked, or when a
    // window cannot have one); every failure ends the program with its text.
    explicit Renderer(int32_t fullscreen);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- Device (RendererDevice.cpp)

    // Before the owner frees it: keeps the time-of-day table, releases every device object and
    // forgets itself in the World.
    void Release();
    // 0 when the device was made, -1 when not.
    int32_t CreateRenderDevice(int32_t fullscreen);
    // Releases every device object, each once; what was never made is skipped. Returns 0.
    int32_t ReleaseDevice();
    void ReleaseShaders();
    // 0 usable, 1 lost (not yet restorable), 2 lost and ready to be made again, 3 another error.
    int32_t TestDevice();
    // Zeroes the frame's counters, clears the depth buffer to 1 when asked, begins the scene.
    void BeginFrame(int32_t clearDepth);
    // Ends the scene and, unless told not to, presents the back buffer.
    void EndFrame(int32_t noPresent);
    void ClearAll();
    // Without `colour` only the depth (to 1); else target and depth, the target to the fog colour
    // (its alpha bits cleared) with `fogColour`, else to 0, the depth to `depth`.
    void ClearBuffers(int32_t colour, int32_t fogColour, float depth);
    // The gamma ramp of the factor (full screen, with full-screen gamma only); the factor is kept
    // in the settings.
    void SetGamma(float factor);
    // Million triangles a second, from one second of drawing a screenful of small squares.
    float MeasureFillRate();
    void ReportSoundCaps();
    // Four empty frames, so that every buffer of the swap chain holds a defined picture.
    void FlushSwapChain();
    void Nop() {}
    int32_t GetTriangleCount() const { return mTriangleCount; }
    int32_t GetTextureChangeCount() const { return mTextureChangeCount; }
    const char* GetDeviceReport() const { return mDeviceReport; }
    const char* GetSoundReport() const { return mSoundReport; }
    const GfxPresentParams& GetPresentParams() const { return mPresentParams; }
    GfxDevice* GetDevice() const { return mDevice; }
    int32_t GetTextureColourOp() const { return mTextureColourOp; }
    int32_t GetBufferMemory() const { return mBufferMemory; }

    // ---- Buffers (RendererBuffers.cpp)

    // Creates the vertex and index buffers (a failure is fatal with the buffer's text); 0.
    int32_t CreateBuffers();
    void ReleaseBuffers();
    void* LockColouredVertices();
    void* LockColouredVertexRange(int32_t first);
    void UnlockColouredVertices();
    void* LockObjectVertices(int32_t count);
    void* LockObjectVertexRange(int32_t first, int32_t last);
    void UnlockObjectVertices();
    void* LockTerrainVertices();
    void UnlockTerrainVertices();
    void* LockStaticVertices();
    void UnlockStaticVertices();
    void* Lock2DVertices();
    void Unlock2DVertices();
    void* Lock2DIndices();
    void Unlock2DIndices();
    void* LockQuadIndices();
    void UnlockQuadIndices();
    // Binds the vertex buffer (its fixed format chosen by the stride) and, when given, the indices.
    void SetStreams(GfxVertexBuffer* vertices, int32_t stride, GfxIndexBuffer* indices);
    void BindObjectStream();
    void BindStaticStream();
    void BindColouredStream();
    void Bind2DStreams();
    void BindQuadStreams();
    void DrawTriangles(int32_t first, int32_t end);
    void DrawIndexedTriangles(int32_t indexCount, int32_t minimumVertex, int32_t vertexCount);
    void DrawPoints(int32_t first, int32_t end);

    // ---- Terrain batches (RendererBatches.cpp)

    // No slot in use.
    void ResetBatchSlots();
    // The slot that takes the next triangles of the pair (with at least four free indices), a new
    // one when the pair's current slot is full; null when all 64 are in use.
    BatchSlot* GetBatchSlot(Texture* a, Texture* b, int32_t kind);
    // Unlocks the slots' index buffers and links the used slots by texture A, texture B and order.
    void LinkBatchSlots();
    int32_t GetBatchSlotCount() const { return mBatchSlotCount; }
    const BatchSlot* GetBatchSlotAt(int32_t index) const { return index >= 0 && index < mBatchSlotCount ? &mBatchSlots[index] : nullptr; }
    // Binds the terrain vertices (32 bytes: position, normal, one texture pair).
    void BindTerrainStream();
    // Draws the slots chain by chain, each texture bound once per chain: a texture mode 0 takes
    // the slot's own, 1 the given one in its place, 2 only the slots whose texture is the given
    // one. With `kind` at 0 or above only the slots of that ground type are drawn. Stage 0 takes
    // A and stage 1 B (with the water flag the other way round); stage 1 tiles its texture by
    // kDetailTiling over the first texture pair.
    void DrawTerrainTwoStage(Texture* a, int32_t aMode, Texture* b, int32_t bMode, int32_t water, int32_t kind);
    // The terrain's vertex and draw-call counts of the frame (for the statistics).
    int32_t GetTerrainDrawCalls() const { return mTerrainDrawCalls; }
    int32_t GetTerrainVertexCount() const { return mTerrainBatchVertices; }
    // The water over the terrain without shaders: stage 0 reads the camera-space position through
    // a projected three-coordinate transform, so that the reflection texture (of height
    // `textureHeight`, drawn through the mirror at `mirrorHeight`) lies where the screen sees it.
    // It holds for the next terrain draw, which puts stage 0 back on its first texture pair.
    void SetTerrainWaterStates(float mirrorHeight, int32_t textureHeight);
    void ResetTerrainWaterStates();
    float GetMirrorHeight() const { return mReflectionPlane[1]; }
    // The night glow of the object pass: the second stage lights the parts of an opaque untinted
    // mesh its texture leaves transparent. Only with transform in hardware.
    void EnableGlowStage();
    void DisableGlowStage() { mGlowStage = false; }
    bool IsGlowStageOn() const { return mGlowStage; }
    // Sets the second stage up for the glow: the current colour where the texture's alpha is
    // full, the glow colour of the texture factor where it is clear; opaque either way.
    void ApplyGlowStage();
    static constexpr uint32_t kGlowColour = 0xFFFFFFAFu;

    // ---- Terrain draw paths with shaders, in software and the map overlay (RendererTerrainPaths.cpp)

    // The vertex and pixel shaders were all made and are on.
    bool ShadersOn() const;
    // The ground's second layer is drawn over the colour map (the World's two-layer flag).
    bool TwoLayersOn() const;
    // The map size in cells, for the shader constants and the overlay's texture coordinates.
    void SetTerrainMapSize(int32_t cellsX, int32_t cellsZ)
    {
        mMapCellsX = cellsX > 0 ? cellsX : 1;
        mMapCellsZ = cellsZ > 0 ? cellsZ : 1;
    }
    // The stages of the ground layers: with shaders coordinate sets 0-3 as they are, stage 1
    // mirrored, the layer shaders; without, the second layer tiled by kDetailTiling over the
    // first texture pair (with the two-layer flag) and the colour-map tile clamped.
    void SetTerrainLayerStates();
    // The shaders' constants: the shadow texture matrix, the light of the time of day, the tiling
    // over the map and the vertex fog (vertex registers 0-14, pixel registers 0-3).
    void SetTerrainShaderConstants();
    // The shader path: as DrawTerrainTwoStage, with the water states when `water` is set (else
    // the layer states) and the shader constants. Stage 0 takes A and stage 1 B, and a third
    // texture goes on stage 2; with the water flag stage 0 takes B, stage 1 the third and stage
    // 2 A. With `filter` a texture mode 2 draws the slots whose texture differs from the given
    // one, the third texture in its place.
    void DrawTerrainMultiPass(Texture* a, int32_t aMode, Texture* b, int32_t bMode, int32_t water, Texture* third,
                              int32_t filter, int32_t kind = -1);
    // The path of a device without transform in hardware: the first `vertexCount` terrain
    // vertices are transformed by the device into the transformed terrain buffer (40 bytes with
    // two texture pairs under the two-layer flag, else 32), which the slots then draw. False,
    // with the default vertex format back, when the device could not transform them.
    bool DrawTerrainSoftware(int32_t vertexCount, Texture* a, int32_t aMode, Texture* b, int32_t bMode);
    // The map overlay over the terrain: the overlay texture laid over the whole map by the
    // terrain's vertex positions (x, y, z per vertex, `vertexCount` of them) through the offsets
    // and scales, unlit, unfogged, without depth writes, alpha tested at 1 and blended by the
    // settings, outside the overlay's rectangle (beyond 0..1) nothing; with the third vertex
    // shader the terrain's own vertices are drawn instead.
    void DrawTerrainOverlay(int32_t vertexCount, const float* positions, Texture* overlay);
    // The overlay's texture offsets and scales (u = x / map width x scale u + offset u, likewise
    // v), and the shaders' constant 7.
    void SetOverlayTexOffsets(float offsetU, float offsetV, float scaleU, float scaleV);
    void GetOverlayTexOffsets(float out[4]) const
    {
        for (int32_t i = 0; i < 4; ++i)
            out[i] = mOverlayOffsets[i];
    }
    int32_t GetTransformedStride() const { return mTransformedStride; }

    // ---- Transforms and projection (RendererTransforms.cpp)

    void SetProjection(int32_t width, int32_t height);
    // The window of the projection: scale and offsets (the tiles of a tiled screenshot).
    void SetProjectionWindow(float scale, float horizontal, float vertical);
    float GetProjectionTop() const { return mProjectionTop; }
    void ResetWorld();
    void Reset3DTransforms();
    void SetWorldMatrix(const Matrix& world);
    void SetWorldFromObject(const ModelInstance& object);
    void SetCameraView(OrbitCamera* camera, int32_t mirrored);
    void ApplyCameraTransforms();
    void ApplySkyTransforms();
    void ApplyShadowTransforms();
    void ApplyCameraStates();
    void Apply2DTransforms();
    bool TakeShadowViewChanged(bool clear);
    // The point the shadow view looks at (on the grid of cells), from the last camera view.
    const Vector3& GetShadowCentre() const { return mShadowCentre; }
    // Adds triangles and texture changes drawn elsewhere (a side pass) to the frame's counts.
    void AddFrameCounts(int32_t triangles, int32_t textureChanges)
    {
        mTriangleCount += triangles;
        mTextureChangeCount += textureChanges;
    }
    void SetReflectionPlane(float a, float height, float c);
    MatrixStack* GetMatrixStack() const { return mMatrixStack; }
    const Matrix& GetCameraView() const { return mCameraView; }
    const Matrix& GetCombined() const { return mCombined; }
    const Matrix& GetShadowTextureMatrix() const { return mShadowTexture; }
    int32_t ProjectPoint(float x, float y, float z, float& sx, float& sy, float* depth);
    int32_t IsPointInView(float x, float y, float z, float bound, float depthLimit, Vector3* point);
    int32_t ProjectToShadowMap(float x, float y, float z, float& sx, float& sy);
    int32_t ProjectPointSize(float x, float y, float z, float& sx, float& sy);
    void TransformPoint(Vector3& point);
    void UnprojectScreenPoint(float sx, float sy, float& x, float& y, float& z);
    void ScreenRayDirection(float sx, float sy, Vector3& direction, const Vector3& origin);

    // ---- Viewports and clipping (RendererViewports.cpp)

    void SetViewportPixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void SetViewportFromCamera(OrbitCamera* camera);
    void GetScreenMapping(float* xScale, float* yScale, float* xOffset, float* yOffset) const;
    void BeginClipRect(float x1, float y1, float x2, float y2);
    void EndClipRect();
    void MarkRenderTargetChanged() { mBackBufferIsTarget = false; }
    void RestoreRenderTarget();
    bool IsBackBufferTarget() const { return mBackBufferIsTarget; }

    // ---- Render-state switches (RendererStates.cpp)

    void LightingOff();
    void LightingDefault();
    void LightingAndSun();
    void DepthWriteOff();
    void DepthWriteOn();
    void SetDepthEnable(int32_t on);
    void SetDepthGreaterEqual();
    void SetDepthLessEqual();
    // Depth bias 0..16 (0 none): what is drawn next wins the depth test over coplanar faces.
    void SetDepthBias(int32_t bias);
    void ColourWritesOff();
    void ColourWritesOn();
    void SetShadeMode(int32_t mode);
    void CullNone();
    void CullClockwise();
    void CullCounterClockwise();
    void AlphaBlendOff();
    void AlphaBlendDefault();
    void BlendAlpha();
    void BlendDarken();
    void AlphaTestOn(int32_t reference);
    void AlphaTestOff();
    void FogOn();
    void FogOff();
    void SetTextureFactor(uint32_t colour);
    void SetTextureFactorAlpha(int32_t alpha);
    void SetTexCoordIndex(int32_t stage, int32_t index);
    void SetAddressWrap();
    void SetAddressMirror();
    void SetAddressClamp(int32_t stage);
    void SetAddressBorder();
    void SetTextureMatrix(float a, float b, float c, float d);
    void SetFiltering(int32_t linear, int32_t stage);
    void ApplyDefaultStates();
    void SetMaterial(int32_t lit);

    // ---- Texture stages (RendererStages.cpp)

    int32_t GetStageCount() const { return mStageCount; }
    // Binds the texture on the stage (made again first when the display changed since it was
    // made); nothing when it is bound already.
    void SetTexture(int32_t stage, Texture* texture);
    Texture* GetStageTexture(int32_t stage) const;
    void SetColorStage(int32_t stage, int32_t arg1, int32_t op, int32_t arg2, int32_t apply);
    void SetAlphaStage(int32_t stage, int32_t arg1, int32_t op, int32_t arg2, int32_t apply);
    const StageState* GetStageStates() const { return mStages; }
    void InitStageCache(int32_t stageCount);
    void ResetStageStates(StageState* set) const;
    void PushStageStates(const StageState* set);
    void PopStageStates(int32_t count);
    StageState* CopyStageStates();
    bool ValidateStageStates(const StageState* set);
    void FreeStageCache();
    int32_t GetPushedStageSetCount() const;

    // ---- Time-of-day light and fog (RendererLight.cpp)

    void BuildDefaultLightTable();
    void SetLightTableValue(int32_t row, int32_t pairIndex, float first, float second);
    void SetLightTableFogFactor(int32_t row, float factor);
    float GetLightTableValue(int32_t row, int32_t index) const;
    void SetTimeOfDay(int32_t second, int32_t weather);
    void SetFog(float density, float red, float green, float blue);
    void GetCurrentLight(LightRecord& record) const { record = mCurrentLight; }
    int32_t GetCurrentLightRow() const { return mCurrentRow; }
    float GetFogDensity() const { return mFogDensity; }
    uint32_t GetClearColour() const { return mClearColour; }
    void GetShadowDirection(float& x, float& y, float& z) const;
    void GetShadowDirectionVec(Vector3& direction) const;
    void SetLightBoost(int32_t index, float a, float b);
    void GetLightBoost(int32_t index, float* a, float* b) const;
    // Forgets the process-wide copy of the table (the next Renderer builds the default again).
    static void DiscardSavedLightTable();

private:
    struct Viewport {
        uint32_t x, y, width, height;
        float minZ, maxZ;
    };

    void AddToReport(int32_t text, const char* a2 = nullptr, const char* a3 = nullptr);
    int32_t ChooseAndCreateDevice(int32_t& fullscreen);
    bool RetryCreateDevice(uint32_t behaviour, GfxPresentParams& params);
    void SetTransform(GfxTransform which, const Matrix& m);
    void SetRenderState(GfxRenderState state, uint32_t value);
    void SetStageState(int32_t stage, GfxStageState state, uint32_t value);
    void ApplyStageSet(const StageState* set);
    void SetDeviceViewport(const Viewport& v);
    void* LockVertices(GfxVertexBuffer* buffer, uint32_t offset, uint32_t bytes, uint32_t flags);
    void* LockIndices(GfxIndexBuffer* buffer, uint32_t offset, uint32_t bytes, uint32_t flags);
    void UnlockVertices(GfxVertexBuffer* buffer);
    void UnlockIndices(GfxIndexBuffer* buffer);

    // 7.101
    int32_t mTextureColourOp = 4;
    GfxPresentParams mPresentParams{};
    char mDeviceReport[kReportCapacity] = {};
    char mSoundReport[kReportCapacity] = {};
    EngineSettings* mSettings = nullptr;
    LightRecord mLightTable[kLightRows] = {};
    LightRecord mCurrentLight{};
    int32_t mBufferMemory = 0;
    bool mBackBufferIsTarget = false;
    int32_t mDisplayWidth = 0, mDisplayHeight = 0, mDisplayBits = 0, mDisplayRefresh = 0;
    int32_t mDisplayMultisample = 0;
    GfxCaps mCaps{}; // of the adapter the device was made on
    GfxAdapter* mAdapter = nullptr;
    GfxDevice* mDevice = nullptr;
    GfxSurface* mBackBufferSurface = nullptr; // held without a reference
    GfxSurface* mDepthSurface = nullptr;      // held without a reference
    uint32_t mPixelShaders[2] = {};
    uint32_t mVertexShaders[3] = {};
    MatrixStack* mMatrixStack = nullptr;
    int32_t mTextureChangeCount = 0;
    int32_t mTriangleCount = 0;

    // 7.102: matrices and the projection window
    Matrix mWorld{};
    Matrix mProjection{};
    Matrix mShadowProjection{};
    Matrix mCameraView{};
    Matrix mSkyView{};
    Matrix mShadowView{};
    Matrix mCombined{};
    Matrix mShadowCombined{};
    Matrix mShadowTexture{};
    Matrix mInverseCombined{};
    float mProjectionScale = 1.0f, mProjectionH = 0.0f, mProjectionV = 0.0f;
    float mProjectionTop = 0.0f;
    float mXScale = 1.0f, mXOffset = 0.0f, mYScale = 1.0f, mYOffset = 0.0f;
    float mReflectionPlane[3] = {};
    Vector3 mShadowEye{}, mShadowUp{}, mShadowCentre{};
    float mShadowExtent = 0.0f;
    bool mShadowViewChanged = true;
    Viewport* mFullViewport = nullptr;
    Viewport* mClipViewport = nullptr;

    // 7.102: kept render states, stage cache and buffers
    bool mFogOn = false;
    int32_t mCullState = 0;
    bool mObjectBufferLocked = false;
    GfxVertexBuffer* mCurrentStream = nullptr;
    GfxIndexBuffer* mCurrentIndices = nullptr;
    int32_t mStageCount = 0;
    Texture** mStageTextures = nullptr;
    StageState* mStages = nullptr;
    PtrList* mPushedSets = nullptr;
    PtrList* mCopiedSets = nullptr;
    GfxVertexBuffer* mColouredVertices = nullptr;
    GfxIndexBuffer* mQuadIndices = nullptr;
    GfxVertexBuffer* mObjectVertices = nullptr;
    GfxVertexBuffer* mTerrainVertices = nullptr;
    GfxVertexBuffer* mOverlayVertices = nullptr;
    GfxVertexBuffer* mTransformedVertices = nullptr;
    GfxVertexBuffer* mStaticVertices = nullptr;
    GfxIndexBuffer* mBatchIndices[kBatchIndexBuffers] = {};
    GfxIndexBuffer* mSmallIndices = nullptr;
    GfxVertexBuffer* mSmallVertices = nullptr;
    uint32_t mClearColour = 0xFF000000u;

    // 7.108
    BatchSlot mBatchSlots[kBatchIndexBuffers] = {};
    int32_t mBatchSlotCount = 0;
    int32_t mTerrainDrawCalls = 0;
    int32_t mTerrainBatchVertices = 0;
    bool mGlowStage = false;
    bool mProjectedWater = false;
    Matrix mWaterProjection{};
    void ApplyProjectedWater();
    // The stage textures of each chain's first drawn slot.
    enum class ChainBinding { AB, BA, ABThird, BThirdA, AOnly, None };
    // Walks the slots chain by chain (see DrawTerrainTwoStage) and draws them.
    void DrawBatchChains(Texture* a, int32_t aMode, Texture* b, int32_t bMode, int32_t kind, bool filter, Texture* third,
                         ChainBinding binding);
    // The layer states without shaders.
    void ApplyFixedLayerStates();
    int32_t mMapCellsX = 1, mMapCellsZ = 1;
    float mOverlayOffsets[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    int32_t mTransformedStride = 0;

    // 7.109
    int32_t mCurrentRow = 0;
    float mFogDensity = 0.0f;
    float mBoostA[2] = {1.0f, 1.0f};
    float mBoostB[2] = {1.0f, 1.0f};
};
