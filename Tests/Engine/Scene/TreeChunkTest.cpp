/*
 * Checks how trees are kept per ground cell, in blocks of 4 x 4 cells inside chunks of 16 x 16,
 * and how a chunk goes to a file and back. The tests go through the ground's tree calls, then look
 * into the chunk and block below for counts, packed heights and freed storage. The ground used
 * here records the cell rectangles it is told about and can put a tree far off the map. The file
 * tests save a chunk to bytes, alter or shorten them and load them into a fresh chunk, so their
 * offsets depend on the exact record layout.
 */
#include "Engine/Core/FileStream.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/TreeChunk.h"
#include "Engine/Shell/World.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A terrain that records the block rectangles it is told about and can place trees anywhere.
struct RecordingGround : Ground {
    void OnCellsChanged(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override
    {
        changed.push_back({x0, y0, x1, y1});
    }
    int32_t GetTreeInstance(int32_t cellX, int32_t cellY, int32_t n, int32_t treeType, float* x, float* z,
                            ModelInstance** model, uint8_t* flag) override
    {
        // Only the position is filled in on this path; model and flag are left as the caller
        // passed them.
        if (farAway) {
            *x = *z = 1e5f;
            return 1;
        }
        return Ground::GetTreeInstance(cellX, cellY, n, treeType, x, z, model, flag);
    }
    std::vector<std::vector<int32_t>> changed;
    bool farAway = false;
};

class TreeTest : public ::testing::Test {
protected:
    // 33 cells a side is one more than two chunks of 16 cover, so column 32 lies on the map but in
    // no chunk.
    void SetUp() override { ground.Create(33, 33, nullptr); }

    // 33 cells have 34 vertices a side, so one row is 34 floats long and i and j run from 0 to 33.
    float& Height(int32_t i, int32_t j) { return ground.GetHeightField()[0][i + j * 34]; }

    World world;
    RecordingGround ground;
};

TEST_F(TreeTest, ACellTakesSixTreesAndAFullCellOnlyItsNewType)
{
    ground.AddTrees(20, 5, 7, 10);
    EXPECT_EQ(ground.GetTreeCount(20, 5), 6);
    EXPECT_EQ(ground.GetTreeType(20, 5), 7);
    ground.AddTrees(20, 5, 9, 1);
    EXPECT_EQ(ground.GetTreeCount(20, 5), 6);
    EXPECT_EQ(ground.GetTreeType(20, 5), 9);
    TreeChunk* chunk = ground.GetChunkTrees(1, 0);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->cellX, 16);
    EXPECT_EQ(chunk->cellY, 0);
    // A cell is 92 units wide, so cell 16 starts at 16 * 92 = 1472.
    EXPECT_EQ(chunk->worldX, 1472.0f);
    EXPECT_EQ(chunk->treeCount, 6);
    // Cell (20, 5) is in-chunk (4, 5): block (1, 1), cell (0, 1) of it.
    const TreeBlock* block = chunk->GetBlock(1 * 4 + 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->treeCount, 6);
    // Cells within a block are indexed x * 4 + y, as blocks are within a chunk, and the count is
    // the high four bits of the cell's first byte.
    EXPECT_EQ(block->cells[0 * 4 + 1][0] >> 4, 6);
    // Two calls but one entry, because only the first had to make a block. The rectangle includes
    // both corners: block (1, 1) of the chunk at cell 16 covers cells 20 to 23 across and 4 to 7
    // down.
    ASSERT_EQ(ground.changed.size(), 1u);
    EXPECT_EQ(ground.changed[0], (std::vector<int32_t>{20, 4, 23, 7}));
}

TEST_F(TreeTest, RemovingTheLastTreeFreesTheBlockAndTheChunk)
{
    ground.AddTrees(3, 3, 1, 2);
    ground.AddTrees(9, 3, 1, 1);
    TreeChunk* chunk = ground.GetChunkTrees(0, 0);
    ASSERT_NE(chunk, nullptr);
    // Asking for six where one tree stands simply empties the cell. It lies in block x 2, y 0,
    // index 8, while cell (3, 3) is in block 0, so the block goes and the chunk must stay.
    ground.RemoveTrees(9, 3, 6);
    EXPECT_EQ(chunk->GetBlock(2 * 4 + 0), nullptr);
    EXPECT_EQ(ground.GetChunkTrees(0, 0), chunk);
    EXPECT_EQ(chunk->treeCount, 2);
    // This takes the chunk's last trees and frees it, so the chunk pointer must not be read after
    // this call.
    ground.RemoveTrees(3, 3, 6);
    EXPECT_EQ(ground.GetChunkTrees(0, 0), nullptr);
    EXPECT_EQ(ground.GetTreeCount(3, 3), 0);
    ground.RemoveTrees(3, 3, 1); // nothing left to remove
}

TEST_F(TreeTest, CellFieldsAreSetAloneAndOnlyWhereTreesAre)
{
    // A new tree type asks the scene for a full redraw; nothing else here does.
    Scene scene;
    ground.AddTrees(5, 6, 2, 3);
    // The setter writes the cell's own field and nothing above it: three trees were added and the
    // cell now says 1, yet the chunk still totals 3.
    ground.SetTreeCount(5, 6, 1);
    ground.SetTreeState(5, 6, 0x1B); // four bits count
    EXPECT_EQ(scene.fullRedraw, 0);
    ground.SetTreeType(5, 6, 44);
    EXPECT_EQ(ground.GetTreeCount(5, 6), 1);
    EXPECT_EQ(ground.GetTreeState(5, 6), 0x0B);
    EXPECT_EQ(ground.GetTreeType(5, 6), 44);
    EXPECT_EQ(scene.fullRedraw, 1);
    scene.fullRedraw = 0;
    EXPECT_EQ(ground.GetChunkTrees(0, 0)->treeCount, 3); // totals stay
    ground.SetTreeCount(5, 6, 7);
    EXPECT_EQ(ground.GetTreeCount(5, 6), 6);

    // A cell in a block without trees, and cells off the chunk grid.
    const int32_t elsewhere[][2] = {{12, 12}, {-1, 3}, {3, -20}, {32, 3}, {40, 40}};
    // Cell (12, 12) is in a chunk that exists, but in its block 15, which was never made. The adds
    // go 100 cells further along x, past the map's edge, and must create nothing.
    for (const auto& c : elsewhere) {
        ground.SetTreeCount(c[0], c[1], 3);
        ground.SetTreeType(c[0], c[1], 3);
        ground.SetTreeState(c[0], c[1], 3);
        ground.AddTrees(c[0] + 100, c[1], 1, 1);
        EXPECT_EQ(ground.GetTreeCount(c[0], c[1]), 0);
        EXPECT_EQ(ground.GetTreeType(c[0], c[1]), 0);
        EXPECT_EQ(ground.GetTreeState(c[0], c[1]), 0);
    }
    // The counter was zeroed above, so a type set on a cell without trees would show here if it
    // asked for a redraw.
    EXPECT_EQ(scene.fullRedraw, 0);
}

TEST_F(TreeTest, HeightsAreQuantisedAgainstTheBlockRange)
{
    // Block (0, 0) of chunk (0, 0): vertices 0..4, heights 10 per column.
    for (int32_t j = 0; j <= 33; ++j)
        for (int32_t i = 0; i <= 33; ++i)
            Height(i, j) = 10.0f * float(i);
    ground.AddTrees(0, 0, 1, 2);
    const TreeBlock* block = ground.GetChunkTrees(0, 0)->GetBlock(0);
    ASSERT_NE(block, nullptr);
    // Packed fields are read by value.
    const float mid = block->midHeight, step = block->heightStep;
    EXPECT_FLOAT_EQ(mid, 20.0f);
    EXPECT_FLOAT_EQ(step, 40.0f * 0.007936508f);
    // Two bytes come before the six heights of an 8-byte cell, one height for each tree it can
    // hold. The pointer is used again after the refresh, which must rewrite the block in place.
    const int8_t* heights = reinterpret_cast<const int8_t*>(block->cells[0] + 2);
    EXPECT_EQ(heights[0], -62); // at the cell corner: −20 over a step a little above 40 / 126
    EXPECT_EQ(heights[1], -58); // 13 units in: 1.413 − 20 over 0.3175, truncated toward zero

    // A flat ground after the change: the refresh puts every tree on the block's middle.
    for (int32_t j = 0; j <= 33; ++j)
        for (int32_t i = 0; i <= 33; ++i)
            Height(i, j) = 55.0f;
    ground.RefreshTreeHeights(0, 0, 3, 3);
    const float flatMid = block->midHeight, flatStep = block->heightStep;
    EXPECT_FLOAT_EQ(flatMid, 55.0f);
    // With no height range the step is 0, so a height cannot be found by dividing by it; each byte
    // must come out as 0, the middle.
    EXPECT_EQ(flatStep, 0.0f);
    EXPECT_EQ(heights[0], 0);
    EXPECT_EQ(heights[1], 0);
}

TEST_F(TreeTest, ATreePlacedOutsideItsBlockIsHeldToTheByte)
{
    for (int32_t j = 0; j <= 33; ++j)
        for (int32_t i = 0; i <= 33; ++i)
            Height(i, j) = float(i + j);
    ground.farAway = true; // the height there is that of the map's far corner
    // Block 0 spans heights 0 to 8, so its middle is 4 and its step about 0.0635. The far corner
    // is 33 + 33 = 66 high, some 976 steps above the middle, which a signed byte would wrap if it
    // were not limited to 127.
    ground.AddTrees(1, 1, 1, 1);
    const TreeBlock* block = ground.GetChunkTrees(0, 0)->GetBlock(0);
    EXPECT_EQ(int8_t(block->cells[1 * 4 + 1][2]), 127);
}

std::string Saved(const TreeChunk& chunk)
{
    const int32_t slot = OpenStream("data\\trees.bin", kStreamWriteMemory, 1024, 0);
    // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_GE(slot, 0);
    EXPECT_GT(chunk.Save(slot), 0);
    const FileSlot& s = gFileSlots[slot];
    // The bytes are copied out while the slot still holds its buffer; releasing it comes after.
    std::string bytes(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return bytes;
}

// Returns what Load returned: the number of bytes taken, or -1 when the chunk is refused.
int32_t LoadFrom(const TempFolder& folder, TreeChunk& chunk, const std::string& bytes)
{
    folder.Write("data/trees.bin", bytes);
    const int32_t slot = OpenStream("data\\trees.bin", kStreamReadMemory, 0, 0);
    EXPECT_GE(slot, 0);
    const int32_t result = chunk.Load(slot);
    CloseStream(slot);
    return result;
}

TEST_F(TreeTest, AChunkSavesAndLoadsBackWhole)
{
    TempFolder folder;
    // In-chunk cells (1, 2) and (14, 15) fall in blocks 0 and 15, so the file is tested at both
    // ends of the block order.
    ground.AddTrees(16 + 1, 2, 5, 3);
    ground.AddTrees(16 + 14, 15, 6, 6);
    ground.SetTreeState(30, 15, 9);
    TreeChunk* chunk = ground.GetChunkTrees(1, 0);
    const std::string bytes = Saved(*chunk);
    // The record, 16 presence bytes and two blocks.
    ASSERT_EQ(bytes.size(), 84u + 16u + 2u * 138u);
    TreeChunkRecord record;
    std::memcpy(&record, bytes.data(), sizeof record);
    EXPECT_EQ(record.cellX, 16);
    EXPECT_EQ(record.treeCount, 9);
    EXPECT_EQ(record.blockWords[0], 1u);
    EXPECT_EQ(record.blockWords[15], 1u);
    EXPECT_EQ(record.blockWords[1], 0u);

    // Starts at the origin, so the cell 16 and position 1472 checked below can only have come from
    // the file.
    TreeChunk loaded(0.0f, 0.0f);
    EXPECT_EQ(LoadFrom(folder, loaded, bytes), int32_t(bytes.size()));
    EXPECT_EQ(loaded.cellX, 16);
    EXPECT_EQ(loaded.worldX, 1472.0f);
    EXPECT_EQ(loaded.treeCount, 9);
    EXPECT_EQ(Saved(loaded), bytes);
    EXPECT_EQ(TreeCellRecord::State(loaded.Cell(14, 15)), 9);
}

TEST_F(TreeTest, DamagedTreeDataIsClampedAndRecounted)
{
    TempFolder folder;
    ground.AddTrees(2, 2, 5, 2);
    ground.AddTrees(13, 13, 5, 1);
    const std::string bytes = Saved(*ground.GetChunkTrees(0, 0));
    // Block 0 follows the record and its presence byte; block 15 after 14 more presence bytes.
    const size_t block0 = 84 + 1, block15 = 84 + 1 + 138 + 14 + 1;
    const size_t cell22 = block0 + 10 + (2 * 4 + 2) * 8;

    struct Case {
        const char* what;
        std::string bytes;
        int32_t chunkTrees, cellTrees;
    };
    std::string countSeven = bytes;
    countSeven[cell22] = char(0x70 | (countSeven[cell22] & 0x0F));
    std::string totalsWrong = bytes;
    const int32_t lies[2] = {1000, -5};
    std::memcpy(&totalsWrong[16], &lies[0], 4);            // the chunk's total
    std::memcpy(&totalsWrong[block15], &lies[1], 2);       // block 15's total
    std::string wordsWrong = bytes;
    std::memset(&wordsWrong[20], 0, 64); // the block words say nothing; the presence bytes rule
    const Case cases[] = {
        {"a count of 7 in a cell", countSeven, 6 + 1, 6},
        {"totals that disagree with the cells", totalsWrong, 3, 2},
        {"block words that disagree with the presence bytes", wordsWrong, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeChunk loaded(0.0f, 0.0f);
        ASSERT_EQ(LoadFrom(folder, loaded, c.bytes), int32_t(bytes.size()));
        EXPECT_EQ(loaded.treeCount, c.chunkTrees);
        EXPECT_EQ(TreeCellRecord::Count(loaded.Cell(2, 2)), c.cellTrees);
        EXPECT_EQ(loaded.Cell(2, 2)[0] >> 4, c.cellTrees); // the stored bits too
        EXPECT_EQ(loaded.GetBlock(0)->treeCount, c.cellTrees);
        // Removing every tree empties the chunk exactly.
        int32_t left = loaded.treeCount;
        // Six rounds empty even the cell clamped to six; in the other rounds and cases the calls
        // meet cells already empty, and the total must not fall below 0.
        for (int32_t n = 0; n < 6; ++n) {
            left = loaded.RemoveTree(2, 2);
            left = loaded.RemoveTree(13, 13);
        }
        EXPECT_EQ(left, 0);
        EXPECT_EQ(loaded.GetBlock(0), nullptr);
    }
}

TEST_F(TreeTest, ATruncatedChunkIsRefusedWhole)
{
    TempFolder folder;
    ground.AddTrees(2, 2, 5, 2);
    const std::string bytes = Saved(*ground.GetChunkTrees(0, 0));
    // The cuts fall before the record, inside it, before the first presence byte, before the block
    // it announces, inside that block, and before the very last presence byte, although that one
    // announces nothing.
    const size_t lengths[] = {0, 40, 84, 85, 84 + 1 + 100, bytes.size() - 1};
    for (size_t length : lengths) {
        SCOPED_TRACE(length);
        TreeChunk loaded(0.0f, 0.0f);
        EXPECT_EQ(LoadFrom(folder, loaded, bytes.substr(0, length)), -1);
        EXPECT_EQ(loaded.treeCount, 0);
        for (int32_t b = 0; b < TreeChunk::kBlocks; ++b)
            EXPECT_EQ(loaded.GetBlock(b), nullptr);
    }
}

TEST_F(TreeTest, AChunkFromAnotherMapComputesHeightsOnlyFromTheGrid)
{
    TempFolder folder;
    ground.AddTrees(2, 2, 5, 2);
    const std::string bytes = Saved(*ground.GetChunkTrees(0, 0));
    const int32_t farCells[] = {100000, -100000, INT32_MAX, INT32_MIN};
    for (int32_t farCell : farCells) {
        SCOPED_TRACE(farCell);
        std::string moved = bytes;
        std::memcpy(&moved[0], &farCell, 4);
        std::memcpy(&moved[4], &farCell, 4);
        TreeChunk loaded(0.0f, 0.0f);
        ASSERT_GT(LoadFrom(folder, loaded, moved), 0);
        EXPECT_EQ(loaded.cellX, farCell);
        loaded.RefreshHeights(ground);
        const float step = loaded.GetBlock(0)->heightStep;
        EXPECT_EQ(step, 0.0f);
        ground.changed.clear();
        // In-chunk cell (15, 15) needs block 15, whose first cell is 12 past the chunk's. From
        // INT32_MAX that sum would overflow, so the rectangle has to be limited for its corners to
        // stay in order.
        loaded.AddTree(ground, 15, 15, 1); // a new block tells its (held) cell rectangle
        ASSERT_EQ(ground.changed.size(), 1u);
        EXPECT_LE(ground.changed[0][0], ground.changed[0][2]);
    }
}

} // namespace
