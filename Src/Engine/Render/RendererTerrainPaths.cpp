// The terrain's other draw paths over the batch slots: the shader path with its layer and water
// states and constants, the path of devices without transform in hardware (the device transforms
// the terrain vertices into the transformed buffer first), and the map overlay laid over the
// terrain.
#include "Engine/Render/Renderer.h"

#include "Engine/Core/MapUnits.h"
#include "Engine/Core/MatrixMath.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/World.h"

#include <algorithm>

namespace {

constexpr uint32_t kLitFvf = kGfxFvfXyz | kGfxFvfNormal | kGfxFvfTex1;
constexpr uint32_t kFullFvf = kGfxFvfXyz | kGfxFvfNormal | kGfxFvfDiffuse | kGfxFvfTex1;
// Holds no texture pairs yet: DrawTerrainSoftware adds one or two, depending on the layers.
constexpr uint32_t kTransformedFvf = kGfxFvfXyzRhw | kGfxFvfDiffuse | kGfxFvfSpecular;
constexpr uint32_t kOverlayFvf = kGfxFvfXyz | kGfxFvfDiffuse | kGfxFvfTex1;
constexpr int32_t kOverlayStride = 24;
constexpr int32_t kMaxOverlayVertices = 65535;

// The members follow the order a vertex format lays down: position, colour, texture pair. That is
// 12 + 4 + 8 = 24 bytes, which has to equal the stride given to the device.
struct OverlayVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(OverlayVertex) == kOverlayStride);

} // namespace

// One missing shader sends all the paths to the fixed functions, so code behind this check can use
// any of these five without testing it.
bool Renderer::ShadersOn() const
{
    return mDevice && gptWorld && gptWorld->hasShaders && mVertexShaders[0] && mVertexShaders[1] &&
           mVertexShaders[2] && mPixelShaders[0] && mPixelShaders[1];
}

bool Renderer::TwoLayersOn() const
{
    return !gptWorld || gptWorld->twoLayerTerrain;
}

// Stage 1 reads the first texture pair, the same as stage 0, and the matrix multiplies it by
// kDetailTiling. The ground layer thus repeats that many times while stage 0 spans its tile once.
void Renderer::ApplyFixedLayerStates()
{
    if (TwoLayersOn()) {
        Matrix tiling{};
        tiling.m[0][0] = kDetailTiling;
        tiling.m[1][1] = kDetailTiling;
        tiling.m[2][2] = 1.0f;
        tiling.m[3][3] = 1.0f;
        SetTexCoordIndex(1, 0);
        SetStageState(1, GfxStageState::TextureTransformFlags, kGfxTexTransformCount2);
        SetTransform(GfxTransform(int32_t(GfxTransform::Texture0) + 1), tiling);
        SetStageState(1, GfxStageState::AddressU, kGfxAddressWrap);
        SetStageState(1, GfxStageState::AddressV, kGfxAddressWrap);
    }
    // Clamped so that filtering at the edge of a tile does not blend in texels from the opposite
    // edge.
    SetAddressClamp(0);
}

void Renderer::SetTerrainLayerStates()
{
    if (!mDevice)
        return;
    if (!ShadersOn()) {
        ApplyFixedLayerStates();
        return;
    }
    // With shaders each stage reads its own pair, and the fixed texture transforms are off so that
    // they do not change the coordinates again.
    for (int32_t stage = 0; stage < 4; ++stage) {
        SetTexCoordIndex(stage, stage);
        SetStageState(stage, GfxStageState::TextureTransformFlags, kGfxTexTransformOff);
    }
    SetStageState(1, GfxStageState::AddressU, kGfxAddressMirror);
    SetStageState(1, GfxStageState::AddressV, kGfxAddressMirror);
    mDevice->SetVertexShader(mVertexShaders[1]);
    mDevice->SetPixelShader(mPixelShaders[1]);
}

// Fills vertex registers 0 to 14 in one call: the shadow matrix in 0 to 3 and the table below in 4
// to 14. Register 7 is among them, so this overwrites what SetOverlayTexOffsets stored there, and
// that call has to come later.
void Renderer::SetTerrainShaderConstants()
{
    if (!mDevice)
        return;
    const LightRecord& light = mCurrentLight;
    const float d = mBoostA[0] * light.shaderAmbient * 0.45f;
    const float k = mBoostB[0] * light.shaderSun * 18.0f;
    const float mapX = float(mMapCellsX) * MapUnits::kCellSizeF;
    const float mapZ = float(mMapCellsZ) * MapUnits::kCellSizeF;
    float fog[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    // The comma joins both assignments into the one statement under the if.
    if (mSettings && mSettings->forceVertexFog)
        fog[0] = mFogDensity * light.fogFactor * -0.0000101727f, fog[1] = 1.0f;
    float c[15][4] = {};
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            c[row][column] = mShadowTexture.m[row][column];
    const float rows[11][4] = {
        {0.5f, 0.5f, 0.0f, 0.0f},
        {0.5f, 0.5f, 0.0f, 0.0f},
        {0.95f, 100.0f, 0.1f, 0.0f},
        {-light.sunX, light.sunY, -light.sunZ, d},
        {k, k, k, 1.0f},
        {1.0f, 1.0f, 0.0f, 1.0f},
        {kDetailTiling, kDetailTiling, 0.0f, 1.0f},
        {d, d, d, 0.0f},
        {kDetailTiling / mapX, kDetailTiling / mapZ, 0.0f, 0.0f},
        {-k * light.redTint * light.sunX, k * light.greenTint * light.sunY, -k * light.blueTint * light.sunZ, 0.0f},
        {fog[0], fog[1], fog[2], fog[3]},
    };
    // Row 0 of the table lands in register 4 and row 10 in register 14. A row added to the table
    // needs the size of c, this loop and the count of 15 changed with it.
    for (int32_t row = 0; row < 11; ++row)
        std::copy(rows[row], rows[row] + 4, c[4 + row]);
    mDevice->SetVertexShaderConstant(0, &c[0][0], 15);
    const float p[4][4] = {{0.8f, 0.85f, 0.8f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f, 0.0f},
                           {0.0f, 0.0f, 0.0f, 1.0f}};
    mDevice->SetPixelShaderConstant(0, &p[0][0], 4);
}

// Sets the states and shaders for land or water, draws the batch chains and then puts the
// fixed-function defaults back. Modes outside 0 to 2 count as 0.
void Renderer::DrawTerrainMultiPass(Texture* a, int32_t aMode, Texture* b, int32_t bMode, int32_t water,
                                    Texture* third, int32_t filter, int32_t kind)
{
    if (mBatchSlotCount == 0 || !mDevice)
        return;
    aMode = aMode < 0 || aMode > 2 ? 0 : aMode;
    bMode = bMode < 0 || bMode > 2 ? 0 : bMode;
    BindTerrainStream();
    if (mSettings && mSettings->drawPolygonLines)
        SetRenderState(GfxRenderState::FillMode, kGfxFillWireframe);
    if (water)
        SetTerrainWaterStates(GetMirrorHeight(), a ? a->targetHeight : 0);
    else
        SetTerrainLayerStates();
    AlphaTestOff();
    AlphaBlendOff();
    SetTerrainShaderConstants();
    // The water pass puts the textures on the stages in another order, with a last. The third
    // texture is thus bound for water whether or not it is null.
    const ChainBinding binding = water ? ChainBinding::BThirdA : third ? ChainBinding::ABThird : ChainBinding::AB;
    DrawBatchChains(a, aMode, b, bMode, kind, filter != 0, third, binding);

    // The stages to set back to wrapping: 0 and 2 after water, 1 after land. For land the stage is
    // listed twice, and the repeat changes nothing.
    const int32_t wrapped[2] = {water ? 0 : 1, water ? 2 : 1};
    for (const int32_t stage : wrapped) {
        SetStageState(stage, GfxStageState::AddressU, kGfxAddressWrap);
        SetStageState(stage, GfxStageState::AddressV, kGfxAddressWrap);
    }
    mDevice->SetPixelShader(0);
    mDevice->SetVertexShader(0);
    mDevice->SetVertexFormat(kLitFvf);
    // Unbound through SetTexture so that the cache agrees with the device. Stage 0 keeps its last
    // texture.
    for (int32_t stage = 1; stage < mStageCount && stage < 4; ++stage)
        SetTexture(stage, nullptr);
    SetRenderState(GfxRenderState::FillMode, kGfxFillSolid);
}

// The device transforms the vertices once into mTransformedVertices, and the chains are then drawn
// from that buffer. False means that nothing was drawn, and the caller may choose another way.
bool Renderer::DrawTerrainSoftware(int32_t vertexCount, Texture* a, int32_t aMode, Texture* b, int32_t bMode)
{
    if (mBatchSlotCount == 0 || !mDevice)
        return false;
    aMode = aMode < 0 || aMode > 2 ? 0 : aMode;
    bMode = bMode < 0 || bMode > 2 ? 0 : bMode;
    BindTerrainStream();
    mDevice->SetVertexFormat(kLitFvf);
    AlphaTestOff();
    AlphaBlendOff();
    // Must come before ProcessVertices, which applies the tiling of stage 1 while it writes the
    // second texture pair.
    SetTerrainLayerStates();
    // Position with rhw, two colours and two texture pairs take 16 + 8 + 16 = 40 bytes. One pair
    // would make 32, so a buffer of another stride has no room for the second layer.
    const bool twoLayers = TwoLayersOn() && mTransformedStride == 40;
    const uint32_t fvf = kTransformedFvf | (twoLayers ? kGfxFvfTex2 : kGfxFvfTex1);
    if (!mTransformedVertices || vertexCount <= 0 ||
        mDevice->ProcessVertices(0, 0, uint32_t(vertexCount), mTransformedVertices, fvf) != kGfxOk) {
        // Nothing to draw from: the default format again, and the layer's transform off.
        SetStageState(1, GfxStageState::TextureTransformFlags, kGfxTexTransformOff);
        SetTexCoordIndex(1, 1);
        mDevice->SetVertexFormat(kFullFvf);
        mCurrentStream = nullptr;
        return false;
    }
    if (twoLayers) {
        // The device wrote the tiled second pair already.
        SetTexCoordIndex(1, 1);
        // The identity keeps the tiling from being applied a second time to coordinates that
        // already contain it.
        SetTransform(GfxTransform(int32_t(GfxTransform::Texture0) + 1), MatrixIdentity());
    } else {
        SetTexture(1, nullptr);
    }
    mDevice->SetVertexFormat(fvf);
    mDevice->SetStreamSource(0, mTransformedVertices, uint32_t(mTransformedStride));
    mCurrentStream = mTransformedVertices;
    // The same layers as the two-stage path: the colour-map tile on stage 0, the ground layer on
    // stage 1 over the second texture pair.
    DrawBatchChains(a, aMode, b, bMode, -1, false, nullptr, twoLayers ? ChainBinding::AB : ChainBinding::AOnly);

    // Undoes the states of the layers, including the clamp on stage 0, so that later drawing finds
    // wrapping and untransformed coordinates.
    SetStageState(0, GfxStageState::TextureTransformFlags, kGfxTexTransformOff);
    SetStageState(1, GfxStageState::TextureTransformFlags, kGfxTexTransformOff);
    SetTexCoordIndex(1, 1);
    for (int32_t stage = 1; stage < mStageCount && stage < 3; ++stage)
        SetTexture(stage, nullptr);
    SetRenderState(GfxRenderState::FillMode, kGfxFillSolid);
    SetStageState(0, GfxStageState::AddressU, kGfxAddressWrap);
    SetStageState(0, GfxStageState::AddressV, kGfxAddressWrap);
    mDevice->SetVertexFormat(kFullFvf);
    mCurrentStream = nullptr;
    return true;
}

// The values are kept for the fixed path and sent at once to register 7 for the shader path. Four
// zeros send offset 0 and scale 1 to the shader, as a scale of 0 would reduce the overlay to a
// single texel.
void Renderer::SetOverlayTexOffsets(float offsetU, float offsetV, float scaleU, float scaleV)
{
    mOverlayOffsets[0] = offsetU;
    mOverlayOffsets[1] = offsetV;
    mOverlayOffsets[2] = scaleU;
    mOverlayOffsets[3] = scaleV;
    if (!mDevice)
        return;
    const bool none = offsetU == 0.0f && offsetV == 0.0f && scaleU == 0.0f && scaleV == 0.0f;
    const float c7[4] = {none ? 0.0f : -offsetU, none ? 0.0f : -offsetV, none ? 1.0f : scaleU, none ? 1.0f : scaleV};
    mDevice->SetVertexShaderConstant(7, c7, 1);
}

// With shaders the terrain's own stream is drawn again; otherwise the overlay gets a vertex buffer
// built from positions, three floats to a vertex. The overlay is blended over the terrain without
// writing depth.
void Renderer::DrawTerrainOverlay(int32_t vertexCount, const float* positions, Texture* overlay)
{
    if (mBatchSlotCount == 0 || !mDevice || !overlay)
        return;
    const bool shader = ShadersOn();
    if (!shader && (!positions || vertexCount <= 0 || !mOverlayVertices))
        return;
    // The overlay vertices carry a colour and no normal, so lighting has to be off for that colour
    // to be used.
    LightingOff();
    FogOff();
    DepthWriteOff();
    BlendAlpha();
    AlphaBlendDefault();
    AlphaTestOn(1);
    SetTexture(0, overlay);
    // Beyond its rectangle the overlay shows nothing: a clear border, which the alpha test drops.
    SetAddressBorder();
    // A border of 0 has alpha 0, which is below the alpha test's reference of 1.
    SetStageState(0, GfxStageState::BorderColour, 0);
    const float mapX = float(mMapCellsX) * MapUnits::kCellSizeF;
    const float mapZ = float(mMapCellsZ) * MapUnits::kCellSizeF;
    if (shader) {
        BindTerrainStream();
        float c[7][4] = {};
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 4; ++column)
                c[row][column] = mShadowTexture.m[row][column];
        c[4][0] = 1.0f / mapX;
        c[4][1] = 1.0f / mapZ;
        c[5][0] = c[5][1] = c[5][2] = c[5][3] = 1.0f;
        // Stops at register 6, so the offsets and scales that SetOverlayTexOffsets put in register
        // 7 stay in force.
        mDevice->SetVertexShaderConstant(0, &c[0][0], 7);
        mDevice->SetVertexShader(mVertexShaders[2]);
    } else {
        // Saves the stage operations before they change; both ways out of this path pop them
        // again.
        PushStageStates(nullptr);
        // The vertices are white, so the multiplication leaves the overlay's colour as it is,
        // while the alpha comes from the texture alone.
        SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
        SetAlphaStage(0, kGfxArgTexture, kGfxOpSelectArg1, kGfxArgDiffuse, 1);
        if (mStageCount > 1) {
            SetColorStage(1, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 1);
            SetAlphaStage(1, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 1);
        }
        // The overlay's coordinates from the terrain's own positions: the map spans 0..1, then
        // scaled and offset onto the overlay's rectangle.
        const int32_t count = std::min(vertexCount, kMaxOverlayVertices);
        auto* out = static_cast<OverlayVertex*>(LockVertices(mOverlayVertices, 0, 0, kGfxLockDiscard));
        if (out) {
            // Vertex i stands for terrain position i. At the middle of the map the quotient is
            // 0.5, and a scale of 2 with an offset of -0.5 gives 0.5 * 2 - 0.5 = 0.5.
            for (int32_t i = 0; i < count; ++i) {
                const float* p = positions + 3 * i;
                out[i] = {p[0], p[1], p[2], 0xFFFFFFFFu, p[0] / mapX * mOverlayOffsets[2] + mOverlayOffsets[0],
                          p[2] / mapZ * mOverlayOffsets[3] + mOverlayOffsets[1]};
            }
        }
        UnlockVertices(mOverlayVertices);
        if (out) {
            mDevice->SetVertexFormat(kOverlayFvf);
            mDevice->SetStreamSource(0, mOverlayVertices, kOverlayStride);
            mCurrentStream = mOverlayVertices;
        }
        // Without vertices nothing can be drawn, so the states changed above are put back before
        // leaving.
        if (!out) {
            PopStageStates(1);
            SetAddressWrap();
            DepthWriteOn();
            FogOn();
            LightingDefault();
            return;
        }
    }
    // No textures are passed on, because the overlay is already bound to stage 0.
    DrawBatchChains(nullptr, 0, nullptr, 0, -1, false, nullptr, ChainBinding::None);
    if (shader) {
        mDevice->SetVertexShader(0);
        mDevice->SetVertexFormat(kLitFvf);
    } else {
        mDevice->SetVertexFormat(kFullFvf);
        // The overlay buffer is no longer to count as the current stream. The shader path drew
        // from the terrain's stream and keeps that record.
        mCurrentStream = nullptr;
    }
    SetAddressWrap();
    DepthWriteOn();
    FogOn();
    LightingDefault();
    if (!shader)
        PopStageStates(1);
}
