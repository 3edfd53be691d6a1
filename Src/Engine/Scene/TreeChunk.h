#pragma once
// Stand-in: the records of the terrain's trees as the terrain holds them (a chunk of 16 × 16 cells
// with up to 16 blocks of 4 × 4 cells); the per-cell tree operations, the height quantisation and
// the saved form come with the tree code. Only freeing is here, which the terrain needs when it
// frees its arrays.

#include "Engine/Core/Memory.h"

#include <cstdint>

#pragma pack(push, 1)
// One block of 4 × 4 cells with trees; stored as it is held (138 bytes).
struct TreeBlock {
    int16_t treeCount;
    float midHeight;
    float heightStep;
    // Cell (x, y) at index x × 4 + y: byte 0 state (bits 0-3) and count (bits 4-6), byte 1 tree
    // type, bytes 2..7 the quantised heights of trees 0..5.
    uint8_t cells[16][8];
};
#pragma pack(pop)
static_assert(sizeof(TreeBlock) == 138);

struct TreeChunk {
    int32_t cellX;
    int32_t cellY;
    float worldX;
    float worldZ;
    int32_t treeCount;
    TreeBlock* blocks[16]; // block (bx, by) at index bx × 4 + by, or null

    void FreeBlocks()
    {
        for (TreeBlock*& block : blocks)
            FreeAndNull(block);
    }
};
