// The building footprint block of a saved game with fuzzed bytes, read through a memory stream as
// the saved-game reader reads it. A block that loads leaves exactly its footprints pending, each
// with its sub-cell codes ended by -1; one that does not leaves nothing pending.
#include "Economy/BuildingTypeDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"

#include "Support/FuzzSupport.h"

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static BuildingTypeDB* types = CreateObject<BuildingTypeDB>();
    WriteFuzzFile("types.sav", data, size);
    const int32_t in = OpenStream("types.sav", kStreamReadMemory, 0, 0);
    FUZZ_CHECK(in >= 0);
    const int32_t result = types->LoadFootprints(in);
    CloseStream(in);
    if (result < 0) {
        FUZZ_CHECK(types->GetPendingCount() == 0 && types->PopPendingFootprint() == nullptr);
        return 0;
    }
    FUZZ_CHECK(result <= int32_t(size));
    int32_t popped = 0;
    while (const BuildingFootprint* footprint = types->PopPendingFootprint()) {
        FUZZ_CHECK(footprint->subCellCount >= 0 && footprint->subCells);
        FUZZ_CHECK(footprint->subCells[footprint->subCellCount] == kFootprintSubCellEnd);
        FUZZ_CHECK(footprint->colorPatchSize == 0 || footprint->colorPatch);
        FUZZ_CHECK(footprint->vertexCount == 0 || footprint->vertexHeights);
        FUZZ_CHECK(footprint->treeCount == 0 || footprint->trees);
        ++popped;
    }
    FUZZ_CHECK(popped == types->GetPendingCount());
    types->FreePendingFootprints();
    return 0;
}
