// One chunk's trees: adding and removing them, their quantised heights and their saved form.
#include "Engine/Scene/TreeChunk.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/Memory.h"
#include "Engine/Scene/FilledArray.h"
#include "Engine/Scene/Ground.h"

#include <cmath>
#include <cstdint>

namespace {

// (height − middle) / step truncated toward zero as a signed byte; 0 on a flat block. A tree the
// terrain places outside its block may lie beyond the block's range: it is held to the byte's.
int8_t QuantiseHeight(float height, float middle, float step)
{
    // Written as a negated comparison so that a NaN step also counts as flat and never reaches the
    // division.
    if (!(std::fabs(step) > 0.0001f))
        return 0;
    float q = (height - middle) / step;
    // Catches NaN as well as low values, because converting either to an integer unchecked could
    // be undefined. With the upper test the result stays within -127 to 127, so -128 is not
    // produced.
    if (!(q > -127.0f))
        return q < 0.0f ? -127 : 0; // NaN gives 0
    if (q > 127.0f)
        return 127;
    return int8_t(int32_t(q));
}

// A cell number held to the int32 range (the cells of a loaded chunk come from the file).
int32_t SaturatedCell(int64_t cell)
{
    return cell < INT32_MIN ? INT32_MIN : cell > INT32_MAX ? INT32_MAX : int32_t(cell);
}

} // namespace

TreeChunk::TreeChunk(float worldX, float worldZ)
    : cellX(Ground::CellOf(worldX)), cellY(Ground::CellOf(worldZ)), worldX(worldX), worldZ(worldZ), treeCount(0)
{
}

TreeChunk::~TreeChunk()
{
    FreeBlocks();
}

// Leaves treeCount alone, so a caller that goes on using the chunk has to reset it, as Load does.
void TreeChunk::FreeBlocks()
{
    // Iterates by reference so that the slot itself is cleared, not a copy of the pointer.
    for (TreeBlock*& block : mBlocks)
        FreeAndNull(block);
}

// Takes cell numbers local to the chunk. Null means out of range or a block without storage; the
// pointer goes stale once RemoveTree or Load frees the block.
uint8_t* TreeChunk::Cell(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= MapUnits::kChunkCells || y >= MapUnits::kChunkCells)
        return nullptr;
    TreeBlock* block = mBlocks[BlockIndex(x, y)];
    return block ? block->cells[CellIndex(x, y)] : nullptr;
}

// Needs the block's midHeight and heightStep and the cell's type byte to be set already, since the
// position is asked for with that type. The position comes back relative to the chunk, hence the
// world offset added for the height lookup.
void TreeChunk::PlaceTree(Ground& ground, TreeBlock& block, int32_t x, int32_t y, int32_t n)
{
    uint8_t* cell = block.cells[CellIndex(x, y)];
    float lx = 0.0f, lz = 0.0f;
    ground.GetTreeInstance(x, y, n, cell[1], &lx, &lz, nullptr, nullptr);
    float h = ground.GetHeightAt(lx + worldX, lz + worldZ);
    cell[2 + n] = uint8_t(QuantiseHeight(h, block.midHeight, block.heightStep));
}

void TreeChunk::AddTree(Ground& ground, int32_t x, int32_t y, uint8_t treeType)
{
    if (x < 0 || y < 0 || x >= MapUnits::kChunkCells || y >= MapUnits::kChunkCells)
        return;
    const int32_t index = BlockIndex(x, y);
    TreeBlock* block = mBlocks[index];
    // A block gets storage with its first tree. Its height range must be computed before PlaceTree
    // quantises against it.
    if (!block) {
        block = mBlocks[index] = AllocateFilled<TreeBlock>(1);
        if (!block)
            return;
        const int32_t bx = x / kBlockCells, by = y / kBlockCells;
        ComputeBlockHeights(bx, by, ground);
        // Summed in 64 bits because a loaded cellX may lie near the int32 limits. With cellX 32
        // and x 6, bx is 1 and the cells reported are 36 to 39, both ends included.
        const int64_t firstX = int64_t(cellX) + bx * kBlockCells, firstY = int64_t(cellY) + by * kBlockCells;
        ground.OnCellsChanged(SaturatedCell(firstX), SaturatedCell(firstY), SaturatedCell(firstX + 3),
                              SaturatedCell(firstY + 3));
    }
    uint8_t* cell = block->cells[CellIndex(x, y)];
    // One type byte serves the whole cell, so the trees already in it take the new type too.
    cell[1] = treeType;
    const int32_t n = TreeCellRecord::Count(cell);
    if (n >= TreeCellRecord::kMaxTrees)
        return;
    // The old count is the index of the new tree: with two trees present, the height goes to
    // cell[4] and the count becomes 3.
    PlaceTree(ground, *block, x, y, n);
    ++block->treeCount;
    TreeCellRecord::SetCount(cell, n + 1);
    ++treeCount;
}

// Takes away the cell's last tree, so the others keep their indices and height bytes. Returns the
// chunk's remaining count, unchanged when there was nothing to remove.
int32_t TreeChunk::RemoveTree(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= MapUnits::kChunkCells || y >= MapUnits::kChunkCells)
        return treeCount;
    TreeBlock*& block = mBlocks[BlockIndex(x, y)];
    if (!block)
        return treeCount;
    uint8_t* cell = block->cells[CellIndex(x, y)];
    const int32_t n = TreeCellRecord::Count(cell);
    if (n > 0) {
        TreeCellRecord::SetCount(cell, n - 1);
        --block->treeCount;
        --treeCount;
    }
    // The block reference makes this clear the slot in mBlocks; a later AddTree then allocates the
    // block afresh.
    if (block->treeCount <= 0)
        FreeAndNull(block);
    return treeCount;
}

// Changing the middle or step gives the stored height bytes a new meaning, so a block that already
// holds trees must have them placed again, as RefreshHeights does.
void TreeChunk::ComputeBlockHeights(int32_t bx, int32_t by, const Ground& ground)
{
    TreeBlock* block = GetBlock(bx * 4 + by);
    if (!block || bx < 0 || by < 0 || bx > 3 || by > 3)
        return;
    const float* heights = ground.GetLevelHeights(0);
    const int64_t stride = ground.GetRowStride();
    float lowest = 0.0f, highest = 0.0f;
    bool any = false;
    // Vertices outside the grid (a loaded record may name any cell) are left out.
    const int64_t firstX = int64_t(cellX) + bx * kBlockCells, firstY = int64_t(cellY) + by * kBlockCells;
    // Both ends are included because a block of four cells has five vertices along each side.
    for (int64_t j = firstY; j <= firstY + kBlockCells; ++j) {
        for (int64_t i = firstX; i <= firstX + kBlockCells; ++i) {
            if (!heights || i < 0 || j < 0 || i > ground.GetSizeX() || j > ground.GetSizeY())
                continue;
            float h = heights[i + j * stride];
            if (!any || h < lowest)
                lowest = h;
            if (!any || h > highest)
                highest = h;
            any = true;
        }
    }
    // With no usable vertex both values become 0, and QuantiseHeight then stores 0 for each tree.
    block->midHeight = (highest + lowest) * 0.5f;
    // The factor is 1/126, so the block's own vertices span about -63 to 63 and the rest of the
    // byte is left for trees outside that range. Heights from 0 to 126 give middle 63 and step 1;
    // a tree at 100.5 is stored as 37.
    block->heightStep = (highest - lowest) * 0.007936508f;
}

void TreeChunk::RefreshHeights(Ground& ground)
{
    for (int32_t bx = 0; bx < 4; ++bx) {
        for (int32_t by = 0; by < 4; ++by) {
            TreeBlock* block = mBlocks[bx * 4 + by];
            if (!block)
                continue;
            // The range has to be renewed before the trees are placed, as each byte is relative to
            // it.
            ComputeBlockHeights(bx, by, ground);
            for (int32_t x = 0; x < kBlockCells; ++x) {
                for (int32_t y = 0; y < kBlockCells; ++y) {
                    const int32_t count = TreeCellRecord::Count(block->cells[x * 4 + y]);
                    for (int32_t n = 0; n < count; ++n)
                        PlaceTree(ground, *block, bx * kBlockCells + x, by * kBlockCells + y, n);
                }
            }
        }
    }
}

// Writes the record, then for each block slot a presence byte followed, if it is 1, by the block's
// raw bytes. Returns the bytes written, or -1 on a failed write, with the earlier parts already in
// the stream.
int32_t TreeChunk::Save(int32_t slot) const
{
    TreeChunkRecord record = {cellX, cellY, worldX, worldZ, treeCount, {}};
    for (int32_t i = 0; i < kBlocks; ++i)
        record.blockWords[i] = mBlocks[i] ? 1u : 0u;
    int32_t written = WriteStream(slot, &record, int32_t(sizeof record));
    if (written != int32_t(sizeof record))
        return -1;
    for (const TreeBlock* block : mBlocks) {
        const uint8_t present = block ? 1 : 0;
        if (WriteStream(slot, &present, 1) != 1)
            return -1;
        ++written;
        if (!block)
            continue;
        if (WriteStream(slot, block, int32_t(sizeof *block)) != int32_t(sizeof *block))
            return -1;
        written += int32_t(sizeof *block);
    }
    return written;
}

// Returns the same byte total as Save, or -1. A failure among the blocks leaves the chunk without
// trees but with the cell and world position just read.
int32_t TreeChunk::Load(int32_t slot)
{
    FreeBlocks();
    treeCount = 0;
    TreeChunkRecord record;
    if (ReadStream(slot, &record, int32_t(sizeof record)) != int32_t(sizeof record))
        return -1;
    cellX = record.cellX;
    cellY = record.cellY;
    worldX = record.worldX;
    worldZ = record.worldZ;
    int32_t read = int32_t(sizeof record);
    // The block words only said which blocks were saved; the presence bytes say which follow.
    for (TreeBlock*& block : mBlocks) {
        uint8_t present = 0;
        if (ReadStream(slot, &present, 1) != 1) {
            FreeBlocks();
            return -1;
        }
        ++read;
        if (!present)
            continue;
        // Stored in the slot before reading, so FreeBlocks also releases a block that was only
        // partly read.
        block = AllocateFilled<TreeBlock>(1);
        if (!block || ReadStream(slot, block, int32_t(sizeof *block)) != int32_t(sizeof *block)) {
            FreeBlocks();
            return -1;
        }
        read += int32_t(sizeof *block);
    }
    // The totals are derived from the cells; the record's treeCount is not used.
    CountTrees();
    return read;
}

void TreeChunk::CountTrees()
{
    treeCount = 0;
    for (TreeBlock* block : mBlocks) {
        if (!block)
            continue;
        int32_t trees = 0;
        for (uint8_t* cell : block->cells) {
            // A count of 7 would index past the cell's six height bytes.
            TreeCellRecord::SetCount(cell, TreeCellRecord::Count(cell));
            trees += TreeCellRecord::Count(cell);
        }
        // Sixteen cells of at most six trees make 96, well within int16.
        block->treeCount = int16_t(trees);
        treeCount += trees;
    }
}
