// The terrain's lifecycle, its per-vertex arrays and its plain accessors.
#include "Engine/Scene/Ground.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Scene/FilledArray.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/World.h"

#include <cstring>

namespace {

// Every terrain takes the counter's value when it is created.
int32_t gGroundSerialCounter = 0;

} // namespace

// Starts an empty terrain. Reset nulls the pointers without freeing, which suits a new object that
// owns nothing yet; the arrays, textures and sounds come with Create.
Ground::Ground()
{
    mCreated = 0;
    Reset();
}

Ground::~Ground()
{
    Clear();
    // The World is detached only while it still points here, so destroying an older terrain leaves
    // a newer one registered.
    if (gptWorld && gptWorld->GetGround() == this)
        gptWorld->SetGround(nullptr);
}

void Ground::OnCellsChanged(int32_t, int32_t, int32_t, int32_t) {}

// With 92-unit cells, tree 3 of cell 2 gets 2 × 92 + 13 × 3 = 223 on that axis. Each output
// pointer may be null, and the flag is written only when a model is asked for too.
int32_t Ground::GetTreeInstance(int32_t cellX, int32_t cellY, int32_t n, int32_t, float* x, float* z,
                                ModelInstance** model, uint8_t* flag)
{
    if (x)
        *x = float(cellX * MapUnits::kCellSize + 13 * n);
    if (z)
        *z = float(cellY * MapUnits::kCellSize + 13 * n);
    if (model) {
        *model = GetTreeModel(n + 5);
        if (flag)
            *flag = 0;
    }
    return 1;
}

void Ground::GetOverlayText(float, float, float, int32_t, int32_t) {}

// Forgets rather than frees: pointers are overwritten with null, so a terrain that holds anything
// must go through Clear first, as Create does.
void Ground::Reset()
{
    mColorMapLocked = 0;
    mColorMapLockBuffer = nullptr;
    mCreated = 0;
    mSizeX = mSizeY = mRowStride = 0;
    // Slot 0 is a valid texture slot, so -1 is what stands for no colour map yet.
    mFirstColorMapSlot = -1;
    RunLoadingPump();
    mOverlayGridOn = 0;
    std::memset(mOverlayGrid, 0, sizeof mOverlayGrid);
    mOverlayShown = 0;
    mOverlayMode = 1;
    mOverlayTexture = nullptr;
    mRaindropCount = mFirstOceanSlot = mWaterTargetSlot = mFirstRaindropSlot = mOceanFrameIndex = 0;
    mOceanFrameCount = mFirstGroundTextureSlot = mShorelineTextureSlot = mRiverTextureSlot = 0;
    mColorMapTileWidth = mColorMapTileHeight = 0;
    mOverlayWidth = mOverlayHeight = 0;

    mLevelShift = 0;
    mLodBias = nullptr;
    // Heights and normals are both float pointers and can share one chained assignment; the errors
    // are 16-bit and need their own.
    for (int32_t level = 0; level < kLevels; ++level)
        mHeights[level] = mNormals[level] = nullptr, mLodErrors[level] = nullptr;
    for (uint8_t*& layer : mDetail)
        layer = nullptr;
    mGroundType = mVertexFlags = nullptr;
    mVertexRecords = nullptr;
    mFlowX = mFlowZ = nullptr;
    mShorelineElements = nullptr;
    mCellCoords = mTexCoordU = mTexCoordV = nullptr;
    mLabelList = nullptr;
    mChunkCount = 0;
    mChunkObjects = mChunkTracks = mChunkSounds = mChunkQuads = nullptr;
    mChunkShores = nullptr;
    mChunkTrees = nullptr;
    RunLoadingPump();

    for (Texture*& slot : mTextures)
        slot = nullptr;
    mTextureSlotCount = 0;
    for (WorldSound*& slot : mWeatherSounds)
        slot = nullptr;
    mWeatherSoundCount = 0;
    mTreeModelCount = 0;
    // The whole table is cleared because GetTreeModel checks an index against the table size, not
    // the count, so an entry that was never registered must read as null.
    std::memset(mTreeModels, 0, sizeof mTreeModels);
    std::memset(mChunkFlags, 0, sizeof mChunkFlags);
    mLodArraysAllocated = 0;
    mLodErrorScale = 1.0f;
    // The distances and factors here return to their defaults, so values set before Create do not
    // survive it; set them afterwards.
    mObjectDrawDistance = 96;
    for (float& factor : mLodFactors)
        factor = 1.0f;
    RunLoadingPump();
    mSubPassDrawDistance = 24;
    mTerrainDrawDistance = 96;
    mNearDrawRange = 7;
    secondObjectRange = 64;
    mWaterTargetSize = 512;
    std::memset(mRendererFloats, 0, sizeof mRendererFloats);
}

void Ground::Create(int32_t sizeX, int32_t sizeY, const char* colorMapName)
{
    RunLoadingPump();
    // A second Create on a live terrain would otherwise lose everything the first one made.
    Clear();
    // Clear releases what the terrain holds but leaves sizes, slot numbers and drawing parameters
    // as they were; this puts them back to their starting values.
    Reset();
    mLabelList = CreateObject<PtrList>();
    RunLoadingPump();
    // The serial is taken per Create, not per object, so a terrain created again gets a new
    // number.
    mInstanceSerial = gGroundSerialCounter++;
    if (!gptWorld) {
        FatalError(GetText(163));
        return;
    }
    gptWorld->SetGround(this);
    mSizeX = sizeX;
    mSizeY = sizeY;
    mRowStride = sizeX + 1;
    RunLoadingPump();
    // With either size zero there are no arrays and no Build, yet the textures and sounds below
    // are still loaded.
    if (sizeX && sizeY)
        AllocateArrays(sizeX, sizeY);
    RunLoadingPump();
    // Clear returns at once while this is 0, so it is set before the steps below make more for
    // Clear to release.
    mCreated = 1;
    if (sizeX && sizeY)
        Build(1);
    RunLoadingPump();
    CreateWaterTexture();
    giLoadProgressCounter += 2;
    RunLoadingPump();
    LoadColorMap(colorMapName, 0);
    RunLoadingPump();
    // Only this slot is remembered; the slots returned for the four tiles are not kept.
    mFirstGroundTextureSlot = LoadTextureSlot("GroundDetail");
    LoadTextureSlot("GroundTile1");
    LoadTextureSlot("GroundTile2");
    LoadTextureSlot("GroundTile3");
    LoadTextureSlot("GroundTile4");
    const float rendererFloats[5] = {0.3f, 0.4f, 0.43f, 0.7f, 2.0f};
    std::memcpy(mRendererFloats, rendererFloats, sizeof mRendererFloats);
    RunLoadingPump();
    LoadWaterTextures();
    RunLoadingPump();
    CreateWaterTarget(mWaterTargetSize);
    RunLoadingPump();
    LoadRaindrops();
    RunLoadingPump();
    CreateWeatherSounds();
}

void Ground::Clear()
{
    if (!mCreated)
        return;
    // The weather sounds go before FreeArrays, which destroys the chunk lists they may be in.
    ReleaseWeatherSounds();
    FreeArrays();
    DestroyTreeModels();
    ReleaseTextures();
    FreeOverlayTexture();
    mOverlayShown = 0;
    if (mLabelList) {
        mLabelList->Destroy();
        DestroyObject(mLabelList);
    }
    mCreated = 0;
}

void Ground::AllocateArrays(int32_t sizeX, int32_t sizeY)
{
    mLevelShift = 0;
    // A zero in either argument keeps the stored size, so the arrays are made anew for the current
    // grid.
    if (sizeX && sizeY) {
        mSizeX = sizeX;
        mSizeY = sizeY;
        mRowStride = sizeX + 1;
    }
    if (mSizeX < 0 || mSizeY < 0 || mSizeX > kMaxCells || mSizeY > kMaxCells)
        return;
    // A grid has one more vertex than cells on each side: the largest, 1024 × 1024 cells, has 1025
    // × 1025 = 1,050,625 vertices.
    int64_t vertices = int64_t(mSizeX + 1) * (mSizeY + 1);
    // Each old array is freed before its pointer is replaced, so a repeated call does not leak.
    FreeAndNull(mHeights[0]);
    mHeights[0] = AllocateFilled<float>(vertices);
    for (uint8_t*& layer : mDetail) {
        FreeAndNull(layer);
        layer = AllocateFilled<uint8_t>(vertices);
    }
    FreeAndNull(mGroundType);
    // The fill value is set byte by byte, so it equals the element value only because these
    // elements are one byte wide.
    mGroundType = AllocateFilled<uint8_t>(vertices, 2);
    FreeAndNull(mVertexFlags);
    mVertexFlags = AllocateFilled<uint8_t>(vertices, 1);
    FreeAndNull(mVertexRecords);
    mVertexRecords = AllocateFilled<GroundVertexInfo>(vertices);
}

void Ground::AllocateLodLevels()
{
    // The flag makes repeated calls cheap and keeps computed levels from being replaced by zeros;
    // FreeArrays clears it.
    if (mLodArraysAllocated)
        return;
    mLodArraysAllocated = 1;
    // Level 0 is left alone: its heights belong to AllocateArrays.
    for (int32_t level = 1; level < kLevels; ++level) {
        // Each level halves the cells per side, rounding down. A side of 129 cells has 129 >> 1 =
        // 64 cells and 65 vertices at level 1, and 8 cells and 9 vertices at level 4.
        int64_t vertices = int64_t((mSizeX >> level) + 1) * ((mSizeY >> level) + 1);
        FreeAndNull(mHeights[level]);
        FreeAndNull(mNormals[level]);
        FreeAndNull(mLodErrors[level]);
        mHeights[level] = AllocateFilled<float>(vertices);
        // A normal takes three floats per vertex.
        mNormals[level] = AllocateFilled<float>(vertices * 3);
        mLodErrors[level] = AllocateFilled<uint16_t>(vertices);
        if (!mHeights[level] || !mNormals[level] || !mLodErrors[level]) {
            FatalError(GetText(164));
            return;
        }
    }
}

void Ground::FreeArrays()
{
    // The level-0 heights stand for the whole set: while they are null, nothing below runs.
    if (!mHeights[0])
        return;
    for (int32_t level = 0; level < kLevels; ++level) {
        FreeAndNull(mNormals[level]);
        FreeAndNull(mHeights[level]);
        FreeAndNull(mLodErrors[level]);
    }
    // The chunk tables destroy whatever they still list, but the weather sounds also stay in their
    // own slots when Resize comes through here, so they must leave the lists first.
    UnlistWeatherSounds();
    DestroyChunkTables();
    FreeAndNull(mCellCoords);
    FreeAndNull(mLodBias);
    for (uint8_t*& layer : mDetail)
        FreeAndNull(layer);
    FreeAndNull(mShorelineElements);
    FreeAndNull(mGroundType);
    FreeAndNull(mVertexFlags);
    FreeAndNull(mVertexRecords);
    FreeAndNull(mFlowX);
    FreeAndNull(mFlowZ);
    FreeAndNull(mTexCoordU);
    FreeAndNull(mTexCoordV);
    // Lets AllocateLodLevels make the coarser levels again, at the new size after a Resize.
    mLodArraysAllocated = 0;
}

void Ground::Resize(int32_t sizeX, int32_t sizeY)
{
    if (sizeX == mSizeX && sizeY == mSizeY)
        return;
    FreeArrays();
    mSizeX = sizeX;
    mSizeY = sizeY;
    mRowStride = sizeX + 1;
    AllocateArrays(mSizeX, mSizeY);
    AllocateLodLevels();
}

// The upper bounds are inclusive because a row of mSizeX cells has mSizeX + 1 vertices. With 129
// cells per row the stride is 130, and vertex (3, 2) has index 3 + 2 × 130 = 263.
int32_t Ground::VertexIndex(int32_t i, int32_t j) const
{
    if (i < 0 || j < 0 || i > mSizeX || j > mSizeY)
        return -1;
    return i + j * mRowStride;
}

// Also null while no records are allocated; the water predicates below rely on this to answer
// false instead of reading memory.
const GroundVertexInfo* Ground::VertexRecord(int32_t i, int32_t j) const
{
    int32_t index = VertexIndex(i, j);
    return index >= 0 && mVertexRecords ? &mVertexRecords[index] : nullptr;
}

GroundVertexInfo* Ground::GetVertexInfo(int32_t i, int32_t j)
{
    // Casting const away is allowed because the records themselves are not const; only the shared
    // lookup returns them so.
    return const_cast<GroundVertexInfo*>(VertexRecord(i, j));
}

bool Ground::IsWaterVertex(int32_t i, int32_t j) const
{
    const GroundVertexInfo* record = VertexRecord(i, j);
    return record && record->IsWater();
}

bool Ground::IsPlainWaterVertex(int32_t i, int32_t j) const
{
    const GroundVertexInfo* record = VertexRecord(i, j);
    return record && record->IsPlainWater();
}

bool Ground::IsRiverVertex(int32_t i, int32_t j) const
{
    const GroundVertexInfo* record = VertexRecord(i, j);
    return record && record->IsRiver();
}

bool Ground::IsLevelWaterVertex(int32_t i, int32_t j) const
{
    const GroundVertexInfo* record = VertexRecord(i, j);
    return record && record->IsLevelWater();
}

// Gives 0 outside the grid as well, so the result alone does not tell a dry vertex from a missing
// one.
int32_t Ground::GetVertexWetBit(int32_t i, int32_t j) const
{
    const GroundVertexInfo* record = VertexRecord(i, j);
    return record ? record->GetWetBit() : 0;
}

void Ground::SetLodFactor(int32_t index, float factor)
{
    if (index >= 0 && index < kLodFactorCount)
        mLodFactors[index] = factor;
}

float Ground::GetLodFactor(int32_t index) const
{
    return index >= 0 && index < kLodFactorCount ? mLodFactors[index] : 1.0f;
}

void Ground::SetOverlayGrid(int32_t originX, int32_t originY, int32_t sizeX, int32_t sizeY, int32_t stepX,
                            int32_t stepY, int32_t limit)
{
    // This order is the layout that readers of GetOverlayGrid index: origin at 0 and 1, size at 2
    // and 3, step at 4 and 5, limit at 6. ClearOverlayGrid drops only the flag and leaves the
    // values.
    const int32_t values[7] = {originX, originY, sizeX, sizeY, stepX, stepY, limit};
    std::memcpy(mOverlayGrid, values, sizeof mOverlayGrid);
    mOverlayGridOn = 1;
}

// The terrain takes over the model and destroys it in DestroyTreeModels, except when the table is
// full and -1 is returned. The result is the count after adding, one more than the index used: the
// first model is stored at 0 and gives 1.
int32_t Ground::AddTreeModel(ModelInstance* model, int32_t, float)
{
    if (mTreeModelCount >= kMaxTreeModels)
        return -1;
    mTreeModels[mTreeModelCount++] = model;
    return mTreeModelCount;
}

void Ground::DestroyTreeModels()
{
    for (int32_t i = 0; i < mTreeModelCount; ++i)
        DestroyObject(mTreeModels[i]);
    mTreeModelCount = 0;
}

ModelInstance* Ground::GetTreeModel(int32_t index) const
{
    return index >= 0 && index < kMaxTreeModels ? mTreeModels[index] : nullptr;
}
