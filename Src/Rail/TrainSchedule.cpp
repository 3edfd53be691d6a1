// The schedules: the stop store, inserting and removing stops, the current stop, the next station,
// routability, and keeping the stations and the trains in step when the stops change.
#include "Rail/TrainSchedule.h"

#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/MathHelpers.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrackPiece.h"
#include "Rail/TrainDB.h"
#include "World/EconomyZone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps each train's list of stops and the train's own state in step with it. A schedule holds
// only a numeric handle; the stops live in a store in this file, and an insertion or removal
// copies them out, edits the copy and stores it under a handle again, so stop pointers taken
// earlier must not be used afterwards. Changing the current stop moves the train's expected
// arrival between stations, then has the train work out its next zone, travel times and route.
// Changes to cargo settings sent by a peer wait in TrainDB until ApplyPendingStopChange puts them
// into the stops.
constexpr int32_t kStateNoStops = 8;
constexpr int32_t kStateOneStop = 9;
constexpr int32_t kStateRunning = 0;
constexpr float kTravelMinutesScale = 483840.0f;

// Handle h is entry h - 1, which leaves 0 free to mean "no stops". Entries are emptied but never
// erased, so the other handles keep their meaning.
std::vector<std::vector<STrainStop>> gStore;
std::vector<uint32_t> gFreeHandles;

Station* StationOf(const STrainStop& stop)
{
    // Waypoints have no station, so callers get null for them as well as for a station that cannot
    // be found.
    if (stop.IsWaypoint() || !gpdStationDB)
        return nullptr;
    return gpdStationDB->GetStation(stop.station);
}

bool IsTrainStationStop(const STrainStop& stop)
{
    const Station* station = StationOf(stop);
    return station && station->IsTrainStation();
}

// The stop's target piece for route checks: the waypoint's piece, the station's platform.
int32_t TargetPiece(const STrainStop& stop)
{
    if (stop.IsWaypoint())
        return stop.piece;
    const Station* station = StationOf(stop);
    return station ? station->platformPiece : -1;
}

// The stop's cargo settings select special cargo kind j (0 passengers, 1 mail, 2 troops).
bool SelectsSpecial(const STrainStop& stop, int32_t kind)
{
    auto selects = [kind](int32_t selector) {
        // The two category selectors match all three kinds. Any other value is taken as a cargo
        // type id, and an id with no type selects nothing.
        if (selector == kCargoCategoryAll || selector == kCargoCategorySpecial)
            return true;
        const CargoType* cargo = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(selector) : nullptr;
        if (!cargo)
            return false;
        return kind == 0 ? cargo->passenger != 0 : kind == 1 ? cargo->mail != 0 : cargo->troop != 0;
    };
    if (stop.flags & STrainStop::kFlagListMode) {
        // Bounded by the array size as well as listCount, so a count that is too large cannot read
        // past cargoList.
        for (int32_t n = 0; n < stop.listCount && n < STrainStop::kListEntries; ++n)
            if (selects(stop.cargoList[n]))
                return true;
        return false;
    }
    return selects(stop.singleCargo);
}

} // namespace

// ---- The store.

uint32_t ScheduleStore::Allocate(const STrainStop* stops, int32_t count)
{
    if (count <= 0)
        return 0;
    uint32_t handle = 0;
    // The handle freed last is reused first; the store grows only when none is free.
    if (!gFreeHandles.empty()) {
        handle = gFreeHandles.back();
        gFreeHandles.pop_back();
    } else {
        gStore.emplace_back();
        handle = uint32_t(gStore.size());
    }
    std::vector<STrainStop>& array = gStore[handle - 1];
    if (stops)
        array.assign(stops, stops + count);
    else
        array.assign(size_t(count), STrainStop{});
    return handle;
}

void ScheduleStore::Free(uint32_t handle)
{
    if (handle == 0 || handle > gStore.size())
        return;
    // The emptied entry makes Get return null for this handle. Callers replace or zero their
    // handle straight afterwards: one freed twice would be listed twice and handed to two
    // schedules.
    gStore[handle - 1].clear();
    gStore[handle - 1].shrink_to_fit();
    gFreeHandles.push_back(handle);
}

STrainStop* ScheduleStore::Get(uint32_t handle)
{
    if (handle == 0 || handle > gStore.size() || gStore[handle - 1].empty())
        return nullptr;
    return gStore[handle - 1].data();
}

int32_t ScheduleStore::Count(uint32_t handle)
{
    return handle == 0 || handle > gStore.size() ? 0 : int32_t(gStore[handle - 1].size());
}

// ---- Stops.

void STrainStop::TakeCargoSettings(const STrainStop& from)
{
    listCount = from.listCount;
    std::memcpy(cargoList, from.cargoList, sizeof cargoList);
    listLeastCars = from.listLeastCars;
    singleLeastCars = from.singleLeastCars;
    singleMostCars = from.singleMostCars;
    singleCargo = from.singleCargo;
    // Only the bits in kCargoFlags come from the other stop; the rest stay this stop's own. With a
    // mask of 0x0C, own flags 0x31 and source flags 0x0E give 0x3D. The stop's place, meaning its
    // station, piece and offset, is not touched either.
    flags = uint8_t((flags & ~kCargoFlags) | (from.flags & kCargoFlags));
}

// ---- The schedule.

void TrainSchedule::Clear()
{
    // Forgets the handle without freeing it, so a schedule that has stops must go through
    // FreeStops instead.
    stopsWord = 0;
    stopCount = 0;
    currentStop = -1;
    copyFlag = 0;
    ownerTrain = 0;
    std::memset(reserved, 0, sizeof reserved);
    reserved36 = 0;
}

void TrainSchedule::FreeStops()
{
    ScheduleStore::Free(stopsWord);
    // Clear zeroes the owner, yet the schedule still belongs to its train, so the id is kept and
    // put back.
    const int32_t owner = ownerTrain;
    Clear();
    ownerTrain = owner;
}

void TrainSchedule::CopyFrom(const TrainSchedule& other)
{
    // Frees this schedule's array before the copy overwrites its handle. The other schedule must
    // not be this one, as its stops are read afterwards.
    ScheduleStore::Free(stopsWord);
    std::memcpy(static_cast<void*>(this), &other, sizeof *this);
    // Replaces the handle that was just copied, so the two schedules do not share an array.
    // ownerTrain is copied too, so the copy acts for the same train until its owner is changed.
    stopsWord = ScheduleStore::Allocate(other.GetStops(), other.stopCount);
}

void TrainSchedule::SetStops(const STrainStop* stops, int32_t count)
{
    // The old array is freed first, so stops must not point into it; InsertStop and RemoveStop
    // pass a separate vector. currentStop is left for the caller to correct.
    ScheduleStore::Free(stopsWord);
    stopsWord = count > 0 ? ScheduleStore::Allocate(stops, count) : 0;
    stopCount = stopsWord ? count : 0;
}

STrainStop* TrainSchedule::GetStops() const
{
    return ScheduleStore::Get(stopsWord);
}

STrainStop* TrainSchedule::GetStop(int32_t n) const
{
    STrainStop* stops = GetStops();
    // Checked against the store as well as stopCount, so a record whose count disagrees with its
    // array still cannot reach past the end.
    return stops && n >= 0 && n < stopCount && n < ScheduleStore::Count(stopsWord) ? stops + n : nullptr;
}

STrainStop* TrainSchedule::GetCurrentStop() const
{
    return currentStop < 0 ? nullptr : GetStop(currentStop);
}

STrainStop* TrainSchedule::GetPreviousStop() const
{
    if (currentStop < 0)
        return nullptr;
    // The schedule is a loop: with four stops, the one before stop 0 is stop 3. A single stop is
    // its own predecessor.
    return GetStop(currentStop == 0 ? stopCount - 1 : currentStop - 1);
}

int32_t TrainSchedule::CountStationStops() const
{
    int32_t count = 0;
    for (int32_t n = 0; n < stopCount; ++n)
        if (const STrainStop* stop = GetStop(n); stop && !stop->IsWaypoint())
            ++count;
    return count;
}

Train* TrainSchedule::GetOwner() const
{
    return ownerTrain && gpdTrainDB ? gpdTrainDB->GetTrain(ownerTrain) : nullptr;
}

void TrainSchedule::InsertStop(int32_t n, const STrainStop& stop)
{
    STrainStop added = stop;
    // With copyFlag set, the new stop takes its cargo settings from the last stop, wherever it is
    // being inserted.
    if (copyFlag && stopCount > 0)
        if (const STrainStop* last = GetStop(stopCount - 1))
            added.TakeCargoSettings(*last);
    // An index out of range means the front, not the end. With three stops, 3 appends but 4
    // inserts at 0.
    if (n < 0 || n > stopCount)
        n = 0;
    std::vector<STrainStop> stops;
    if (const STrainStop* old = GetStops())
        stops.assign(old, old + std::min(+stopCount, ScheduleStore::Count(stopsWord)));
    n = std::min(n, int32_t(stops.size()));
    stops.insert(stops.begin() + n, added);
    const bool hadStops = stopCount > 0;
    SetStops(stops.data(), int32_t(stops.size()));
    if (hadStops) {
        // Keeps the same stop current after the shift. With stop 2 current, inserting at 1 makes
        // it 3, while inserting at 3 leaves it at 2.
        if (currentStop >= n)
            ++currentStop;
    } else {
        // Set to -1 so that SetCurrentStop sees a change; if it were already 0, the call would
        // return before telling the station to expect the train.
        currentStop = -1;
        SetCurrentStop(0, false);
    }
    if (Train* train = GetOwner())
        train->OnStopsChanged();
    RefreshTrainWindow();
}

void TrainSchedule::RemoveStop(int32_t n)
{
    if (n < 0 || n >= stopCount)
        return;
    // Noted now, because the steps below change currentStop, and the train is rerouted only if its
    // current stop was removed.
    const bool wasCurrent = n == currentStop;
    // Kept as the trains have always done it: only a current stop beyond index 1 hands on first.
    if (wasCurrent && currentStop > 1)
        SetCurrentStop((currentStop + 1) % stopCount, true);
    // Follows the shift that the erase will cause. With four stops and stop 2 removed while
    // current, the hand-on makes it 3 and this makes it 2, where the old stop 3 ends up. Removing
    // current stop 1 makes stop 0 current; removing current stop 0 keeps index 0, now the
    // following stop.
    if (currentStop >= n) {
        --currentStop;
        if (currentStop < 0 && stopCount > 1)
            currentStop = 0;
    }
    std::vector<STrainStop> stops(GetStops(), GetStops() + std::min(+stopCount, ScheduleStore::Count(stopsWord)));
    if (n >= int32_t(stops.size()))
        return;
    stops.erase(stops.begin() + n);
    SetStops(stops.data(), int32_t(stops.size()));
    if (stopCount == 0)
        currentStop = -1;
    RefreshTrainWindow();
    if (Train* train = GetOwner()) {
        train->OnStopsChanged();
        if (wasCurrent)
            train->Reroute();
    }
}

void TrainSchedule::SetCurrentStop(int32_t n, bool leaveAtOnce)
{
    if (n >= stopCount)
        n = 0;
    // No change means no messages: the expected trains, the route and the window are left alone.
    if (n == currentStop)
        return;
    // Both stops are read before currentStop changes, as the old one is found through it.
    const STrainStop* old = GetCurrentStop();
    const STrainStop* next = GetStop(n);
    // Station 0 stands for no station here, used when the stop is a waypoint or does not exist.
    const int32_t from = old && !old->IsWaypoint() ? old->station : 0;
    const int32_t to = next && !next->IsWaypoint() ? next->station : 0;
    if (gpdStationDB)
        gpdStationDB->MoveExpectedTrain(from, to);
    currentStop = n;
    if (Train* train = GetOwner()) {
        if (leaveAtOnce)
            train->leaveAtOnce = 1;
        train->OnStopsChanged();
        train->Reroute();
    }
    RefreshTrainWindow();
}

// With act false, or without an owner, this only searches. With act true it may also set the
// train's state and move the schedule on, returning null when it does.
Station* TrainSchedule::FindNextStation(bool act, bool afterCurrent)
{
    Station* found = nullptr;
    if (stopCount > 0) {
        int32_t index = currentStop < 0 ? 0 : currentStop;
        if (afterCurrent)
            index = (index + 1) % stopCount;
        // The limit ends the search when no stop is a train station; stopCount looks already cover
        // the whole loop.
        for (int32_t looked = 0; looked < stopCount + 2 && !found; ++looked) {
            const STrainStop* stop = GetStop(index);
            if (stop && IsTrainStationStop(*stop))
                found = StationOf(*stop);
            index = (index + 1) % stopCount;
        }
    }
    Train* train = act ? GetOwner() : nullptr;
    if (!train)
        return found;
    // The station is worth heading for only if it lies in another zone than the head car and is
    // not where the train last arrived.
    if (found && found->GetEconomyZone() != train->GetHeadCarZone() && int32_t(found->id) != train->arrivalStation)
        return found;
    // Otherwise the state follows the number of stops (none 8, one 9, more 0) and the next stop
    // becomes current. With a single stop, (0 + 1) % 1 is 0 again, so nothing moves.
    train->SetState(stopCount == 0 ? kStateNoStops : stopCount == 1 ? kStateOneStop : kStateRunning, 0.0f);
    if (stopCount > 0)
        SetCurrentStop((currentStop + 1) % stopCount, false);
    return nullptr;
}

bool TrainSchedule::IsRoutable(Train* train, int32_t finalPiece, bool electricOnly, bool neverElectric,
                               int32_t company) const
{
    if (!gpdTrackLineDB)
        return false;
    // A null filter passes no company to the route search. Company 0 asks for that, a used
    // positive id picks that company, and any other value falls back on the train's owner if there
    // is a train.
    const Company* filter = nullptr;
    if (company > 0 && gpdCompanyDB && gpdCompanyDB->IsUsed(company))
        filter = gpdCompanyDB->GetCompany(company);
    else if (company != 0 && train)
        filter = train->GetCompany();
    bool electric = (train && train->HasElectricLocomotive()) || electricOnly;
    // Applied last, so neverElectric overrides both the locomotive and electricOnly.
    if (neverElectric)
        electric = false;
    std::vector<int32_t> stations;
    for (int32_t n = 0; n < stopCount; ++n) {
        const STrainStop* stop = GetStop(n);
        // The last stop pairs with the first: three stops check 0 to 1, 1 to 2 and 2 to 0.
        const STrainStop* next = GetStop((n + 1) % stopCount);
        if (!stop || !next)
            return false;
        if (!stop->IsWaypoint()) {
            if (!StationOf(*stop))
                return false;
            // Each train station is listed once, however often the schedule visits it, for the
            // count at the end.
            if (IsTrainStationStop(*stop) && std::find(stations.begin(), stations.end(), stop->station) == stations.end())
                stations.push_back(stop->station);
        }
        const int32_t from = TargetPiece(*stop);
        const int32_t to = TargetPiece(*next);
        if (!gpdTrackDB || !gpdTrackDB->GetPiece(from) || !gpdTrackDB->GetPiece(to))
            return false;
        RouteCost cost = kNoRoute;
        // Two stops on the same piece need no route; for other legs, -1 means none was found.
        if (from != to && gpdTrackLineDB->FindNextPieceToward(from, to, cost, electric, filter, nullptr, false) == -1)
            return false;
    }
    if (finalPiece != -1 && stopCount > 0) {
        RouteCost cost = kNoRoute;
        // GetStop(0) cannot be null here, as the loop above returned if any stop was missing.
        const int32_t from = TargetPiece(*GetStop(0));
        if (from != finalPiece && gpdTrackLineDB->FindNextPieceToward(from, finalPiece, cost, electric, filter, nullptr, false) == -1)
            return false;
    }
    // Needs two different train stations. A loop from A through a waypoint back to A fails even
    // when every leg has track, and so does an empty schedule.
    return stations.size() >= 2;
}

int32_t TrainSchedule::GetPreviousTargetPiece() const
{
    const STrainStop* stop = GetPreviousStop();
    return stop ? TargetPiece(*stop) : -1;
}

// Stand-in: the train detail window and the route editor are refreshed by their own panels.
void TrainSchedule::RefreshTrainWindow()
{
    if (Train* train = GetOwner())
        train->RefreshDetailWindow();
}

// ---- The train's side.

int32_t Train::GetCurrentTargetPiece(float* offsetOut, bool preferService) const
{
    const STrainStop* stop = schedule.GetCurrentStop();
    if (!stop)
        return -1;
    if (stop->IsWaypoint()) {
        // Returns before the offset is written, so a caller that passes offsetOut should give it a
        // value first. The station case below writes the offset even when it returns the service
        // piece.
        if (preferService && serviceEntryPiece != -1)
            return serviceEntryPiece;
        if (offsetOut)
            *offsetOut = stop->offset;
        return stop->piece;
    }
    // If the station is no longer in use, the service entry piece is the answer whatever
    // preferService says; it is -1 when there is none.
    if (!gpdStationDB || !gpdStationDB->IsUsed(stop->station))
        return serviceEntryPiece;
    const Station* station = gpdStationDB->GetStation(stop->station);
    if (!station)
        return -1;
    if (offsetOut)
        *offsetOut = stop->offset;
    return preferService && serviceEntryPiece != -1 ? serviceEntryPiece : station->platformPiece;
}

int32_t Train::GetPreviousTargetPiece() const
{
    return schedule.GetPreviousTargetPiece();
}

void Train::GetCurrentStopName(char* text, int32_t size) const
{
    if (size <= 0)
        return;
    std::string name;
    const STrainStop* stop = schedule.GetCurrentStop();
    if (!stop) {
        name = GetText(274);
    } else if (stop->IsWaypoint()) {
        const TrackPiece* piece = gpdTrackDB ? gpdTrackDB->GetPiece(stop->piece) : nullptr;
        const std::string x = std::to_string(piece ? int32_t(piece->GetCenterX()) : 0);
        const std::string y = std::to_string(piece ? int32_t(piece->GetCenterY()) : 0);
        char formatted[256];
        FormatText(formatted, int32_t(sizeof formatted), GetText(275), x.c_str(), y.c_str());
        name = formatted;
    } else if (const Station* station = StationOf(*stop)) {
        name = station->name;
    }
    // Cuts the name to fit and always ends it. The "%s" keeps a percent sign in a station's name
    // from being read as a format.
    std::snprintf(text, size_t(size), "%s", name.c_str());
}

void Train::OnStopsChanged()
{
    // Must search without acting: SetCurrentStop calls this method, and an acting search could
    // call SetCurrentStop again.
    const Station* next = schedule.FindNextStation(false, false);
    const int32_t zx = next ? next->GetZoneX() : -1;
    const int32_t zy = next ? next->GetZoneY() : -1;
    if (zx != nextZoneX || zy != nextZoneY) {
        // Stand-in: the cars revalue their loads for the new zone with the trains' revenue.
    }
    nextZoneX = zx;
    nextZoneY = zy;
    SeedTravelTimes();
}

void Train::SeedTravelTimes()
{
    const int32_t count = schedule.stopCount;
    int32_t first = -1;
    for (int32_t n = 0; n < count && first < 0; ++n)
        if (const STrainStop* stop = schedule.GetStop(n); stop && IsTrainStationStop(*stop))
            first = n;
    if (first < 0)
        return;
    // Round once from the first train station and on to it again, so the last pairs with the first.
    const STrainStop* a = schedule.GetStop(first);
    // For A, a waypoint and B, step 1 skips the waypoint, step 2 pairs A with B and step 3 pairs B
    // with A.
    for (int32_t step = 1; step <= count; ++step) {
        const STrainStop* b = schedule.GetStop((first + step) % count);
        if (!b || !IsTrainStationStop(*b))
            continue;
        if (b->station != a->station) {
            Station* from = StationOf(*a);
            const Station* to = StationOf(*b);
            // At least 1, so stations at the same grid place still get a distance.
            const int32_t d = std::max(1, GetGridDistance(int32_t(from->GetTrackX()), int32_t(from->GetTrackY()),
                                                          int32_t(to->GetTrackX()), int32_t(to->GetTrackY())));
            // The departure stop's cargo settings decide which kinds get a time. For d = 10 it is
            // (0.4 + 0.4) * 483840 = 387072.
            for (int32_t kind = 0; kind < 3; ++kind)
                if (SelectsSpecial(*a, kind))
                    from->UpdateMinTravelTime(b->station, kind, (0.04f * float(d) + 0.4f) * kTravelMinutesScale);
        }
        // Moves on even when both stops are at the same station, so the later stop's cargo
        // settings count for the next leg.
        a = b;
    }
}

void Train::SetPendingStopChange(const PendingStopChange& change)
{
    // There is one entry per train, so a second change before the next step replaces the first.
    // The unary plus passes a plain copy of id, as a reference cannot safely bind to a packed
    // field.
    if (gpdTrainDB)
        gpdTrainDB->pendingChanges[+id] = change;
}

void Train::ApplyPendingStopChange()
{
    if (!gpdTrainDB)
        return;
    const auto found = gpdTrainDB->pendingChanges.find(+id);
    if (found == gpdTrainDB->pendingChanges.end())
        return;
    // Copied out because erasing the entry destroys it; erasing it also makes the change apply
    // only once.
    const PendingStopChange change = found->second;
    gpdTrainDB->pendingChanges.erase(found);
    if (change.everyStop) {
        for (int32_t n = 0; n < schedule.stopCount; ++n)
            schedule.GetStop(n)->TakeCargoSettings(change.settings);
    } else if (STrainStop* stop = schedule.GetStop(change.stopIndex)) {
        // A peer's index past the last stop names nothing and is dropped.
        stop->TakeCargoSettings(change.settings);
    }
}

void Train::RemoveStationStops(int32_t station)
{
    bool removed = false;
    // Goes backwards because RemoveStop shifts the later stops down; going forwards would skip the
    // second of two neighbouring matches.
    for (int32_t n = schedule.stopCount - 1; n >= 0; --n) {
        const STrainStop* stop = schedule.GetStop(n);
        if (stop && !stop->IsWaypoint() && stop->station == station) {
            schedule.RemoveStop(n);
            removed = true;
        }
    }
    // Only a schedule emptied by this call stops the train: the cached speed and grade are dropped
    // and the state becomes 8. A schedule that was already empty is left as it was.
    if (schedule.stopCount == 0 && removed) {
        cachedTargetSpeed = 0.0f;
        cachedGrade = 0.0f;
        ApplyStandingLook(false);
        SetState(kStateNoStops, 0.0f);
    } else if (removed) {
        Reroute();
    }
}

void Train::RemoveWaypointStops(int32_t piece)
{
    bool removed = false;
    // Backwards for the same reason as in RemoveStationStops. Station stops are passed over,
    // whatever their piece field holds.
    for (int32_t n = schedule.stopCount - 1; n >= 0; --n) {
        const STrainStop* stop = schedule.GetStop(n);
        if (stop && stop->IsWaypoint() && stop->piece == piece) {
            schedule.RemoveStop(n);
            removed = true;
        }
    }
    if (!removed)
        return;
    // With stops left, the train only needs a new route; the lines below are for a schedule that
    // has just lost its last stop.
    if (schedule.stopCount > 0) {
        Reroute();
        return;
    }
    cachedTargetSpeed = 0.0f;
    cachedGrade = 0.0f;
    ApplyStandingLook(false);
    SetState(kStateNoStops, 0.0f);
}
