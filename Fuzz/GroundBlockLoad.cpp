// Ground::LoadBlock over a fuzzed terrain block, read through a memory stream as a saved game reads
// it. A block is either refused, leaving no terrain, or read whole: its size is one the grid holds,
// the result counts the bytes it took, the height query and the colour-map lock answer on it, and
// the terrain saves a block that reads back and saves to the same bytes.
#include "Engine/Core/FileStream.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"

#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>

namespace {

std::string SaveToMemory(Ground& ground)
{
    const int32_t slot = OpenStream("data\\saved.bin", kStreamWriteMemory, 1 << 16, 0);
    FUZZ_CHECK(slot >= 0);
    const int32_t written = ground.SaveBlock(slot, nullptr, 200);
    const FileSlot& s = gFileSlots[slot];
    std::string form(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    FUZZ_CHECK(written == int32_t(form.size()));
    return form;
}

int32_t LoadFrom(Ground& ground, const char* name)
{
    const int32_t slot = OpenStream(name, kStreamReadMemory, 0, 0);
    FUZZ_CHECK(slot >= 0);
    const int32_t result = ground.LoadBlock(slot, nullptr);
    CloseStream(slot);
    return result;
}

} // namespace

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    // Terrains above 129 cells are read as well, only slower: the fuzzer spends its time on the
    // rest (and on sizes beyond the limits, which are refused at once).
    if (size >= 16) {
        int32_t sizes[2];
        std::memcpy(sizes, data + 8, sizeof sizes);
        for (int32_t side : sizes)
            if (side > 129 && side <= Ground::kMaxCells)
                return -1;
    }
    static World world;
    WriteFuzzFile("data/terrain.bin", data, size);
    Ground ground;
    const int32_t result = LoadFrom(ground, "data\\terrain.bin");
    if (result < 0) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(!ground.IsCreated());
        FUZZ_CHECK(ground.GetHeightField()[0] == nullptr);
        return 0;
    }
    FUZZ_CHECK(ground.IsCreated());
    FUZZ_CHECK(ground.GetSizeX() >= 2 && ground.GetSizeX() <= Ground::kMaxCells);
    FUZZ_CHECK(ground.GetSizeY() >= 2 && ground.GetSizeY() <= Ground::kMaxCells);
    FUZZ_CHECK(result <= int32_t(size));
    (void)ground.GetHeightAt(100.0f, 5000.0f);
    int32_t width = 0, height = 0;
    FUZZ_CHECK(ground.LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, width, height) != nullptr);
    ground.UnlockColorMap(1);

    const std::string form = SaveToMemory(ground);
    WriteFuzzFile("data/again.bin", form);
    Ground again;
    FUZZ_CHECK(LoadFrom(again, "data\\again.bin") == int32_t(form.size()));
    FUZZ_CHECK(SaveToMemory(again) == form);
    return 0;
}
