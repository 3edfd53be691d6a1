// The trains: a new train's fields, the queries across the system, the collection and its tints.
#include "Rail/TrainDB.h"

#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Scene/Ground.h"
#include "Rail/CarDB.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Implements the trains' read-only queries and the collection that creates, removes and tints
// them. A train holds ids, not pointers: its cars hang from headCar by nextCar links in gpdCarDB,
// and its stops sit behind a handle in its schedule, so the queries look things up afresh and give
// null, zero or a default when a collection is absent. Removal runs through RemoveTrain, which
// gives up the cars, stop array and pending change before the record that leads to them. The
// collection's loops run over ids from 1 to below Capacity() and pass over unused ones.
TrainDB* gpdTrainDB = nullptr;

namespace {

constexpr int32_t kInitialState = 15;
constexpr int32_t kInitialRunMode = 2;

// Each car of the train's chain from the head, at most as many as the collection holds.
template <class Step>
void ForEachCar(const Train& train, Step step)
{
    if (!gpdCarDB)
        return;
    // The count bounds the walk, so it ends even if the nextCar links were to form a loop. A step
    // that returns false ends it sooner.
    int32_t left = gpdCarDB->Count();
    for (RailCar* car = gpdCarDB->GetCar(train.headCar); car && left-- > 0; car = car->GetNextCar())
        if (!step(*car))
            return;
}

int32_t KindOf(const RailCar& car)
{
    const EngineType* type = car.GetEngineType();
    return type ? type->kind : -1;
}

} // namespace

// ---- Queries.

RailCar* Train::GetHeadCar() const
{
    return gpdCarDB ? gpdCarDB->GetCar(headCar) : nullptr;
}

Company* Train::GetCompany() const
{
    return gpdCompanyDB ? gpdCompanyDB->GetCompany(ownerCompany) : nullptr;
}

const LocomotiveType* Train::GetLocomotiveType() const
{
    const int32_t typeId = GetLocomotiveTypeId();
    // Type id 0 means there is no locomotive type, so it is never looked up.
    return typeId && gptLocomotiveTypeDB ? gptLocomotiveTypeDB->GetType(typeId) : nullptr;
}

int32_t Train::GetLocomotiveTypeId() const
{
    const RailCar* car = GetHeadCar();
    const EngineType* type = car ? car->GetEngineType() : nullptr;
    return type ? type->locomotiveTypeId : 0;
}

int32_t Train::GetPowerKind() const
{
    const LocomotiveType* type = GetLocomotiveType();
    return type ? type->powerKind : 0;
}

int32_t Train::CountCars() const
{
    int32_t count = 0;
    // Walks the chain instead of reading carCount, because carCount also includes the locomotives
    // and tenders that AppendCar linked.
    ForEachCar(*this, [&count](RailCar& car) {
        const int32_t kind = KindOf(car);
        count += kind != kEngineKindLocomotive && kind != kEngineKindTender ? 1 : 0;
        return true;
    });
    return count;
}

RailCar* Train::GetNthCar(int32_t n) const
{
    RailCar* found = nullptr;
    int32_t seen = 0;
    ForEachCar(*this, [&](RailCar& car) {
        const int32_t kind = KindOf(car);
        // The kind tests come first, so seen advances only for cars that count. With a locomotive,
        // a tender and cars A and B, n = 2 gives B; n = 0 matches nothing, as seen is already 1 at
        // its first test.
        if (kind != kEngineKindLocomotive && kind != kEngineKindTender && ++seen == n)
            found = &car;
        return found == nullptr;
    });
    return found;
}

float Train::GetLength() const
{
    float length = 0.0f;
    ForEachCar(*this, [&length](RailCar& car) {
        length += car.GetLength();
        return true;
    });
    return length;
}

void Train::AppendCar(RailCar& car)
{
    car.train = id;
    car.nextCar = -1;
    // tailCar is read only when there is a head: AddTrain sets headCar to -1 but leaves tailCar at
    // zero, which does not mean "none".
    RailCar* tail = headCar == -1 || !gpdCarDB ? nullptr : gpdCarDB->GetCar(tailCar);
    car.previousCar = tail ? tail->id : -1;
    if (tail)
        tail->nextCar = car.id;
    else
        headCar = car.id;
    tailCar = car.id;
    ++carCount;
}

void Train::GetHeadCarEndPoint(float& x, float& y) const
{
    if (const RailCar* car = GetHeadCar()) {
        car->GetEndPoint(x, y);
        return;
    }
    // Without a head car both coordinates are set to 10, so the caller's variables are always
    // written.
    x = y = 10.0f;
}

int32_t Train::GetHeadCellCode() const
{
    const RailCar* car = GetHeadCar();
    return car && gptGameMap ? gptGameMap->GetTerritoryIdAt(car->x, car->y) : 0;
}

int32_t Train::GetTailCellCode() const
{
    const RailCar* car = gpdCarDB && headCar != -1 ? gpdCarDB->GetCar(tailCar) : nullptr;
    return car && gptGameMap ? gptGameMap->GetTerritoryIdAt(car->x, car->y) : 0;
}

EconomyZone* Train::GetHeadCarZone() const
{
    const RailCar* car = GetHeadCar();
    if (!car || !gptGameMap)
        return nullptr;
    // Zone lookup takes whole cells four map units wide, so x = 10 becomes 2.5 before it is made
    // whole.
    return gptGameMap->GetEconomyZone(Ground::TruncateToInt(car->x / 4.0f), Ground::TruncateToInt(car->y / 4.0f));
}

float Train::GetYearRevenue(int32_t n) const
{
    return n >= 0 && n < kYears ? revenue[n] : 0.0f;
}

float Train::GetYearOperatingCost(int32_t n) const
{
    return n >= 0 && n < kYears ? operatingCost[n] : 0.0f;
}

float Train::GetYearUpkeepCost(int32_t n) const
{
    return n >= 0 && n < kYears ? upkeep[n] : 0.0f;
}

float Train::GetYearProfit(int32_t n) const
{
    // The costs are added, not subtracted, so they must be held as negative amounts for this to be
    // a profit: 100 with -30 and -20 gives 50. A year out of range gives 0, as each part does.
    return GetYearRevenue(n) + GetYearOperatingCost(n) + GetYearUpkeepCost(n);
}

int32_t Train::GetNextStationId() const
{
    if (arrivalStation > 0)
        return arrivalStation;
    // The cast is needed because FindNextStation is not const. With its first argument false it
    // only searches, so the schedule stays as it was.
    const Station* next = const_cast<TrainSchedule&>(schedule).FindNextStation(false, false);
    return next ? next->id : 0;
}

// ---- The collection.

TrainDB::TrainDB() : flexarray(1, kRecordSize, 50, 20, 1, 0, 0) {}

TrainDB::~TrainDB()
{
    // The override must run here, while the object is still a TrainDB: it takes the cars and stop
    // arrays with the records.
    ClearAll();
}

int32_t TrainDB::AddTrain(int32_t company)
{
    Train blank;
    // Zeroes every byte, so any field not set below starts at 0. Fields whose "none" is -1
    // therefore have to be set by hand.
    std::memset(static_cast<void*>(&blank), 0, sizeof blank);
    const int32_t id = AddRecord(&blank, kRecordSize, 0, 0);
    Train* train = GetTrain(id);
    if (!train)
        return 0;
    train->schedule.Clear();
    // Must follow Clear, which zeroes ownerTrain. Without it the schedule could not find its train
    // to tell it of changes.
    train->schedule.ownerTrain = id;
    train->id = id;
    train->headCar = -1;
    train->headPiece = train->tailPiece = -1;
    train->ownerCompany = company;
    FormatText(train->name, Train::kNameBytes, GetText(273), std::to_string(id).c_str());
    // Ends the name even if the formatted text fills all 31 bytes.
    train->name[Train::kNameBytes - 1] = 0;
    train->serviceBrakeSpeed = -1.0f;
    train->serviceEntryPiece = train->blockingTrain = -1;
    train->supplyStationAhead = train->serviceStationAhead = train->headingStation = -1;
    train->yearBought = train->locomotiveYear = EconomySession::CurrentYear();
    train->runMode = kInitialRunMode;
    train->condition = train->water = train->fuel = 1.0f;
    train->state = kInitialState;
    train->standing = 1;
    train->nextZoneX = train->nextZoneY = -1;
    train->previousServiceEntry = train->serviceBrakePiece = train->waitPiece = -1;
    return id;
}

void TrainDB::RemoveTrain(int32_t id)
{
    Train* train = GetTrain(id);
    if (!train)
        return;
    // Done while the head car's object still exists, since the camera's target is compared with
    // it. A followed train is let go before its cars are removed.
    if (gptGameSession && gptGameCamera && gpdCarDB) {
        const RailCarObject* head = gpdCarDB->GetObject(train->headCar);
        if (head && gptGameCamera->GetFollowObject() == head)
            gptGameSession->FollowObject(0, nullptr);
    }
    // The cars of the chain go with the train, from the head.
    int32_t left = gpdCarDB ? gpdCarDB->Count() : 0;
    for (int32_t carId = train->headCar; gpdCarDB && carId != -1 && left-- > 0;) {
        const RailCar* car = gpdCarDB->GetCar(carId);
        if (!car)
            break;
        // Read before RemoveCar, after which the car's own link can no longer be relied on.
        const int32_t next = car->nextCar;
        gpdCarDB->RemoveCar(carId);
        carId = next;
    }
    // The handle is in the record, so the stop array has to be freed before the record goes.
    train->schedule.FreeStops();
    // Pending changes are keyed by id; one left behind would be applied to a later train with the
    // same id.
    pendingChanges.erase(id);
    // The qualified call goes straight to the base class. TrainDB's own RemoveRecord would call
    // RemoveTrain again, without end.
    flexarray::RemoveRecord(id);
}

void TrainDB::RemoveRecord(int32_t id)
{
    // A removal through the base interface normally takes the cars too. With mKeepCars set, only
    // the stops, the pending change and the record go.
    if (!mKeepCars) {
        RemoveTrain(id);
        return;
    }
    if (Train* train = GetTrain(id))
        train->schedule.FreeStops();
    pendingChanges.erase(id);
    flexarray::RemoveRecord(id);
}

void TrainDB::ClearAll()
{
    // Each train goes through RemoveTrain, so its cars and stops are released before the base
    // class clears the records.
    for (int32_t id = Capacity() - 1; id >= 1; --id)
        if (IsUsed(id))
            RemoveTrain(id);
    pendingChanges.clear();
    flexarray::ClearAll();
}

void TrainDB::Validate()
{
    for (int32_t id = 1; id < Capacity(); ++id)
        if (Train* train = GetTrain(id))
            train->ValidateHook();
}

void TrainDB::ClearRouteCountdowns()
{
    for (int32_t id = 1; id < Capacity(); ++id)
        if (Train* train = GetTrain(id))
            train->routeCountdown = 0.0f;
}

void TrainDB::RemoveStationFromSchedules(int32_t station)
{
    for (int32_t id = 1; id < Capacity(); ++id)
        if (Train* train = GetTrain(id))
            train->RemoveStationStops(station);
}

void TrainDB::RemoveWaypointFromSchedules(int32_t pieceId)
{
    for (int32_t id = 1; id < Capacity(); ++id)
        if (Train* train = GetTrain(id))
            train->RemoveWaypointStops(pieceId);
}

void TrainDB::TintTrainCars(int32_t trainId, int32_t r, int32_t g, int32_t b)
{
    const Train* train = GetTrain(trainId);
    if (!train)
        return;
    ForEachCar(*train, [=](RailCar& car) {
        // A car without a model is passed over, and the walk goes on to the next.
        if (RailVehicleModel* object = car.GetModel())
            object->SetColor(r, g, b, 1);
        return true;
    });
}

void TrainDB::TintCompanyTrains(int32_t company)
{
    for (int32_t id = 1; id < Capacity(); ++id)
        if (const Train* train = GetTrain(id); train && train->ownerCompany == company)
            TintTrainCars(id, 0, 255, 0);
}

void TrainDB::ClearTrainTints()
{
    for (int32_t id = 1; id < Capacity(); ++id)
        if (GetTrain(id))
            TintTrainCars(id, 0, 0, 0);
}

void TrainDB::RefreshStandingLooks()
{
    for (int32_t id = 1; id < Capacity(); ++id)
        if (Train* train = GetTrain(id); train && train->standing)
            train->ApplyStandingLook(true);
}
