// StationDB::Load over a fuzzed stations' block, in the current form (tag 19101) or the older one
// of 1125-byte records (tag 19001), read through a memory stream as a saved game reads it. A block
// is either refused, leaving no station, or read whole: every station's lists hold what its
// record counts, its name ends within its field, and the stations save a block that reads back
// and saves to the same bytes.
#include "Economy/StationDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"

#include "Support/BlockStreams.h"
#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    WriteFuzzFile("data/stations.bin", data, size);
    StationDB* stations = CreateObject<StationDB>();
    const int32_t result = LoadBlockFromFile(*stations, "data\\stations.bin");
    if (result < 0) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(stations->Count() == 0);
    } else {
        FUZZ_CHECK(result <= int32_t(size));
        for (int32_t n = 0; n < stations->Count(); ++n) {
            const int32_t id = stations->IdAt(n, 0);
            const Station& station = *stations->GetStation(id);
            const StationLists& lists = stations->ListsOf(id);
            FUZZ_CHECK(int32_t(lists.served.size()) == station.servedBuildingCount);
            FUZZ_CHECK(int32_t(lists.zones.size()) == station.coveredZoneCount);
            FUZZ_CHECK(station.coveredZoneCount <= StationDB::kMaxCoveredZones);
            int32_t total = 0;
            for (int32_t kind = 0; kind < kStationAddOnKinds; ++kind) {
                FUZZ_CHECK(int32_t(lists.addOns[kind].size()) == station.addOnCount[kind]);
                total += station.addOnCount[kind];
            }
            FUZZ_CHECK(total == station.addOnTotal);
            FUZZ_CHECK(std::memchr(station.name, 0, sizeof station.name) != nullptr);
        }
        const std::string saved = SaveBlockToMemory(*stations);
        WriteFuzzFile("data/again.bin", saved);
        StationDB* again = CreateObject<StationDB>();
        FUZZ_CHECK(LoadBlockFromFile(*again, "data\\again.bin") == int32_t(saved.size()));
        FUZZ_CHECK(again->Count() == stations->Count());
        FUZZ_CHECK(SaveBlockToMemory(*again) == saved);
        DestroyObject(again);
    }
    DestroyObject(stations);
    return 0;
}
