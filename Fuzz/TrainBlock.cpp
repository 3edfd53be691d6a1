// TrainDB::Load over a fuzzed trains' block (tags 21001..21003 with each train's stops between tags
// 24001 and 24002), read through a memory stream as a saved game reads it, after the cars' block of
// a locomotive with its tender and two cargo cars. A block is either refused, leaving no train, or
// read whole: every train's current stop lies within its stops, its stop array is there exactly
// when it has stops, its name ends within its field, its cars are its own chain, and what it saves
// reads back to the same bytes.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Rail/CarDB.h"
#include "Rail/TrainDB.h"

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
    static const std::string carBlock = RailFuzzCarBlock();
    WriteFuzzFile("data/cars.bin", carBlock);
    WriteFuzzFile("data/trains.bin", data, size);
    CarDB* cars = CreateObject<CarDB>();
    gpdCarDB = cars;
    FUZZ_CHECK(LoadBlockFromFile(*cars, "data\\cars.bin") == int32_t(carBlock.size()));
    TrainDB* trains = CreateObject<TrainDB>();
    gpdTrainDB = trains;
    const int32_t result = LoadBlockFromFile(*trains, "data\\trains.bin");
    if (result < 0) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(trains->Count() == 0);
        FUZZ_CHECK(cars->Count() == 4);
    } else {
        FUZZ_CHECK(result <= int32_t(size));
        for (int32_t n = 0; n < trains->Count(); ++n) {
            const Train& train = *trains->GetTrain(trains->IdAt(n, 0));
            const TrainSchedule& schedule = train.schedule;
            FUZZ_CHECK((schedule.stopCount == 0) == (schedule.GetStops() == nullptr));
            FUZZ_CHECK(schedule.stopCount == 0 ? schedule.currentStop == -1
                                               : schedule.currentStop >= 0 && schedule.currentStop < schedule.stopCount);
            FUZZ_CHECK(std::memchr(train.name, 0, sizeof train.name) != nullptr);
            int32_t steps = 0;
            for (const RailCar* car = train.GetHeadCar(); car; car = car->GetNextCar())
                FUZZ_CHECK(car->train == train.id && ++steps <= train.carCount);
        }
        const std::string saved = SaveBlockToMemory(*trains);
        WriteFuzzFile("data/again.bin", saved);
        TrainDB* again = CreateObject<TrainDB>();
        gpdTrainDB = again;
        FUZZ_CHECK(LoadBlockFromFile(*again, "data\\again.bin") == int32_t(saved.size()));
        FUZZ_CHECK(SaveBlockToMemory(*again) == saved);
        gpdTrainDB = trains;
        // Destroying a collection removes its trains' cars; the first then finds them gone.
        DestroyObject(again);
    }
    gpdTrainDB = nullptr;
    DestroyObject(trains);
    gpdCarDB = nullptr;
    DestroyObject(cars);
    return 0;
}
