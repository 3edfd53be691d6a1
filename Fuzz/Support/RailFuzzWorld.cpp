#include "Support/RailFuzzWorld.h"

#include "Economy/EngineTypeDB.h"
#include "Engine/Core/Memory.h"
#include "Rail/CarDB.h"
#include "Rail/TrainDB.h"

#include "Support/BlockStreams.h"

#include <cstdio>
#include <cstring>

namespace {

int32_t AddType(const char* model, int32_t kind, float length)
{
    EngineType type{};
    std::snprintf(type.modelName, sizeof type.modelName, "%s", model);
    type.kind = kind;
    type.length = length;
    type.emptyWeight = 10.0f;
    return gptEngineTypeDB->AddRecord(&type, 0, 0, 0);
}

// The train's cars, made and chained; the train's record gets its head, tail and count.
void MakeCars(Train& train)
{
    const RailFuzzTypes& types = EnsureRailFuzzTypes();
    int32_t previous = -1;
    for (int32_t type : {types.engine, types.tender, types.wagon, types.wagon}) {
        const int32_t id = gpdCarDB->AddCar(type, 0, 5.0f + float(train.carCount), 5.0f, 1);
        RailCar& car = *gpdCarDB->GetCar(id);
        car.train = train.id;
        car.previousCar = previous;
        if (previous == -1)
            train.headCar = id;
        else
            gpdCarDB->GetCar(previous)->nextCar = id;
        train.tailCar = id;
        ++train.carCount;
        previous = id;
    }
}

} // namespace

const RailFuzzTypes& EnsureRailFuzzTypes()
{
    static RailFuzzTypes types;
    if (!gptEngineTypeDB) {
        gptEngineTypeDB = CreateObject<EngineTypeDB>();
        types.engine = AddType("Engine", kEngineKindLocomotive, 0.5f);
        types.tender = AddType("Tender", kEngineKindTender, 0.4f);
        types.wagon = AddType("Wagon", kEngineKindCargoCar, 0.45f);
    }
    return types;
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
    train.name[30] = 0;
    for (int32_t n = 0; n < 8; ++n) {
        STrainStop stop{};
        stop.flags = STrainStop::kFlagWaypoint;
        stop.piece = 100 + n;
        stop.singleCargo = 900;
        train.schedule.InsertStop(n, stop);
    }
    train.schedule.SetCurrentStop(5, false);
    trains->AddTrain(2);
    const std::string block = SaveBlockToMemory(*trains);
    gpdTrainDB = nullptr;
    DestroyObject(trains);
    gpdCarDB = nullptr;
    DestroyObject(cars);
    return block;
}
