// The terrain build: the arrays and chunk tables that are still missing, the coordinate tables and
// every value derived from the heights, for the whole map (Build) or a changed rectangle
// (RecomputeRect).
#include "Engine/Scene/Ground.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/Random.h"
#include "Engine/Scene/FilledArray.h"
#include "Engine/Scene/ShorelineObject.h"
#include "Engine/Scene/TreeChunk.h"

namespace {

// Makes the array only when it does not exist yet.
template <typename T>
void MakeMissing(T*& array, int64_t count, int fill = 0)
{
    if (!array)
        array = AllocateFilled<T>(count, fill);
}

} // namespace

// A zero flag makes this a no-op. Arrays that already exist are kept as they are, so a repeated
// build refreshes the coordinate tables and derived values without reallocating.
void Ground::Build(uint8_t flag)
{
    if (!flag)
        return;
    mLevelShift = 0;
    if (!mHeights[0]) {
        FatalError(GetText(165));
        return;
    }
    // One vertex more than cells on each side: 256 × 256 cells give 257 × 257 = 66,049. The cast
    // comes before the multiplication, so the product is formed in 64 bits.
    int64_t vertices = int64_t(mSizeX + 1) * (mSizeY + 1);
    int32_t largest = mSizeX > mSizeY ? mSizeX : mSizeY;

    MakeMissing(mNormals[0], vertices * 3);
    MakeMissing(mLodErrors[0], vertices);
    MakeMissing(mLodBias, vertices);
    RunLoadingPump();
    // Taken by reference so that the new array lands in the member itself. Layers that exist are
    // skipped, which keeps their noise unchanged.
    for (uint8_t*& layer : mDetail) {
        if (layer)
            continue;
        MakeMissing(layer, vertices);
        // Cosmetic: the low byte of the free generator's state after each step.
        if (layer)
            for (int64_t i = 0; i < vertices; ++i)
                layer[i] = uint8_t(GetFreeRandom(0, 255));
    }
    RunLoadingPump();
    MakeMissing(mShorelineElements, vertices);
    MakeMissing(mGroundType, vertices, 2);
    MakeMissing(mVertexFlags, vertices, 1);
    MakeMissing(mVertexRecords, vertices);
    MakeMissing(mFlowX, vertices);
    MakeMissing(mFlowZ, vertices);
    RunLoadingPump();
    // Must come before the tree and shore tables: it sets mChunkCount, which sizes both, and on a
    // changed count it destroys the old tables so that they are made anew below.
    MakeChunkLists();
    RelistWeatherSounds();
    if (mChunkCount > 0)
        MakeMissing(mChunkTrees, mChunkCount);
    MakeMissing(mTexCoordU, int64_t(2) * largest);
    MakeMissing(mTexCoordV, int64_t(2) * largest);
    MakeMissing(mCellCoords, int64_t(2) * largest);

    if (!mNormals[0] || !mLodBias || !mLodErrors[0] || !mTexCoordU || !mTexCoordV || !mGroundType || !mCellCoords ||
        !mVertexFlags || !mVertexRecords) {
        FatalError(GetText(166));
        return;
    }

    // Texture coordinates run over the map in integer quarters; cell coordinates are i × 92.
    int32_t quarterX = mSizeX / 4, quarterY = mSizeY / 4;
    // With 256 cells the quarter is 64, so entries 0 to 64 are filled and entry 16 is 0.25. A side
    // under 4 cells has a quarter of 0 and gets the single entry 0.
    for (int32_t i = 0; i <= quarterX && i < 2 * largest; ++i)
        mTexCoordU[i] = quarterX ? float(i) / float(quarterX) : 0.0f;
    for (int32_t i = 0; i <= quarterY && i < 2 * largest; ++i)
        mTexCoordV[i] = quarterY ? float(i) / float(quarterY) : 0.0f;
    for (int32_t i = 0; i < 2 * largest; ++i)
        mCellCoords[i] = float(i * MapUnits::kCellSize);

    RunLoadingPump();
    ComputeVertexNormals(0, 0, mSizeX - 1, mSizeY - 1);
    RunLoadingPump();
    for (int32_t i = 0; i < mSizeX; ++i)
        for (int32_t j = 0; j < mSizeY; ++j)
            ComputeLodError(i, j);

    // This also computes the flow for the whole map, so the flow arrays must have been made by
    // now.
    ScanWaterChunks();

    if (!mChunkShores && mChunkCount > 0) {
        MakeMissing(mChunkShores, mChunkCount);
        int32_t columns = GetChunkColumns();
        for (int32_t cx = 0; mChunkShores && cx < columns; ++cx) {
            RunLoadingPump();
            for (int32_t cy = 0; cy < GetChunkRows(); ++cy)
                mChunkShores[cx + cy * columns] = CreateObject<ShorelineObject>(cx, cy, this);
        }
    }
    ComputeLodLevels();
}

// The corners are inclusive. Nothing is allocated here, so without a successful Build before it
// the call returns early.
void Ground::RecomputeRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    mLevelShift = 0;
    if (!mHeights[0] || !mNormals[0] || !mLodErrors[0])
        return;
    // The rectangle grows by one on each side and is held to 0..size. On a 256-cell side, 250..256
    // becomes 249..256; 256 is still a valid vertex because the arrays hold size + 1 per side.
    x0 = x0 - 1 > 0 ? x0 - 1 : 0;
    y0 = y0 - 1 > 0 ? y0 - 1 : 0;
    x1 = x1 + 1 < mSizeX ? x1 + 1 : mSizeX;
    y1 = y1 + 1 < mSizeY ? y1 + 1 : mSizeY;
    ComputeVertexNormals(x0, y0, x1, y1);
    for (int32_t j = y0; j <= y1; ++j)
        for (int32_t i = x0; i <= x1; ++i)
            ComputeLodError(i, j);
    ComputeFlow(x0, y0, x1, y1);
    ComputeLodLevelsRect(x0, y0, x1, y1);
}
