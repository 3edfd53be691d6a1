/*
 * Plants trees on a sloping ground and saves two of its chunks, one per seed form. The damaged
 * seeds are copies of the first form, patched at fixed offsets or cut short, so they depend on the
 * exact trees planted and on the saved layout.
 */
#include "Seeds/Seeds.h"

#include "Engine/Scene/Ground.h"
#include "Engine/Scene/TreeChunk.h"
#include "Engine/Shell/World.h"

namespace {

std::string Form(const TreeChunk& chunk)
{
    return WrittenThroughStream([&](int32_t slot) { chunk.Save(slot); });
}

} // namespace

SeedSet TreeChunkLoadSeeds()
{
    World world;
    Ground ground;
    ground.Create(33, 33, nullptr);
    // Integer division gives a whole row of 34 vertices one height: v = 70 is in row 2 and gets
    // 4.0.
    for (int32_t v = 0; v < 34 * 34; ++v)
        ground.GetHeightField()[0][v] = float(v / 34) * 2.0f;
    ground.AddTrees(17, 2, 5, 3);
    ground.AddTrees(30, 15, 6, 6);
    ground.AddTrees(20, 8, 7, 1);
    ground.SetTreeState(20, 8, 11);
    const std::string forest = Form(*ground.GetChunkTrees(1, 0));

    ground.AddTrees(1, 1, 2, 1);
    ground.RemoveTrees(1, 1, 1);
    ground.AddTrees(4, 4, 2, 2);
    const std::string sparse = Form(*ground.GetChunkTrees(0, 0));

    // Offsets in the forest form: the chunk's total, block 0's first cell with trees (in-chunk
    // cell (1, 2): cell index 1 × 4 + 2) and its total.
    const size_t chunkTotal = 16;
    const size_t block0 = 84 + 1;
    // With block0 at 85 this is 85 + 10 + 6 × 8 = 143, the cell planted at (17, 2).
    const size_t cell12 = block0 + 10 + (1 * 4 + 2) * 8;
    std::string countSeven = forest;
    countSeven[cell12] = char(0x70);
    return {
        {"forest", forest},
        {"sparse", sparse},
        {"damaged-count-seven", countSeven},
        {"damaged-chunk-total", WithInt(forest, chunkTotal, 1000000)},
        {"damaged-block-total", WithInt(forest, block0, 0x7FFF7FFF)},
        {"damaged-truncated", Truncated(forest, forest.size() - 5)},
    };
}
