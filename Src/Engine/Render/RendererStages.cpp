// The texture-stage cache: the texture and the colour and alpha operations of each stage as last
// sent, so that a pass sets only what differs, and stage-state sets pushed, popped and copied
// around passes.
#include "Engine/Render/Renderer.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/PtrList.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/World.h"

#include <cstring>

namespace {

// A set is one raw block of count entries, one for each stage. Nothing is filled in here, so the
// caller must write the whole set before reading it, and must be ready for null.
StageState* AllocateSet(int32_t count)
{
    return static_cast<StageState*>(AllocateMemory(int32_t(sizeof(StageState)) * count));
}

// Frees the sets still in the list but leaves the list object to the caller. A null list is
// accepted because the cache may not have been built.
void FreeSets(PtrList* list)
{
    if (!list)
        return;
    while (!list->IsEmpty())
        ReleaseMemory(list->PopFront());
}

} // namespace

void Renderer::InitStageCache(int32_t stageCount)
{
    if (mStages || !mDevice)
        return; // once per device
    mStageCount = stageCount < 1 ? 1 : stageCount > kGfxMaxStages ? kGfxMaxStages : stageCount;
    mStageTextures = static_cast<Texture**>(AllocateMemory(int32_t(sizeof(Texture*)) * mStageCount));
    mStages = AllocateSet(mStageCount);
    // A half-made cache is undone. With the count at 0 the range checks of SetTexture and the two
    // stage setters turn away any stage number, so the null arrays are not touched.
    if (!mStageTextures || !mStages) {
        FreeAndNull(mStageTextures);
        FreeAndNull(mStages);
        mStageCount = 0;
        return;
    }
    ResetStageStates(mStages);
    for (int32_t stage = 0; stage < mStageCount; ++stage) {
        mStageTextures[stage] = nullptr;
        // The device starts with what the cache holds.
        const StageState& s = mStages[stage];
        // Sent directly: SetColorStage and SetAlphaStage compare with the cache, which already
        // holds these values, and would send nothing.
        SetStageState(stage, GfxStageState::ColourOp, uint32_t(s.colourOp));
        SetStageState(stage, GfxStageState::ColourArg1, uint32_t(s.colourArg1));
        SetStageState(stage, GfxStageState::ColourArg2, uint32_t(s.colourArg2));
        SetStageState(stage, GfxStageState::AlphaOp, uint32_t(s.alphaOp));
        SetStageState(stage, GfxStageState::AlphaArg1, uint32_t(s.alphaArg1));
        SetStageState(stage, GfxStageState::AlphaArg2, uint32_t(s.alphaArg2));
        mDevice->SetTexture(stage, nullptr);
    }
    mPushedSets = CreateObject<PtrList>();
    mCopiedSets = CreateObject<PtrList>();
}

// Writes memory only and makes no device call. The set must have room for mStageCount entries.
void Renderer::ResetStageStates(StageState* set) const
{
    if (!set)
        return;
    for (int32_t stage = 0; stage < mStageCount; ++stage)
        set[stage] = {kGfxOpDisable, kGfxArgTexture, kGfxArgCurrent, kGfxOpDisable, kGfxArgTexture, kGfxArgCurrent};
}

// Sets handed out by CopyStageStates are freed here too, so their pointers end with the cache.
// Afterwards mStages is null, which lets InitStageCache build the cache again.
void Renderer::FreeStageCache()
{
    FreeSets(mPushedSets);
    FreeSets(mCopiedSets);
    if (mPushedSets)
        mPushedSets->Destroy();
    if (mCopiedSets)
        mCopiedSets->Destroy();
    DestroyObject(mPushedSets);
    DestroyObject(mCopiedSets);
    // Direct3D keeps a reference to a bound texture, so the stages are emptied here, while
    // mStageCount still tells how many there are.
    if (mDevice) {
        for (int32_t stage = 0; stage < mStageCount; ++stage)
            mDevice->SetTexture(stage, nullptr);
    }
    FreeAndNull(mStageTextures);
    FreeAndNull(mStages);
    mStageCount = 0;
}

Texture* Renderer::GetStageTexture(int32_t stage) const
{
    return stage >= 0 && stage < mStageCount ? mStageTextures[stage] : nullptr;
}

// The cached pointer alone cannot decide whether to bind: the same Texture may get a new device
// texture after a display change. The stamp is therefore compared first and the pointer second.
void Renderer::SetTexture(int32_t stage, Texture* texture)
{
    if (stage < 0 || stage >= mStageCount || !mDevice)
        return;
    if (texture) {
        const int32_t key = gptWorld ? gptWorld->GetDisplayStamp() : 0;
        if (texture->displayKey != key) {
            // Made under another display: made again, then bound even where it was bound before.
            texture->Upload(mDevice, 0);
            // If the upload did not bring the stamp up to date, the stage is left empty. The
            // stamps still differ then, so the next call tries the upload again.
            mDevice->SetTexture(stage, texture->displayKey == key ? texture->GetD3DTexture() : nullptr);
            ++mTextureChangeCount;
        } else if (mStageTextures[stage] != texture) {
            mDevice->SetTexture(stage, texture->GetD3DTexture());
            ++mTextureChangeCount;
        }
    } else if (mStageTextures[stage]) {
        mDevice->SetTexture(stage, nullptr);
        ++mTextureChangeCount;
    }
    mStageTextures[stage] = texture;
}

// With apply set, each value goes to the device only where it differs from the cache. With apply 0
// just the cache changes, so a later call with the same values sends nothing.
void Renderer::SetColorStage(int32_t stage, int32_t arg1, int32_t op, int32_t arg2, int32_t apply)
{
    if (stage < 0 || stage >= mStageCount)
        return;
    StageState& s = mStages[stage];
    if (apply) {
        if (s.colourArg1 != arg1)
            SetStageState(stage, GfxStageState::ColourArg1, uint32_t(arg1));
        if (s.colourOp != op)
            SetStageState(stage, GfxStageState::ColourOp, uint32_t(op));
        if (s.colourArg2 != arg2)
            SetStageState(stage, GfxStageState::ColourArg2, uint32_t(arg2));
    }
    s.colourArg1 = arg1;
    s.colourOp = op;
    s.colourArg2 = arg2;
}

void Renderer::SetAlphaStage(int32_t stage, int32_t arg1, int32_t op, int32_t arg2, int32_t apply)
{
    if (stage < 0 || stage >= mStageCount)
        return;
    StageState& s = mStages[stage];
    if (apply) {
        if (s.alphaArg1 != arg1)
            SetStageState(stage, GfxStageState::AlphaArg1, uint32_t(arg1));
        if (s.alphaOp != op)
            SetStageState(stage, GfxStageState::AlphaOp, uint32_t(op));
        if (s.alphaArg2 != arg2)
            SetStageState(stage, GfxStageState::AlphaArg2, uint32_t(arg2));
    }
    s.alphaArg1 = arg1;
    s.alphaOp = op;
    s.alphaArg2 = arg2;
}

// The set must not be null and must hold mStageCount entries. Going through the two setters keeps
// the cache in step and skips values already set.
void Renderer::ApplyStageSet(const StageState* set)
{
    for (int32_t stage = 0; stage < mStageCount; ++stage) {
        const StageState& s = set[stage];
        SetColorStage(stage, s.colourArg1, s.colourOp, s.colourArg2, 1);
        SetAlphaStage(stage, s.alphaArg1, s.alphaOp, s.alphaArg2, 1);
    }
}

// Saves the cached states on top of the stack, then applies the given set. A null set only saves,
// for a caller such as DrawTerrainOverlay that changes single stages afterwards.
void Renderer::PushStageStates(const StageState* set)
{
    if (!mStages || !mPushedSets)
        return;
    StageState* copy = AllocateSet(mStageCount);
    if (!copy)
        return;
    std::memcpy(copy, mStages, sizeof(StageState) * size_t(mStageCount));
    mPushedSets->PushFront(copy);
    if (set)
        ApplyStageSet(set);
}

// Drops count sets and applies just the last one taken. With A, B and C pushed in that order, a
// count of 2 frees C, applies B and leaves A. A count beyond the stack ends at the oldest set.
void Renderer::PopStageStates(int32_t count)
{
    if (!mPushedSets || mPushedSets->IsEmpty() || count < 1)
        return;
    StageState* last = nullptr;
    for (int32_t i = 0; i < count && !mPushedSets->IsEmpty(); ++i) {
        ReleaseMemory(last);
        last = static_cast<StageState*>(mPushedSets->PopFront());
    }
    ApplyStageSet(last);
    ReleaseMemory(last);
}

int32_t Renderer::GetPushedStageSetCount() const
{
    return mPushedSets ? mPushedSets->Count() : 0;
}

// The copy stays in mCopiedSets and is freed by FreeStageCache, so the caller must not release it.
StageState* Renderer::CopyStageStates()
{
    if (!mStages || !mCopiedSets)
        return nullptr;
    StageState* copy = AllocateSet(mStageCount);
    if (!copy)
        return nullptr;
    std::memcpy(copy, mStages, sizeof(StageState) * size_t(mStageCount));
    mCopiedSets->Append(copy);
    return copy;
}

// Asks the device whether the set can be drawn in a single pass, with a texture bound on the
// stages for the test. On return the stages hold no texture, whatever was bound before.
bool Renderer::ValidateStageStates(const StageState* set)
{
    if (!mDevice || !mStages || !set)
        return false;
    Texture* test = gptPackSystem ? gptPackSystem->GetTexture("TextureForTests", 0, 8, 127) : nullptr;
    for (int32_t stage = 0; stage < mStageCount; ++stage)
        SetTexture(stage, test);
    PushStageStates(set);
    uint32_t passes = 0;
    const bool valid = mDevice->ValidateDevice(passes) == kGfxOk && passes == 1;
    PopStageStates(1);
    // The stages let go of the test texture before it is released below, so the cache keeps no
    // pointer to it.
    for (int32_t stage = 0; stage < mStageCount; ++stage)
        SetTexture(stage, nullptr);
    if (test && gptPackSystem)
        gptPackSystem->ReleaseResource(test);
    return valid;
}
