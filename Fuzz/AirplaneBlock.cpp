// AirplaneDB::Load over a fuzzed flying-object block (tags 11001..11003 with each vehicle's block,
// tags 27001..27003), read through a memory stream as a saved game reads it. A block is either
// refused, leaving no vehicle, or read whole: every record is a whole vehicle with its live object,
// its type name ends within its field, its mass is at least 0.1, and what it saves reads back.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "World/AirplaneDB.h"
#include "World/FunVehicle.h"
#include "Writers/SampleModels.h"

#include "Support/BlockStreams.h"
#include "Support/FuzzSupport.h"

#include <cmath>
#include <cstring>
#include <string>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    static World world;
    static const bool typesWritten = !WriteFuzzFile("data/Other/AirplaneTypes.txt", SampleAirplaneTypesText()).empty();
    FUZZ_CHECK(typesWritten);
    WriteFuzzFile("data/planes.bin", data, size);
    AirplaneDB* planes = CreateObject<AirplaneDB>();
    gpdAirplaneDB = planes;
    const int32_t result = LoadBlockFromFile(*planes, "data\\planes.bin");
    if (result < 0) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(planes->Count() == 0);
    } else {
        FUZZ_CHECK(result <= int32_t(size));
        for (int32_t n = 0; n < planes->Count(); ++n) {
            const int32_t id = planes->IdAt(n, 0);
            FUZZ_CHECK(planes->GetLength(id) == AirplaneDB::kRecordSize);
            const FunVehicle* vehicle = planes->GetVehicle(id);
            FUZZ_CHECK(vehicle != nullptr && vehicle->GetId() == id);
            const AirplaneType& type = vehicle->GetState().type;
            FUZZ_CHECK(std::memchr(type.name, 0, sizeof type.name) != nullptr);
            const float mass = type.mass;
            FUZZ_CHECK(mass >= kAirplaneLeastMass && std::isfinite(mass));
        }
        const int32_t count = planes->Count();
        const std::string saved = SaveBlockToMemory(*planes);
        WriteFuzzFile("data/again.bin", saved);
        AirplaneDB* again = CreateObject<AirplaneDB>();
        FUZZ_CHECK(LoadBlockFromFile(*again, "data\\again.bin") == int32_t(saved.size()));
        FUZZ_CHECK(again->Count() == count);
        DestroyObject(again);
    }
    gpdAirplaneDB = nullptr;
    DestroyObject(planes);
    return 0;
}
