// The micro loads: passengers, mail and troops on their way, waiting in the chains of the
// buildings that hold them, with their value, life, rail connection and earned shares.
#include "Economy/MicroLoadDB.h"

#include "Economy/Building.h"
#include "Economy/BuildingDB.h"
#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/Random.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <vector>

// Keeps small loads of passengers, mail and troops as records, from their creation at a source
// building until they expire or are removed. A waiting load is linked by id into the chain of its
// holder building, and while its rail-connected flag is set its 0.2 units count in the cargo level
// of the holder's economy zone. Moving, boarding and single removal all pass through Detach, which
// takes back the chain link and the zone level together. Chain, flag and zone level therefore have
// to change in step.
MicroLoadDB* gpdMicroLoadDB = nullptr;

namespace {

// Stands for "no known way": 999 x 336 x 1,440, so a year counts 336 days here. Any real travel
// time compares as shorter.
constexpr float kNeverMinutes = 483356160.0f; // 999 years
constexpr int32_t kMailSlot = 1;
constexpr int32_t kPassengerSlot = 0;
constexpr int32_t kMailLifeAddOnKind = 3;

// The add-on kind chance by occasion (boarding at the source, changing trains, arriving).
constexpr float kAddOnVisitChance[kStationAddOnKinds][3] = {
    {0.3f, 0.3f, 0.3f}, {0.1f, 0.4f, 0.3f}, {0.4f, 0.2f, 0.3f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
};

Building* BuildingOf(int32_t id)
{
    return id && gpdBuildingDB ? gpdBuildingDB->GetBuilding(id) : nullptr;
}

// Any slot other than 0 and 1 falls through to troops, so callers check the range themselves where
// it matters.
CargoType* SpecialCargo(int32_t slot)
{
    if (!gpdCargoTypeDB)
        return nullptr;
    const int32_t id = slot == 0 ? gpdCargoTypeDB->GetPassengerId()
                       : slot == 1 ? gpdCargoTypeDB->GetMailId()
                                   : gpdCargoTypeDB->GetTroopId();
    return id > 0 ? gpdCargoTypeDB->GetType(id) : nullptr;
}

int32_t SpecialCargoId(int32_t slot)
{
    const CargoType* cargo = SpecialCargo(slot);
    return cargo ? cargo->id : -1;
}

void AdjustZoneLevel(int32_t holder, int32_t slot, float amount)
{
    const Building* building = BuildingOf(holder);
    EconomyZone* zone = building ? building->GetEconomyZone() : nullptr;
    const int32_t cargo = SpecialCargoId(slot);
    if (zone && cargo >= 0)
        zone->AdjustCargoLevel(cargo, amount);
}

bool IsBuiltStation(const Station* station)
{
    const Building* building = station ? station->GetBuilding() : nullptr;
    return building && building->IsBuilt();
}

// The known minimum minutes from the station to another for the slot.
float KnownMinutes(const Station& from, int32_t to, int32_t slot)
{
    // The row is indexed by station id and may be shorter than the highest id, hence the size
    // check before the lookup.
    const std::vector<StationTravelCell>& row = from.Lists().travel[slot];
    if (to < 0 || to >= int32_t(row.size()) || !row[size_t(to)].known)
        return kNeverMinutes;
    return row[size_t(to)].minutes;
}

int32_t PlatformGridDistance(const Station& a, const Station& b)
{
    const int32_t d = GetGridDistance(TruncateToInt(double(a.GetTrackX())), TruncateToInt(double(a.GetTrackY())),
                                      TruncateToInt(double(b.GetTrackX())), TruncateToInt(double(b.GetTrackY())));
    // At least 1, so that the distance ratio in ScoreLeg cannot divide by zero when two platforms
    // share a tile.
    return std::max(d, 1);
}

} // namespace

// ---- One load.

void MicroLoad::Detach()
{
    if (train != 0) {
        // A train keeps no chain of its loads yet: leaving it is clearing the field.
        next = 0;
    } else if (Building* building = BuildingOf(holder)) {
        // The chain is walked from its head at most once round the collection, so a damaged chain
        // cannot hold the walk.
        const uint32_t after = next;
        // The chain is singly linked, so removing a load that is not the head means finding its
        // predecessor. In 5, 8, 3, removing 8 makes load 5 point to 3.
        if (building->firstMicroLoad == int32_t(id)) {
            building->firstMicroLoad = int32_t(after);
        } else if (gpdMicroLoadDB) {
            int32_t at = building->firstMicroLoad;
            for (int32_t steps = 0; at && steps <= gpdMicroLoadDB->Count(); ++steps) {
                MicroLoad* step = gpdMicroLoadDB->GetLoad(at);
                if (!step)
                    break;
                if (step->next == id) {
                    step->next = after;
                    break;
                }
                at = int32_t(step->next);
            }
        }
        next = 0;
        // The level must be given back while holder is still set, because AdjustZoneLevel finds
        // the zone through it.
        if (IsRailConnected())
            AdjustZoneLevel(holder, slot, -kMicroLoadUnits);
    }
    flags &= uint8_t(~kRailConnected);
    train = 0;
    holder = 0;
}

// Detach comes first since it needs the old holder and next. When the new building does not exist,
// the load stays in no chain, with train and holder both 0.
void MicroLoad::MoveToBuilding(int32_t buildingId)
{
    Detach();
    Building* building = BuildingOf(buildingId);
    if (!building)
        return;
    holder = uint16_t(buildingId);
    next = uint32_t(building->firstMicroLoad);
    building->firstMicroLoad = int32_t(id);
    flags &= uint8_t(~kRailConnected);
    UpdateConnection();
}

void MicroLoad::BoardTrain(int32_t trainId)
{
    Detach();
    // Set after Detach, which clears the field. Aboard, the load no longer counts in a zone level,
    // and UpdateConnection leaves it alone.
    train = uint16_t(trainId);
}

// Tries pairs of a station near the holder and one near the destination until one pair is linked.
// Only a change against the stored flag moves the zone level, so repeated calls do not count a
// load twice.
void MicroLoad::UpdateConnection()
{
    const Building* at = BuildingOf(holder);
    const Building* to = BuildingOf(destination);
    if (train != 0 || !at || !to || !gpdStationDB)
        return;
    const EconomyZone* here = at->GetEconomyZone();
    const EconomyZone* there = to->GetEconomyZone();
    bool connected = false;
    for (int32_t a = 0; here && here->entries && a < here->entryCount && !connected; ++a) {
        const Station* near = gpdStationDB->GetStation(here->entries[a].stationId);
        if (!IsBuiltStation(near))
            continue;
        for (int32_t b = 0; there && there->entries && b < there->entryCount && !connected; ++b) {
            const Station* far = gpdStationDB->GetStation(there->entries[b].stationId);
            // One station serving both ends does not count as a connection; two different built
            // stations are needed.
            connected = far != near && IsBuiltStation(far) && near->IsConnectedToStation(*far);
        }
    }
    if (connected == IsRailConnected())
        return;
    flags = connected ? uint8_t(flags | kRailConnected) : uint8_t(flags & ~kRailConnected);
    AdjustZoneLevel(holder, slot, connected ? kMicroLoadUnits : -kMicroLoadUnits);
}

bool MicroLoad::WeeklyAge(int32_t weekOfMonth)
{
    const int32_t s = slot < 3 ? slot : 0;
    if (train != 0) {
        // Aboard a train a load does not age but wins back one week in week 2, up to its starting
        // life: passengers at 70 weeks go to 71, and stop at 72.
        if (lifeWeeks < kMicroLoadLife[s] && weekOfMonth == 2)
            ++lifeWeeks;
        return false;
    }
    --lifeWeeks;
    // Only weeks 1 and 3 give the week back, so mail at 62 weeks stands at 60 after a month
    // instead of 58.
    if (s == kMailSlot && weekOfMonth % 2 == 1 && gpdStationDB) {
        // Mail near a post office keeps a week more.
        const Building* building = BuildingOf(holder);
        const Station* station = nullptr;
        // In a station building only that station counts; elsewhere the first station listed for
        // the zone with such an add-on is taken.
        if (building && building->IsStationBuilding()) {
            station = building->GetStation();
        } else if (const EconomyZone* zone = building ? building->GetEconomyZone() : nullptr) {
            for (int32_t n = 0; zone->entries && n < zone->entryCount && !station; ++n) {
                const Station* candidate = gpdStationDB->GetStation(zone->entries[n].stationId);
                if (candidate && candidate->GetNearbyBuildingCount(kMailLifeAddOnKind) > 0)
                    station = candidate;
            }
        }
        if (station && station->GetNearbyBuildingCount(kMailLifeAddOnKind) > 0)
            ++lifeWeeks;
    }
    if (lifeWeeks > 0)
        return false;
    // The flag tells OnRemove to book the load as decayed. The record itself is removed later by
    // WeekTick, not here.
    flags |= kExpired;
    return true;
}

// Compares the quickest known time to a built station near the destination from P and from Q. If Q
// is not quicker, the leg earns nothing; otherwise its score is a share, in 255ths, of the load's
// value.
int32_t MicroLoad::ScoreLeg(int32_t stationP, int32_t stationQ, int32_t, float& score, bool commit)
{
    score = 0.0f;
    const Building* to = BuildingOf(destination);
    const EconomyZone* zone = to ? to->GetEconomyZone() : nullptr;
    const Station* p = gpdStationDB ? gpdStationDB->GetStation(stationP) : nullptr;
    const Station* q = gpdStationDB ? gpdStationDB->GetStation(stationQ) : nullptr;
    if (!zone || !zone->entries || zone->entryCount <= 0 || !p || !q || slot > 2)
        return 0;
    float bestHere = kNeverMinutes, bestNext = kNeverMinutes;
    const Station* s = nullptr;
    for (int32_t n = 0; n < zone->entryCount; ++n) {
        const int32_t x = zone->entries[n].stationId;
        const Station* candidate = gpdStationDB->GetStation(x);
        if (!IsBuiltStation(candidate))
            continue;
        bestHere = std::min(bestHere, KnownMinutes(*p, x, slot));
        // Q itself serves the destination, so nothing remains to travel and no other station can
        // beat it.
        if (x == stationQ) {
            bestNext = 0.0f;
            s = candidate;
        } else if (const float minutes = KnownMinutes(*q, x, slot); minutes < bestNext) {
            bestNext = minutes;
            s = candidate;
        }
    }
    // Both times start at kNeverMinutes, so two unknown ways are refused, while a known way from Q
    // beats an unknown one from P.
    if (!(bestNext < bestHere) || !s)
        return 0;
    float progress = 1.0f;
    if (s != q) {
        const float a = float(PlatformGridDistance(*p, *q)), b = float(PlatformGridDistance(*q, *s));
        // The leg's part of the remaining distance: 30 tiles to Q and 10 onwards give 0.75, which
        // for an unearned load is a share of 191.
        progress = a / (a + b);
    }
    // The cap leaves at least a twentieth to be earned, so a late leg of a much-transferred load
    // still scores.
    const float earned = std::min(float(earnedShare) / 255.0f, 0.95f);
    int32_t share = std::max(TruncateToInt(double(progress * (1.0f - earned) * 255.0f)), 1);
    // Keeps the total within the byte. With 250 already earned, a final leg computes 12, and 262
    // is too much, so the share becomes 5. At 255 the leg still gets 1, and the total stays at
    // 255.
    if (share + int32_t(earnedShare) >= 256)
        share = earnedShare == 255 ? 1 : 255 - int32_t(earnedShare);
    score = float(share) / 255.0f * value;
    // Without commit nothing in the load changes, so several legs can be compared before one is
    // booked.
    if (commit) {
        legShare = uint8_t(share);
        earnedShare = uint8_t(std::min(255, int32_t(earnedShare) + share));
    }
    return 1;
}

void MicroLoad::VisitStationAddOns(int32_t stationId, int32_t occasion)
{
    const Station* station = gpdStationDB ? gpdStationDB->GetStation(stationId) : nullptr;
    if (slot != kPassengerSlot || !station || station->GetNearbyBuildingTotal() <= 0 || occasion < 0 || occasion > 2)
        return;
    // Draws 0.01 to 0.99 and subtracts the chances in turn until the result is negative. On
    // occasion 0, 0.35 passes the first 0.3 and lands in kind 1; 0.85 exceeds the sum of 0.8, so
    // no add-on is visited.
    float r = float(GetSyncRandom(1, 99)) * 0.01f;
    int32_t kind = -1;
    for (int32_t k = 0; k < kStationAddOnKinds && kind < 0; ++k) {
        r -= kAddOnVisitChance[k][occasion];
        if (r < 0.0f)
            kind = k;
    }
    if (kind < 0)
        return;
    const std::vector<StationAddOnEntry>& list = station->Lists().addOns[kind];
    Building* winner = nullptr;
    float best = 0.0f;
    for (const StationAddOnEntry& entry : list) {
        Building* addOn = BuildingOf(entry.buildingId);
        if (!addOn || !addOn->IsBuilt())
            continue;
        // The lowest product wins, so near add-ons are favoured without being certain. The 3 keeps
        // a distance of 0 from always winning.
        const float roll = float(GetSyncRandom(1, 1000)) * (entry.distance + 3.0f);
        if (!winner || roll < best) {
            winner = addOn;
            best = roll;
        }
    }
    // The limit makes distant add-ons often fail even when alone: at distance 47 the factor is 50,
    // so only a draw below 100 of 1,000 pays.
    if (winner && best < 5000.0f)
        winner->EarnServiceFee();
}

void MicroLoad::OnRemove()
{
    if (CargoType* cargo = SpecialCargo(slot)) {
        if (IsExpired())
            cargo->RemoveDecayed(kMicroLoadUnits);
        else
            cargo->RemoveConsumed(kMicroLoadUnits);
    }
    Detach();
}

// ---- The collection.

MicroLoadDB::MicroLoadDB() : flexarray(1, kRecordSize, 100, 100, 0, 0, 0) {}

// Returns 0 for an unknown building, a slot outside 0..2 or an id too large for the 16-bit fields.
int32_t MicroLoadDB::CreateLoad(int32_t sourceId, int32_t destinationId, int32_t slot)
{
    const Building* source = BuildingOf(sourceId);
    const Building* destination = BuildingOf(destinationId);
    if (!source || !destination || slot < 0 || slot > 2 || sourceId > 0xFFFF || destinationId > 0xFFFF)
        return 0;
    MicroLoad load = {};
    load.source = uint16_t(sourceId);
    load.destination = uint16_t(destinationId);
    load.slot = uint8_t(slot);
    load.lifeWeeks = kMicroLoadLife[slot];
    const int32_t d = GetGridDistance(TruncateToInt(double(source->GetTileX())), TruncateToInt(double(source->GetTileY())),
                                      TruncateToInt(double(destination->GetTileX())),
                                      TruncateToInt(double(destination->GetTileY())));
    const float rate = gptGameSession ? gptGameSession->block.classValues[slot] : 0.0f;
    // At a rate of 2 and a distance of 50 the base is 1,100: passengers are worth 1,100 and mail
    // 1,430. Without a session the rate is 0 and the base 1,000.
    load.value = (rate * float(d) + 1000.0f) * kMicroLoadValueFactor[slot];
    const int32_t id = flexarray::AddRecord(&load, 0, 0, 0);
    MicroLoad* stored = GetLoad(id);
    if (!stored)
        return 0;
    // The id is known only after the record is added, and it must be set before MoveToBuilding,
    // which links the chain by it.
    stored->id = uint32_t(id);
    stored->MoveToBuilding(sourceId);
    if (CargoType* cargo = SpecialCargo(slot)) {
        cargo->waiting += kMicroLoadUnits;
        cargo->produced += kMicroLoadUnits;
    }
    return id;
}

// Removal through the base interface gets the full bookkeeping too, except during ClearAll, when
// the record just goes.
void MicroLoadDB::RemoveRecord(int32_t id)
{
    if (mClearing)
        flexarray::RemoveRecord(id);
    else
        RemoveLoad(id);
}

void MicroLoadDB::ClearAll()
{
    // Emptying the chain heads is enough, as the links inside the loads go with the records.
    for (int32_t id = 1; id < Capacity(); ++id)
        if (const MicroLoad* load = GetLoad(id))
            if (Building* holder = BuildingOf(load->holder))
                holder->firstMicroLoad = 0;
    mClearing = true;
    flexarray::ClearAll();
    mClearing = false;
}

void MicroLoadDB::RemoveLoad(int32_t id)
{
    // Must run before the record is freed, since it reads the load's chain link, holder and
    // expired flag.
    if (MicroLoad* load = GetLoad(id))
        load->OnRemove();
    // The qualified call matters: the override would call RemoveLoad again without end.
    flexarray::RemoveRecord(id);
}

namespace {

// Collects the ids first, so that callers remove loads only after the scan is over. The test runs
// once per load and may change it.
template <typename Test>
std::vector<int32_t> LoadsWhere(MicroLoadDB& db, Test test)
{
    std::vector<int32_t> ids;
    for (int32_t id = 1; id < db.Capacity(); ++id)
        if (MicroLoad* load = db.GetLoad(id); load && test(*load))
            ids.push_back(id);
    return ids;
}

} // namespace

void MicroLoadDB::RemoveForBuilding(int32_t buildingId)
{
    // Loads aboard a train are caught as well, through their source or destination.
    for (int32_t id : LoadsWhere(*this, [buildingId](const MicroLoad& load) {
             return load.holder == buildingId || load.source == buildingId || load.destination == buildingId;
         }))
        RemoveLoad(id);
}

void MicroLoadDB::RemoveForTrain(int32_t trainId)
{
    // Train 0 means none; without the first test, an id of 0 would remove the loads that wait at
    // buildings.
    for (int32_t id : LoadsWhere(*this, [trainId](const MicroLoad& load) { return trainId && load.train == trainId; }))
        RemoveLoad(id);
}

void MicroLoadDB::WeekTick(int32_t weekOfMonth)
{
    // The test itself does the ageing, so it must run exactly once per load each week.
    for (int32_t id : LoadsWhere(*this, [weekOfMonth](MicroLoad& load) { return load.WeeklyAge(weekOfMonth); }))
        RemoveLoad(id);
}

void MicroLoadDB::RebuildSpecialCargoLevels()
{
    if (gptGameMap) {
        for (int32_t slot = 0; slot < 3; ++slot) {
            const int32_t cargo = SpecialCargoId(slot);
            for (int32_t n = 0; cargo >= 0 && n < gptGameMap->GetZonesX() * gptGameMap->GetZonesY(); ++n)
                gptGameMap->GetZoneAt(n)->supply[cargo] = 0.0f;
        }
    }
    for (int32_t id = 1; id < Capacity(); ++id) {
        if (MicroLoad* load = GetLoad(id)) {
            // The levels were just zeroed, so the flag must be cleared as well; a load still
            // marked connected would show no change and add nothing.
            load->flags &= uint8_t(~MicroLoad::kRailConnected);
            load->UpdateConnection();
        }
    }
}

int32_t MicroLoadDB::CountWaitingOffTrain(int32_t kind) const
{
    int32_t count = 0;
    for (int32_t id = 1; id < Capacity(); ++id)
        if (const MicroLoad* load = GetLoad(id); load && load->train == 0 && load->slot == kind)
            ++count;
    return count;
}

// Unlike RebuildSpecialCargoLevels this keeps the flags, so only loads whose connection changed
// move a zone level.
void MicroLoadDB::RefreshConnections()
{
    for (int32_t id = 1; id < Capacity(); ++id)
        if (MicroLoad* load = GetLoad(id))
            load->UpdateConnection();
}

int32_t MicroLoadDB::ReplanRoutes()
{
    RefreshConnections();
    return Count();
}

int32_t MicroLoadDB::Save(int32_t slot)
{
    return flexarray::Save(slot, 0);
}

int32_t MicroLoadDB::Load(int32_t slot)
{
    const int32_t read = flexarray::Load(slot, 0);
    if (read < 0)
        return -1;
    for (int32_t id = 1; id < Capacity(); ++id) {
        MicroLoad* load = GetLoad(id);
        // Chains refer to loads by id, so a stored id that differs from its position would link
        // the wrong records.
        if (load && (load->id != uint32_t(id) || load->slot > 2 || (load->train != 0 && load->holder != 0))) {
            // A record that names another slot, no special cargo, or two chains at once.
            FreeStorage();
            // Sets up the empty collection with the same figures as the constructor; the two must
            // stay alike.
            Init(1, kRecordSize, 100, 100, 0, 0, 0);
            return -1;
        }
    }
    return read;
}
