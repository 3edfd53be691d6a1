// CarDB::Load over a fuzzed rail cars' block (tags 19001..19003 with each car's model block, tags
// 25001..25003), read through a memory stream as a saved game reads it, with the engine types of a
// locomotive, a tender and a cargo car. A block is either refused, leaving no car, or read whole:
// every record is a car with its live model, its model name ends within its field and names a
// type, the chains of cars are whole, and what it saves reads back.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Rail/CarDB.h"

#include "Support/BlockStreams.h"
#include "Support/FuzzSupport.h"
#include "Support/RailFuzzWorld.h"

#include <cstring>
#include <string>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    EnsureRailFuzzTypes();
    WriteFuzzFile("data/cars.bin", data, size);
    CarDB* cars = CreateObject<CarDB>();
    gpdCarDB = cars;
    const int32_t result = LoadBlockFromFile(*cars, "data\\cars.bin");
    if (result < 0) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(cars->Count() == 0);
    } else {
        FUZZ_CHECK(result <= int32_t(size));
        for (int32_t n = 0; n < cars->Count(); ++n) {
            const int32_t id = cars->IdAt(n, 0);
            const RailCar* car = cars->GetCar(id);
            FUZZ_CHECK(car != nullptr && car->id == id && cars->GetObject(id) != nullptr);
            FUZZ_CHECK(std::memchr(car->modelName, 0, sizeof car->modelName) != nullptr);
            FUZZ_CHECK(car->engineType != 0);
            // Walking the chain from any car ends.
            int32_t steps = 0;
            for (const RailCar* walk = car; walk; walk = walk->GetNextCar())
                FUZZ_CHECK(++steps <= cars->Count());
        }
        const int32_t count = cars->Count();
        const std::string saved = SaveBlockToMemory(*cars);
        WriteFuzzFile("data/again.bin", saved);
        CarDB* again = CreateObject<CarDB>();
        gpdCarDB = again;
        FUZZ_CHECK(LoadBlockFromFile(*again, "data\\again.bin") == int32_t(saved.size()));
        FUZZ_CHECK(again->Count() == count);
        DestroyObject(again);
    }
    gpdCarDB = nullptr;
    DestroyObject(cars);
    return 0;
}
