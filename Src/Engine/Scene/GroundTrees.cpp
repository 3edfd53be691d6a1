// The terrain's per-cell tree operations over its sparse table of tree chunks.
#include "Engine/Core/MapUnits.h"
#include "Engine/Scene/Ground.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/TreeChunk.h"

namespace {

// Low bits of a map cell that select the cell inside its chunk, while a shift by kChunkShift
// selects the chunk. The two halves only agree when kChunkCells is the power of two that
// kChunkShift names.
constexpr int32_t kInChunkMask = MapUnits::kChunkCells - 1;

} // namespace

// Null when the cell's chunk has no tree chunk. The getters below turn that into 0 and the setters
// into no change, so only AddTrees ever makes a chunk.
uint8_t* Ground::TreeCell(int32_t x, int32_t y)
{
    TreeChunk* chunk = GetChunkTrees(x >> MapUnits::kChunkShift, y >> MapUnits::kChunkShift);
    return chunk ? chunk->Cell(x & kInChunkMask, y & kInChunkMask) : nullptr;
}

void Ground::AddTrees(int32_t x, int32_t y, uint8_t treeType, int32_t count)
{
    const int32_t index = ChunkIndex(x >> MapUnits::kChunkShift, y >> MapUnits::kChunkShift);
    if (index < 0 || !mChunkTrees)
        return;
    // A reference to the table slot, so the chunk made below is stored in the table itself.
    TreeChunk*& chunk = mChunkTrees[index];
    if (!chunk) {
        const float chunkSize = float(MapUnits::kChunkCells * MapUnits::kCellSize);
        chunk = CreateObject<TreeChunk>(float(x >> MapUnits::kChunkShift) * chunkSize,
                                        float(y >> MapUnits::kChunkShift) * chunkSize);
        if (!chunk)
            return;
    }
    // A cell holds at most kMaxTrees trees, so a larger request is cut before the loop and does no
    // needless calls.
    if (count > TreeCellRecord::kMaxTrees)
        count = TreeCellRecord::kMaxTrees;
    for (int32_t n = 0; n < count; ++n)
        chunk->AddTree(*this, x & kInChunkMask, y & kInChunkMask, treeType);
}

void Ground::RemoveTrees(int32_t x, int32_t y, int32_t count)
{
    const int32_t index = ChunkIndex(x >> MapUnits::kChunkShift, y >> MapUnits::kChunkShift);
    if (index < 0 || !mChunkTrees || !mChunkTrees[index])
        return;
    if (count > TreeCellRecord::kMaxTrees)
        count = TreeCellRecord::kMaxTrees;
    for (int32_t n = 0; n < count; ++n) {
        // A result of 0 ends the chunk. The loop must return at once, because another pass would
        // call into the chunk just destroyed.
        if (mChunkTrees[index]->RemoveTree(x & kInChunkMask, y & kInChunkMask) == 0) {
            DestroyObject(mChunkTrees[index]);
            return;
        }
    }
}

int32_t Ground::GetTreeCount(int32_t x, int32_t y)
{
    const uint8_t* cell = TreeCell(x, y);
    return cell ? TreeCellRecord::Count(cell) : 0;
}

// Rewrites the count of an existing record only. Unlike AddTrees and RemoveTrees it neither makes
// nor destroys a chunk.
void Ground::SetTreeCount(int32_t x, int32_t y, int32_t count)
{
    if (uint8_t* cell = TreeCell(x, y))
        TreeCellRecord::SetCount(cell, count);
}

uint8_t Ground::GetTreeType(int32_t x, int32_t y)
{
    const uint8_t* cell = TreeCell(x, y);
    return cell ? cell[1] : 0;
}

void Ground::SetTreeType(int32_t x, int32_t y, uint8_t treeType)
{
    uint8_t* cell = TreeCell(x, y);
    if (!cell)
        return;
    cell[1] = treeType;
    // The scene redraws in full on its next frame, so that the shadow texture takes the new trees.
    if (Scene* scene = GetWorldScene())
        scene->RequestRedraw();
}

int32_t Ground::GetTreeState(int32_t x, int32_t y)
{
    const uint8_t* cell = TreeCell(x, y);
    return cell ? TreeCellRecord::State(cell) : 0;
}

void Ground::GetTreeBytes(int32_t x, int32_t y, uint8_t& countAndState, uint8_t& treeType)
{
    const uint8_t* cell = TreeCell(x, y);
    // Count goes in the high four bits and state in the low four: count 3 with state 2 gives 0x32.
    countAndState = cell ? uint8_t(TreeCellRecord::Count(cell) << 4 | TreeCellRecord::State(cell)) : 0;
    treeType = cell ? cell[1] : 0;
}

void Ground::SetTreeState(int32_t x, int32_t y, int32_t state)
{
    if (uint8_t* cell = TreeCell(x, y))
        TreeCellRecord::SetState(cell, state);
}

void Ground::RefreshTreeHeights(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!mChunkTrees)
        return;
    // A side of N has its last cell at N - 2, so the far edge is held there before it becomes a
    // chunk index. The near edge is held to 0. A rectangle wholly outside the map gives an empty
    // loop, and a chunk that is only touched is refreshed whole.
    const int32_t lastRow = (y1 < mSizeY - 2 ? y1 : mSizeY - 2) >> MapUnits::kChunkShift;
    const int32_t lastColumn = (x1 < mSizeX - 2 ? x1 : mSizeX - 2) >> MapUnits::kChunkShift;
    for (int32_t cy = (y0 > 0 ? y0 : 0) >> MapUnits::kChunkShift; cy <= lastRow; ++cy)
        for (int32_t cx = (x0 > 0 ? x0 : 0) >> MapUnits::kChunkShift; cx <= lastColumn; ++cx)
            if (TreeChunk* chunk = GetChunkTrees(cx, cy))
                chunk->RefreshHeights(*this);
}
