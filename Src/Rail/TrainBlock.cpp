// The trains' saved block: tag 21001, the records, tag 21002, each train's stops between tags 24001
// and 24002 in id order, tag 21003. The words of the stop array, the money effect and the pending
// change are written as zero. A loaded block is refused whole when a stop count does not fit the
// bytes left, a current stop lies outside the stops, a name is not closed within its field, or a
// train's cars are not a chain of its own cars from the head to the tail.
#include "Rail/TrainDB.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Rail/CarDB.h"
#include "World/ExactStreamReads.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Saved with the in-memory words zero, and given them back after.
struct ZeroWords {
    Train& train;
    uint32_t stops, effect, pending;
    explicit ZeroWords(Train& t) : train(t), stops(t.schedule.stopsWord), effect(t.moneyEffectWord), pending(t.pendingChangeWord)
    {
        t.schedule.stopsWord = 0;
        t.moneyEffectWord = 0;
        t.pendingChangeWord = 0;
    }
    ~ZeroWords()
    {
        train.schedule.stopsWord = stops;
        train.moneyEffectWord = effect;
        train.pendingChangeWord = pending;
    }
};

bool NameIsClosed(const Train& train)
{
    return std::memchr(train.name, 0, sizeof train.name) != nullptr;
}

// The cars from the head: each the train's, linked both ways, ending at the tail, as many as the
// record counts.
bool CarsAreWhole(const Train& train)
{
    if (train.headCar == -1)
        return train.carCount == 0;
    if (!gpdCarDB)
        return false;
    int32_t seen = 0;
    int32_t last = -1;
    for (const RailCar* car = gpdCarDB->GetCar(train.headCar); car; car = car->GetNextCar()) {
        if (car->train != train.id || ++seen > gpdCarDB->Count())
            return false;
        last = car->id;
    }
    return seen > 0 && last == train.tailCar && seen == train.carCount &&
           gpdCarDB->GetCar(train.headCar)->previousCar == -1;
}

} // namespace

int32_t TrainDB::Save(int32_t slot)
{
    std::vector<Train*> trains;
    for (int32_t id = 1; id < Capacity(); ++id)
        if (Train* train = GetTrain(id))
            trains.push_back(train);
    {
        std::vector<ZeroWords> zeroed;
        zeroed.reserve(trains.size());
        for (Train* train : trains)
            zeroed.emplace_back(*train);
        if (WriteStreamTag(slot, kTagStart) != 4 || flexarray::Save(slot, 0) < 0)
            return -1;
    }
    if (WriteStreamTag(slot, kTagStops) != 4)
        return -1;
    for (const Train* train : trains) {
        const STrainStop* stops = train->schedule.GetStops();
        // The stops held, whatever the count says.
        const int32_t held = std::min(+train->schedule.stopCount, ScheduleStore::Count(train->schedule.stopsWord));
        const int32_t bytes = stops && held > 0 ? held * int32_t(sizeof(STrainStop)) : 0;
        if (WriteStreamTag(slot, kTagTrainStart) != 4 || (bytes && WriteStream(slot, stops, bytes) != bytes) ||
            WriteStreamTag(slot, kTagTrainEnd) != 4)
            return -1;
    }
    return WriteStreamTag(slot, kTagEnd) == 4 ? int32_t(trains.size()) : -1;
}

void TrainDB::DropRecords()
{
    const bool keep = mKeepCars;
    mKeepCars = true;
    flexarray::ClearAll();
    pendingChanges.clear();
    mKeepCars = keep;
}

int32_t TrainDB::Load(int32_t slot)
{
    // The cars were read before the trains: they stay, also through the collection's own clearing.
    DropRecords();
    ExactStreamReads in{slot};
    bool ok = in.Tag();
    mKeepCars = true;
    const int32_t form = ok ? flexarray::Load(slot, 0) : -1;
    mKeepCars = false;
    ok = ok && form >= 0 && in.Tag();
    in.total += std::max(form, 0);
    // The stop words read are addresses of another run: none is ours.
    for (int32_t id = 1; id < Capacity(); ++id) {
        if (Train* train = GetTrain(id)) {
            train->schedule.stopsWord = 0;
            train->moneyEffectWord = 0;
            train->pendingChangeWord = 0;
        }
    }
    std::vector<STrainStop> stops;
    for (int32_t id = 1; ok && id < Capacity(); ++id) {
        Train* train = GetTrain(id);
        if (!train)
            continue;
        const int32_t count = train->schedule.stopCount;
        const int32_t current = train->schedule.currentStop;
        ok = in.Tag() && count >= 0 && count <= kMaxStops &&
             int64_t(count) * int64_t(sizeof(STrainStop)) <= GetStreamBytesLeft(slot) &&
             (count == 0 ? current == -1 : current >= 0 && current < count) && NameIsClosed(*train) &&
             train->id == id && CarsAreWhole(*train);
        if (!ok)
            break;
        stops.resize(size_t(count));
        ok = in.Read(stops.data(), int64_t(count) * int64_t(sizeof(STrainStop))) && in.Tag();
        if (ok)
            train->schedule.SetStops(stops.data(), count);
    }
    ok = ok && in.Tag();
    if (!ok) {
        LogLine("Trains: damaged block refused");
        // The records go without their cars: a damaged train may name cars that are not its own.
        DropRecords();
        return -1;
    }
    for (int32_t id = 1; id < Capacity(); ++id)
        if (Train* train = GetTrain(id); train && train->standing)
            train->ApplyStandingLook(true);
    return int32_t(in.total);
}
