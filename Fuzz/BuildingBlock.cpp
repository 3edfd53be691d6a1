// BuildingDB::Load over a fuzzed buildings' block (tags 14001..14003 with each building's world
// object), read through a memory stream as a saved game reads it, in a small world of three
// building types. A block is either refused, leaving no building, or read whole: every record is a
// whole building of its own id with its world object and a known type, the links to collections
// read later are checked without a crash, and the buildings save a block that reads back and
// saves to the same bytes.
#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Engine/Core/FileStream.h"

#include "Support/BlockStreams.h"
#include "Support/BuildingFuzzWorld.h"
#include "Support/FuzzSupport.h"

#include <string>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    SetUpBuildingFuzzWorld();
    BuildingDB& db = *gpdBuildingDB;
    WriteFuzzFile("data/buildings.bin", data, size);
    const int32_t result = LoadBlockFromFile(db, "data\\buildings.bin");
    if (result < 0) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(db.Count() == 0);
        return 0;
    }
    FUZZ_CHECK(result <= int32_t(size));
    for (int32_t n = 0; n < db.Count(); ++n) {
        const int32_t id = db.IdAt(n, 0);
        const Building* building = db.GetBuilding(id);
        FUZZ_CHECK(building && building->ownId == id && db.GetObject(id));
        FUZZ_CHECK(building->GetBuildingType() && building->buildState <= 1);
    }
    db.FinishLoading();
    const std::string saved = SaveBlockToMemory(db);
    WriteFuzzFile("data/again.bin", saved);
    FUZZ_CHECK(LoadBlockFromFile(db, "data\\again.bin") == int32_t(saved.size()));
    FUZZ_CHECK(SaveBlockToMemory(db) == saved);
    db.ClearAll();
    return 0;
}
