// CityDB::Load over a fuzzed city block (tags 21001..21003 with each city's object block and its
// building list), read through a memory stream as a saved game reads it. A block is either
// refused, leaving no city, or read whole: every record is a whole city with its marker, its
// name ends within the record, and the cities save a block that reads back and saves to the
// same bytes.
#include "Economy/CityDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"

#include "Support/BlockStreams.h"
#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    static World world;
    WriteFuzzFile("data/cities.bin", data, size);
    CityDB* cities = CreateObject<CityDB>();
    gpdCityDB = cities;
    const int32_t result = LoadBlockFromFile(*cities, "data\\cities.bin");
    if (result < 0) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(cities->Count() == 0);
    } else {
        FUZZ_CHECK(result <= int32_t(size));
        for (int32_t n = 0; n < cities->Count(); ++n) {
            const int32_t id = cities->IdAt(n, 0);
            FUZZ_CHECK(cities->GetCity(id) != nullptr);
            FUZZ_CHECK(cities->GetMarker(id) != nullptr);
            FUZZ_CHECK(std::memchr(cities->GetCity(id)->name, 0, sizeof(City::name)) != nullptr);
        }
        const std::string saved = SaveBlockToMemory(*cities);
        WriteFuzzFile("data/again.bin", saved);
        CityDB* again = CreateObject<CityDB>();
        gpdCityDB = again;
        FUZZ_CHECK(LoadBlockFromFile(*again, "data\\again.bin") == int32_t(saved.size()));
        FUZZ_CHECK(again->Count() == cities->Count());
        FUZZ_CHECK(SaveBlockToMemory(*again) == saved);
        DestroyObject(again);
    }
    gpdCityDB = nullptr;
    DestroyObject(cities);
    return 0;
}
