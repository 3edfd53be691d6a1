#pragma once
// The trees of one terrain chunk of 16 × 16 cells, kept sparse: a TreeChunk exists only for a chunk
// with trees and holds a TreeBlock for each of its 4 × 4-cell blocks with trees. A cell holds up to
// six trees of one type with a 4-bit state; each tree's height above the block's middle height is
// kept as one signed byte in steps of a 126th of the block's height range, so the renderer places
// trees without asking the terrain. Where in its cell a tree stands the terrain says
// (`Ground::GetTreeInstance`).

#include <cstddef>
#include <cstdint>

class Ground;

#pragma pack(push, 1)
// One block of 4 × 4 cells with trees; saved as it is held (138 bytes).
struct TreeBlock {
    int16_t treeCount;
    float midHeight;  // (highest + lowest) / 2 of the block's 5 × 5 vertex heights
    float heightStep; // (highest − lowest) / 126
    // Cell (x, y) at index x × 4 + y: byte 0 state (bits 0-3) and count (bits 4-6), byte 1 tree
    // type, bytes 2..7 the quantised heights of trees 0..5.
    uint8_t cells[16][8];
};

// The saved form of a chunk: its five fields and, for each block, a word that is 1 when the
// block follows in the saved form and 0 when it does not (84 bytes).
struct TreeChunkRecord {
    int32_t cellX;
    int32_t cellY;
    float worldX;
    float worldZ;
    int32_t treeCount;
    uint32_t blockWords[16];
};
#pragma pack(pop)

static_assert(sizeof(TreeBlock) == 138);
static_assert(offsetof(TreeBlock, midHeight) == 2);
static_assert(offsetof(TreeBlock, cells) == 10);
static_assert(sizeof(TreeChunkRecord) == 84);
static_assert(offsetof(TreeChunkRecord, blockWords) == 20);

// The bytes of a tree cell record.
namespace TreeCellRecord {
inline constexpr int32_t kMaxTrees = 6;
// The count bits held to 0..6: a count of 7 would index past the six height bytes.
inline int32_t Count(const uint8_t* cell)
{
    int32_t count = (cell[0] >> 4) & 0x07;
    return count < kMaxTrees ? count : kMaxTrees;
}
inline void SetCount(uint8_t* cell, int32_t count)
{
    count = count < 0 ? 0 : count > kMaxTrees ? kMaxTrees : count;
    cell[0] = uint8_t((cell[0] & 0x8F) | (count << 4));
}
inline int32_t State(const uint8_t* cell) { return cell[0] & 0x0F; }
inline void SetState(uint8_t* cell, int32_t state) { cell[0] = uint8_t((cell[0] & 0xF0) | (state & 0x0F)); }
} // namespace TreeCellRecord

class TreeChunk {
public:
    static constexpr int32_t kBlocks = 16;
    static constexpr int32_t kBlockCells = 4;

    // The chunk whose origin is at that world position (chunk column × 1472, chunk row × 1472).
    TreeChunk(float worldX, float worldZ);
    ~TreeChunk();
    TreeChunk(const TreeChunk&) = delete;
    TreeChunk& operator=(const TreeChunk&) = delete;

    void FreeBlocks();
    // One more tree of that type in the in-chunk cell (x, y); a full cell only takes the type.
    void AddTree(Ground& ground, int32_t x, int32_t y, uint8_t treeType);
    // One tree less in the in-chunk cell; a block left without trees is freed. Returns the
    // chunk's tree count after.
    int32_t RemoveTree(int32_t x, int32_t y);
    void ComputeBlockHeights(int32_t bx, int32_t by, const Ground& ground);
    // The middle heights and steps of every block and the heights of every tree, anew.
    void RefreshHeights(Ground& ground);

    // The saved form (the record, then per block a presence byte and the block). Results: the
    // bytes written or read; -1 when a write fails or the stream ends early (nothing is kept).
    // A loaded chunk's cell counts are held to 6 and its totals are counted from its cells.
    int32_t Save(int32_t slot) const;
    int32_t Load(int32_t slot);

    // The record of in-chunk cell (x, y), or null when its block has no trees.
    uint8_t* Cell(int32_t x, int32_t y);
    TreeBlock* GetBlock(int32_t index) const { return index >= 0 && index < kBlocks ? mBlocks[index] : nullptr; }
    static int32_t BlockIndex(int32_t x, int32_t y) { return (x / kBlockCells) * 4 + y / kBlockCells; }
    static int32_t CellIndex(int32_t x, int32_t y) { return (x % kBlockCells) * 4 + y % kBlockCells; }

    int32_t cellX;
    int32_t cellY;
    float worldX;
    float worldZ;
    int32_t treeCount;

private:
    // The height byte of tree n of in-chunk cell (x, y), from the terrain's tree position.
    void PlaceTree(Ground& ground, TreeBlock& block, int32_t x, int32_t y, int32_t n);
    void CountTrees();

    TreeBlock* mBlocks[kBlocks] = {};
};
