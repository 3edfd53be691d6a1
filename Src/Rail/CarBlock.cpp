// The rail cars' saved block: tag 19001, the records, tag 19002, each car's model in id order, tag
// 19003. A loaded block is refused whole when a record is not a car, a model cannot be read, a car
// names a model no engine type has, or the chains of cars are not whole (a link to no car, links
// that do not agree both ways, or a cycle).
#include "Rail/CarDB.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "World/ExactStreamReads.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

int32_t CarDB::Save(int32_t slot)
{
    for (int32_t id = 1; id < Capacity(); ++id)
        if (RailCar* car = GetCar(id)) {
            car->model.partsWord = car->model.modelNameWord = car->model.skinNameWord = car->model.chugWord = 0;
            car->model.sampleHandle = 0;
            for (RailCargoSlot& cargoSlot : car->model.cargoSlots)
                cargoSlot.partWord = 0;
        }
    if (WriteStreamTag(slot, kTagStart) != 4 || flexarray::Save(slot, 0) < 0 || WriteStreamTag(slot, kTagCars) != 4)
        return -1;
    for (int32_t id = 1; id < Capacity(); ++id) {
        if (!GetCar(id))
            continue;
        RailCarObject* object = GetObject(id);
        if (!object || object->Save(slot) < 0)
            return -1;
    }
    return WriteStreamTag(slot, kTagEnd) == 4 ? Count() : -1;
}

bool CarDB::ChainsAreWhole() const
{
    std::set<int32_t> reached;
    for (int32_t id = 1; id < Capacity(); ++id) {
        const RailCar* car = GetCar(id);
        if (!car) {
            if (IsUsed(id))
                return false;
            continue;
        }
        const RailCar* next = car->nextCar == -1 ? nullptr : GetCar(car->nextCar);
        const RailCar* previous = car->previousCar == -1 ? nullptr : GetCar(car->previousCar);
        if ((car->nextCar != -1 && (!next || next->previousCar != id)) ||
            (car->previousCar != -1 && (!previous || previous->nextCar != id)))
            return false;
    }
    // Every chain starts at a car without one ahead; a car no walk reaches sits on a cycle.
    for (int32_t id = 1; id < Capacity(); ++id) {
        const RailCar* car = GetCar(id);
        if (!car || car->previousCar != -1)
            continue;
        for (int32_t walk = id; walk != -1; walk = GetCar(walk)->nextCar)
            if (!reached.insert(walk).second)
                return false;
    }
    return int32_t(reached.size()) == Count();
}

int32_t CarDB::Load(int32_t slot)
{
    ClearAll();
    mMissingType[0] = 0;
    ExactStreamReads in{slot};
    bool ok = in.Tag();
    const int32_t form = ok ? flexarray::Load(slot, 0) : -1;
    ok = ok && form >= 0;
    in.total += std::max(form, 0);
    for (int32_t n = 0; ok && n < Count(); ++n)
        ok = GetLength(IdAt(n, 0)) == kRecordSize;
    ok = ok && in.Tag();
    for (int32_t id = 1; ok && id < Capacity(); ++id) {
        RailCar* car = GetCar(id);
        if (!car)
            continue;
        auto* object = CreateObject<RailCarObject>(id);
        if (!object) {
            ok = false;
            break;
        }
        Keep(id, object);
        object->Bind(&car->model, true);
        car->id = id;
        car->modelName[RailCar::kModelNameBytes - 1] = 0;
        car->direction = car->direction == 1 ? 1 : 0;
        const int32_t read = object->Load(slot);
        ok = read >= 0;
        in.total += std::max(read, 0);
        if (ok && !car->ResolveEngineType()) {
            std::snprintf(mMissingType, sizeof mMissingType, "%s", car->modelName);
            ok = false;
        }
        if (ok)
            car->AttachLoadModel();
    }
    ok = ok && in.Tag() && ChainsAreWhole();
    if (!ok) {
        LogLine("Rail cars: damaged block refused");
        ClearAll();
        return -1;
    }
    return int32_t(in.total);
}
