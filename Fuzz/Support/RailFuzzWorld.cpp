/*
 * Builds a short train in fresh car and train collections, saves one of the two to bytes and
 * destroys both. The collections go into the global pointers first, because the cars are made
 * through them. Both pointers are null afterwards, whatever they held before, so a caller installs
 * its own collections after the call.
 */
#include "Support/RailFuzzWorld.h"

#include "Economy/EngineTypeDB.h"
#include "Engine/Core/Memory.h"
#include "Rail/CarDB.h"
#include "Rail/TrainDB.h"

#include "Support/BlockStreams.h"
#include "Support/RailTypes.h"

#include <cstdio>
#include <cstring>

namespace {

// The train's cars, made and chained; the train's record gets its head, tail and count.
void MakeCars(Train& train)
{
    const RailFuzzTypes& types = EnsureRailFuzzTypes();
    // The count is read before each append, so on a new train the cars stand at x = 5, 6, 7 and 8.
    for (int32_t type : {types.engine, types.tender, types.wagon, types.wagon})
        train.AppendCar(*gpdCarDB->GetCar(gpdCarDB->AddCar(type, 0, 5.0f + float(train.carCount), 5.0f, 1)));
}

} // namespace

const RailFuzzTypes& EnsureRailFuzzTypes()
{
    static RailFuzzTypes types;
    // With a collection already there, the stored ids are returned as they are.
    if (!gptEngineTypeDB) {
        gptEngineTypeDB = CreateObject<EngineTypeDB>();
        types.engine = AddBareEngineType("Engine", kEngineKindLocomotive, 0.5f);
        types.tender = AddBareEngineType("Tender", kEngineKindTender, 0.4f);
        types.wagon = AddBareEngineType("Wagon", kEngineKindCargoCar, 0.45f);
    }
    return types;
}

void ReleaseRailFuzzTypes()
{
    DestroyObject(gptEngineTypeDB);
    gptEngineTypeDB = nullptr;
}

std::string RailFuzzCarBlock()
{
    EnsureRailFuzzTypes();
    CarDB* cars = CreateObject<CarDB>();
    TrainDB* trains = CreateObject<TrainDB>();
    gpdCarDB = cars;
    gpdTrainDB = trains;
    MakeCars(*trains->GetTrain(trains->AddTrain(1)));
    const std::string block = SaveBlockToMemory(*cars);
    // The trains go while the car collection is still installed, since destroying them removes
    // their cars.
    gpdTrainDB = nullptr;
    DestroyObject(trains);
    gpdCarDB = nullptr;
    DestroyObject(cars);
    return block;
}

std::string RailFuzzTrainBlock()
{
    EnsureRailFuzzTypes();
    CarDB* cars = CreateObject<CarDB>();
    TrainDB* trains = CreateObject<TrainDB>();
    gpdCarDB = cars;
    gpdTrainDB = trains;
    Train& train = *trains->GetTrain(trains->AddTrain(1));
    MakeCars(train);
    std::memset(train.name, 'T', 30);
    // The terminator at index 30 needs a name field of at least 31 bytes.
    train.name[30] = 0;
    for (int32_t n = 0; n < 8; ++n) {
        STrainStop stop{};
        stop.flags = STrainStop::kFlagWaypoint;
        stop.piece = 100 + n;
        stop.singleCargo = 900;
        train.schedule.InsertStop(n, stop);
    }
    // Index 5 lies within stops 0 to 7, which are inserted first.
    train.schedule.SetCurrentStop(5, false);
    trains->AddTrain(2);
    const std::string block = SaveBlockToMemory(*trains);
    gpdTrainDB = nullptr;
    DestroyObject(trains);
    gpdCarDB = nullptr;
    DestroyObject(cars);
    return block;
}
