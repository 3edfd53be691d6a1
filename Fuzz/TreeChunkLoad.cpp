// TreeChunk::Load over a fuzzed saved form, read through a memory stream as the terrain block of a
// saved game is. A chunk that loads holds at most six trees a cell, block and chunk totals that are
// the sums of its cells, requantises its trees on a terrain without reading outside it, saves to a
// form that loads back to the same form, and empties exactly when every tree is removed.
#include "Engine/Core/FileStream.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/TreeChunk.h"
#include "Engine/Shell/World.h"

#include "Support/FuzzSupport.h"

#include <string>

namespace {

std::string SaveToMemory(const TreeChunk& chunk)
{
    const int32_t slot = OpenStream("data\\saved.bin", kStreamWriteMemory, 4096, 0);
    FUZZ_CHECK(slot >= 0);
    FUZZ_CHECK(chunk.Save(slot) > 0);
    const FileSlot& s = gFileSlots[slot];
    std::string form(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return form;
}

int32_t LoadFrom(TreeChunk& chunk, const char* name)
{
    const int32_t slot = OpenStream(name, kStreamReadMemory, 0, 0);
    FUZZ_CHECK(slot >= 0);
    const int32_t result = chunk.Load(slot);
    CloseStream(slot);
    return result;
}

// One small sloped terrain for every input.
Ground& Terrain()
{
    static World world;
    static Ground* ground = [] {
        auto* g = new Ground();
        g->Create(33, 33, nullptr);
        for (int32_t v = 0; v < 34 * 34; ++v)
            g->GetHeightField()[0][v] = float(v % 34) * 3.0f;
        return g;
    }();
    return *ground;
}

} // namespace

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return -1;
    WriteFuzzFile("data/form.bin", data, size);
    TreeChunk chunk(0.0f, 0.0f);
    const int32_t result = LoadFrom(chunk, "data\\form.bin");
    if (result < 0) {
        FUZZ_CHECK(chunk.treeCount == 0);
        for (int32_t b = 0; b < TreeChunk::kBlocks; ++b)
            FUZZ_CHECK(chunk.GetBlock(b) == nullptr);
        return 0;
    }
    FUZZ_CHECK(result <= int32_t(size));
    int32_t total = 0;
    for (int32_t b = 0; b < TreeChunk::kBlocks; ++b) {
        const TreeBlock* block = chunk.GetBlock(b);
        if (!block)
            continue;
        int32_t trees = 0;
        for (const uint8_t* cell : block->cells) {
            FUZZ_CHECK(((cell[0] >> 4) & 7) <= TreeCellRecord::kMaxTrees);
            trees += TreeCellRecord::Count(cell);
        }
        FUZZ_CHECK(block->treeCount == trees);
        total += trees;
    }
    FUZZ_CHECK(chunk.treeCount == total);

    chunk.RefreshHeights(Terrain());
    const std::string form = SaveToMemory(chunk);
    WriteFuzzFile("data/again.bin", form);
    TreeChunk again(0.0f, 0.0f);
    FUZZ_CHECK(LoadFrom(again, "data\\again.bin") == int32_t(form.size()));
    FUZZ_CHECK(SaveToMemory(again) == form);

    for (int32_t x = 0; x < 16; ++x)
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t n = 0; n < TreeCellRecord::kMaxTrees; ++n)
                chunk.RemoveTree(x, y);
    FUZZ_CHECK(chunk.treeCount == 0);
    for (int32_t b = 0; b < TreeChunk::kBlocks; ++b)
        FUZZ_CHECK(chunk.GetBlock(b) == nullptr);
    return 0;
}
