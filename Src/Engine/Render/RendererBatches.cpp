// The terrain batches: up to 64 slots of triangles that share a texture pair, each with its own
// index buffer, linked into chains by pair and by texture so that a draw binds each texture once
// per chain whichever textures the caller puts in place.
#include "Engine/Render/Renderer.h"

#include "Engine/Core/MathTypes.h"
#include "Engine/Shell/World.h"

namespace {

// Three floats of position, three of normal and two of texture coordinates: 12 + 12 + 8 = 32
// bytes. SetStreams picks the vertex format by the stride, so this must change together with the
// vertex layout.
constexpr int32_t kTerrainStride = 32;

// SamePair links are made by GetBatchSlot while the slots fill, the other three by LinkBatchSlots.
// Until that has run, those three are -1 and each slot is a chain of its own.
enum class Chain { SamePair, SameA, SameB, Every };

// The link followed from a slot, by (B mode, A mode).
constexpr Chain kChainTable[3][3] = {
    {Chain::SamePair, Chain::SameB, Chain::SamePair},
    {Chain::SameA, Chain::Every, Chain::SameB},
    {Chain::SamePair, Chain::SameA, Chain::SamePair},
};

int32_t NextInChain(const BatchSlot& slot, Chain chain)
{
    switch (chain) {
    case Chain::SamePair:
        return slot.nextSamePair;
    case Chain::SameA:
        return slot.nextSameA;
    case Chain::SameB:
        return slot.nextSameB;
    case Chain::Every:
        return slot.nextUsed;
    }
    return -1;
}

} // namespace

// Starts a new fill: after this come GetBatchSlot, LinkBatchSlots and the draws, in that order.
void Renderer::ResetBatchSlots()
{
    // The unlocking has to come before the wipe below, which clears the locked flags it goes by.
    for (int32_t i = 0; i < mBatchSlotCount; ++i) {
        if (mBatchSlots[i].locked)
            UnlockIndices(mBatchIndices[i]);
    }
    for (BatchSlot& slot : mBatchSlots) {
        slot = BatchSlot{};
        // With 65535 as lowest and 0 as highest vertex, the first index stored sets both ends, and
        // an untouched slot shows as empty because highest is below lowest.
        slot.lowestVertex = 65535;
        slot.pairHead = slot.nextSamePair = slot.nextSameA = slot.nextSameB = slot.nextUsed = -1;
        slot.capacity = kBatchIndexCapacity;
    }
    mBatchSlotCount = 0;
    mTerrainDrawCalls = 0;
    mTerrainBatchVertices = 0;
}

// The first slot of a pair stays its entry point for the whole fill: it alone has a pairHead of 0
// or above, which names the slot now being filled. The same textures with another ground type
// count as another pair.
BatchSlot* Renderer::GetBatchSlot(Texture* a, Texture* b, int32_t kind)
{
    int32_t head = -1;
    for (int32_t i = 0; i < mBatchSlotCount; ++i) {
        const BatchSlot& s = mBatchSlots[i];
        if (s.textureA == a && s.textureB == b && s.kind == kind && s.pairHead >= 0) {
            head = i;
            break;
        }
    }
    if (head >= 0) {
        BatchSlot& current = mBatchSlots[mBatchSlots[head].pairHead];
        if (current.capacity > 3)
            return &current;
    }
    // Returning here leaves the pair's full slot locked and its links as they were.
    if (mBatchSlotCount >= kBatchIndexBuffers || !mBatchIndices[mBatchSlotCount])
        return nullptr;
    const int32_t index = mBatchSlotCount;
    void* data = LockIndices(mBatchIndices[index], 0, 0, kGfxLockDiscard);
    if (!data) {
        UnlockIndices(mBatchIndices[index]);
        return nullptr;
    }
    // Counted only after the lock succeeded, so a failed lock leaves no half-set slot in the list.
    ++mBatchSlotCount;
    BatchSlot& slot = mBatchSlots[index];
    slot = BatchSlot{};
    slot.textureA = a;
    slot.textureB = b;
    slot.kind = kind;
    slot.lowestVertex = 65535;
    slot.highestVertex = 0;
    slot.pairHead = index;
    slot.nextSamePair = slot.nextSameA = slot.nextSameB = slot.nextUsed = -1;
    slot.locked = 1;
    slot.capacity = kBatchIndexCapacity;
    slot.write = static_cast<uint16_t*>(data);
    if (head >= 0) {
        // The full slot of the pair leads on to this one, which takes the pair's triangles now.
        BatchSlot& full = mBatchSlots[mBatchSlots[head].pairHead];
        // The head's pairHead still names the full slot here and may move on only afterwards.
        // Example: slot 0 fills up and slot 3 takes over, then slot 5: the links run 0, 3, 5, slot
        // 0 has pairHead 5, and slots 3 and 5 have -1.
        if (full.locked) {
            UnlockIndices(mBatchIndices[mBatchSlots[head].pairHead]);
            full.locked = 0;
        }
        full.nextSamePair = index;
        mBatchSlots[head].pairHead = index;
        slot.pairHead = -1;
    }
    return &slot;
}

// Ends the fill. The slots lose their write pointers, but GetBatchSlot would still find them, so
// further filling has to begin with ResetBatchSlots.
void Renderer::LinkBatchSlots()
{
    for (int32_t i = 0; i < mBatchSlotCount; ++i) {
        BatchSlot& s = mBatchSlots[i];
        if (s.locked) {
            UnlockIndices(mBatchIndices[i]);
            s.locked = 0;
        }
        s.write = nullptr;
        s.nextUsed = i + 1 < mBatchSlotCount ? i + 1 : -1;
        s.nextSameA = -1;
        s.nextSameB = -1;
        // Each link goes to the nearest later slot of the same texture and ground type. Links only
        // lead to higher indices, so a chain cannot loop, and its lowest slot is where a draw
        // enters it.
        for (int32_t k = i + 1; k < mBatchSlotCount; ++k) {
            if (s.nextSameA < 0 && mBatchSlots[k].textureA == s.textureA && mBatchSlots[k].kind == s.kind)
                s.nextSameA = k;
            if (s.nextSameB < 0 && mBatchSlots[k].textureB == s.textureB && mBatchSlots[k].kind == s.kind)
                s.nextSameB = k;
        }
    }
}

void Renderer::BindTerrainStream()
{
    // No index buffer is given, because DrawBatchChains binds each slot's own.
    SetStreams(mTerrainVertices, kTerrainStride, nullptr);
}

void Renderer::DrawBatchChains(Texture* a, int32_t aMode, Texture* b, int32_t bMode, int32_t kind, bool filter,
                               Texture* third, ChainBinding binding)
{
    // The B mode comes first, and both modes must be 0 to 2. The chain is chosen so that one
    // binding serves all its drawn slots. Example: A mode 1 with B mode 0 gives SameB: A is
    // replaced by the given texture, and the slots agree on B.
    const Chain chain = kChainTable[bMode][aMode];
    bool done[kBatchIndexBuffers] = {};
    for (int32_t first = 0; first < mBatchSlotCount; ++first) {
        if (done[first])
            continue;
        bool bound = false;
        for (int32_t i = first; i >= 0; i = NextInChain(mBatchSlots[i], chain)) {
            if (done[i])
                break;
            // Marked before the tests below, so a slot that is passed over does not start a chain
            // of its own later.
            done[i] = true;
            const BatchSlot& s = mBatchSlots[i];
            if (kind >= 0 && s.kind != kind)
                continue;
            // Mode 2 draws the slots of the given texture; with the filter those of any other.
            if (aMode == 2 && (s.textureA == a) == filter)
                continue;
            if (bMode == 2 && (s.textureB == b) == filter)
                continue;
            if (s.triangleCount <= 0 || s.highestVertex < s.lowestVertex)
                continue;
            // Binding waits for the first slot that is really drawn, so a chain whose slots are
            // all passed over changes no texture.
            if (!bound) {
                Texture* ta = aMode == 1 ? a : (aMode == 2 && filter ? third : s.textureA);
                Texture* tb = bMode == 1 ? b : (bMode == 2 && filter ? third : s.textureB);
                switch (binding) {
                case ChainBinding::AB:
                    SetTexture(0, ta);
                    SetTexture(1, tb);
                    break;
                case ChainBinding::BA:
                    SetTexture(0, tb);
                    SetTexture(1, ta);
                    break;
                case ChainBinding::ABThird:
                    SetTexture(0, ta);
                    SetTexture(1, tb);
                    SetTexture(2, third);
                    break;
                case ChainBinding::BThirdA:
                    SetTexture(0, tb);
                    SetTexture(1, third);
                    SetTexture(2, ta);
                    break;
                case ChainBinding::AOnly:
                    SetTexture(0, ta);
                    break;
                case ChainBinding::None:
                    break;
                }
                bound = true;
            }
            mDevice->SetIndices(mBatchIndices[i], 0);
            // The indices are set on the device directly, so the kept binding is updated by hand
            // to match.
            mCurrentIndices = mBatchIndices[i];
            // The vertex range includes both ends: lowest 100 and highest 163 give 64 vertices.
            mDevice->DrawIndexedPrimitive(kGfxTriangleList, s.lowestVertex, uint32_t(s.highestVertex - s.lowestVertex + 1),
                                          0, uint32_t(s.triangleCount));
            mTriangleCount += s.triangleCount;
            ++mTerrainDrawCalls;
            // This adds up ranges, so a vertex within the range of two slots counts twice.
            mTerrainBatchVertices += s.highestVertex - s.lowestVertex + 1;
        }
    }
}

void Renderer::DrawTerrainTwoStage(Texture* a, int32_t aMode, Texture* b, int32_t bMode, int32_t water, int32_t kind)
{
    // Returning here touches no state, so projected water that was asked for stays pending until a
    // draw with slots.
    if (mBatchSlotCount == 0 || !mDevice)
        return;
    // An unknown mode falls back to the slot's own texture, which also keeps the index into
    // kChainTable in range.
    aMode = aMode < 0 || aMode > 2 ? 0 : aMode;
    bMode = bMode < 0 || bMode > 2 ? 0 : bMode;
    BindTerrainStream();
    const bool wireframe = mSettings && mSettings->drawPolygonLines;
    if (wireframe)
        SetRenderState(GfxRenderState::FillMode, kGfxFillWireframe);
    ApplyFixedLayerStates();
    // Applied after the layer states, so that the projected coordinates are what stage 0 draws
    // with.
    if (mProjectedWater)
        ApplyProjectedWater();
    SetStageState(1, GfxStageState::AddressU, kGfxAddressWrap);
    SetStageState(1, GfxStageState::AddressV, kGfxAddressWrap);

    DrawBatchChains(a, aMode, b, bMode, kind, false, nullptr, water ? ChainBinding::BA : ChainBinding::AB);

    SetAddressClamp(0);
    SetStageState(0, GfxStageState::AddressU, kGfxAddressWrap);
    SetStageState(0, GfxStageState::AddressV, kGfxAddressWrap);
    SetStageState(0, GfxStageState::TextureTransformFlags, kGfxTexTransformOff);
    SetStageState(1, GfxStageState::TextureTransformFlags, kGfxTexTransformOff);
    SetTexCoordIndex(1, 1);
    if (mProjectedWater)
        ResetTerrainWaterStates();
    Matrix identity{};
    identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = identity.m[3][3] = 1.0f;
    SetTransform(GfxTransform::Texture0, identity);
    SetTransform(GfxTransform(int32_t(GfxTransform::Texture0) + 1), identity);
    // Stage 0 keeps its texture; stages 1 to 3, as far as the device has them, are emptied so that
    // later passes do not blend in a ground layer.
    for (int32_t stage = 1; stage < mStageCount && stage < 4; ++stage)
        SetTexture(stage, nullptr);
    if (wireframe)
        SetRenderState(GfxRenderState::FillMode, kGfxFillSolid);
}

void Renderer::EnableGlowStage()
{
    // Only the flag is set here; the stage itself is set up by ApplyGlowStage. Without hardware
    // transform or a second stage the flag ends up false.
    mGlowStage = (mCaps.devCaps & kGfxDevCapsHardwareTransformAndLight) != 0 && mStageCount > 1;
}

void Renderer::ApplyGlowStage()
{
    if (mStageCount < 2)
        return;
    SetTextureFactor(kGlowColour);
    // The blend weighs by the alpha coming out of stage 0: at 0.25 the result is a quarter texture
    // colour and three quarters glow colour. The alpha line below then takes the factor's 0xFF.
    SetColorStage(1, kGfxArgCurrent, kGfxOpBlendCurrentAlpha, kGfxArgFactor, 1);
    SetAlphaStage(1, kGfxArgFactor, kGfxOpSelectArg1, kGfxArgCurrent, 1);
}

// With shaders the device states are set at once and both arguments go unused; without them only
// the matrix and a flag are kept, for the next DrawTerrainTwoStage to apply.
void Renderer::SetTerrainWaterStates(float mirrorHeight, int32_t textureHeight)
{
    if (ShadersOn()) {
        // The shaders read coordinate sets 0-3 as they are; stages 2 and 3 ripple what they
        // sample by the bump map.
        for (int32_t stage = 0; stage < 4; ++stage) {
            SetTexCoordIndex(stage, stage);
            SetStageState(stage, GfxStageState::TextureTransformFlags, kGfxTexTransformOff);
        }
        // Only the off-diagonal terms are set, so each bump component shifts the other coordinate:
        // on stage 2 a bump of (0.5, 0) moves v by 0.045. Stage 3 moves a fifth as far, the
        // opposite way.
        const float bump[2][4] = {{0.0f, 0.09f, 0.09f, 0.0f}, {0.0f, -0.018f, -0.018f, 0.0f}};
        for (int32_t i = 0; i < 2; ++i) {
            SetStageState(2 + i, GfxStageState::BumpEnvMat00, FloatBits(bump[i][0]));
            SetStageState(2 + i, GfxStageState::BumpEnvMat01, FloatBits(bump[i][1]));
            SetStageState(2 + i, GfxStageState::BumpEnvMat10, FloatBits(bump[i][2]));
            SetStageState(2 + i, GfxStageState::BumpEnvMat11, FloatBits(bump[i][3]));
        }
        SetAddressClamp(0);
        SetAddressClamp(2);
        mDevice->SetVertexShader(mVertexShaders[0]);
        mDevice->SetPixelShader(mPixelShaders[0]);
        return;
    }
    // The fallbacks keep the division below from dividing by zero.
    const float screen = float(mDisplayHeight > 0 ? mDisplayHeight : 480);
    const float texels = float(textureHeight > 0 ? textureHeight : 1);
    Matrix m{};
    m.m[0][0] = 0.435f;
    m.m[1][1] = 0.85f;
    m.m[2][0] = 0.5f;
    // After division by z, u = 0.435 x/z + 0.5 and v = 0.85 y/z + 0.5 less the mirror's shift.
    // With a mirror height of 480, a 480-line display and 512 texels the shift is 1/512, one
    // texel.
    m.m[2][1] = 0.5f - mirrorHeight / (screen * texels);
    m.m[2][2] = 1.0f;
    m.m[3][3] = 1.0f;
    mWaterProjection = m;
    mProjectedWater = true;
}

void Renderer::ApplyProjectedWater()
{
    SetStageState(0, GfxStageState::TexCoordIndex, kGfxTexCoordCameraSpacePosition);
    // Three coordinates are produced and the first two divided by the third, the depth, which
    // gives the perspective.
    SetStageState(0, GfxStageState::TextureTransformFlags, kGfxTexTransformCount3 | kGfxTexTransformProjected);
    SetTransform(GfxTransform::Texture0, mWaterProjection);
}

// The matrix stays on the device but has no effect while the stage's transform is off.
void Renderer::ResetTerrainWaterStates()
{
    mProjectedWater = false;
    SetStageState(0, GfxStageState::TexCoordIndex, 0);
    SetStageState(0, GfxStageState::TextureTransformFlags, kGfxTexTransformOff);
}
