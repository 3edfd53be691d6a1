// The cargo side of a station: the levels it offers from its covered zones, the micro loads it
// gathers from its served buildings, the cargo a train takes, the demand trains leave behind, the
// cargo to load for a next stop, and the minimum travel times between stations.
#include "Economy/StationDB.h"

#include "Economy/BuildingDB.h"
#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/MicroLoadDB.h"
#include "Engine/Core/Random.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cstring>

namespace {

// Handles what a station can offer, hand over and remember. Plain cargo lives as supply in the
// covered economy zones, while special cargo consists of single micro loads chained from the
// served buildings; IsPlainCargo splits the two paths. ChooseCargoToLoad scores candidates without
// changing anything, and TakeCargo then lowers supply or puts micro loads on the train.
// RecordDemand builds up the cargoAmount and cargoPrice figures, which MonthTick lets fade.
// MonthTick also ages the travel times stored by UpdateMinTravelTime and shortens them by routes
// through other stations.
constexpr int32_t kCategoryCacheMinutes = 2880;
constexpr float kDemandDecay = 23.0f / 24.0f;
constexpr float kValueDecay = 119.0f / 120.0f;
// Equal to 48 times the 40,320 minutes that each MonthTick adds to a travel time.
constexpr int32_t kDemandForgottenMinutes = 1935360;
constexpr float kTravelAgeing = 40320.0f;
// Fills unknown travel cells. MonthTick compares against it without looking at the known flag, so
// it must stay above any real sum of two travel times.
constexpr float kEmptyTravelMinutes = 483356160.0f;
constexpr int32_t kMostGathered = 40;
constexpr float kLoadingFloor = 1500.0f;
constexpr float kFixedDemandValue = 10000.0f;
constexpr float kRestrictedDemandValue = 20000.0f;
constexpr int32_t kForceEmptyCarsOption = 192;

int32_t Now()
{
    return gptGameSession ? gptGameSession->GetMinutes() : 0;
}

bool ForceEmptyCars()
{
    return GetGameHost().ReadGameOption(kForceEmptyCarsOption) != 0;
}

bool FixedDemandMode()
{
    return gptGameSession && gptGameSession->IsFixedDemandMode();
}

bool RestrictedCargoMode()
{
    return gptGameSession && gptGameSession->IsRestrictedCargoMode();
}

// Force-empty loading, a sandbox game, or free building without fixed demand.
bool RelaxedMode()
{
    if (ForceEmptyCars() || (gptGameSetup && gptGameSetup->IsSandbox()))
        return true;
    return gptGameSession && !FixedDemandMode() && gptGameSession->GetScenarioFlag(kFlagFreeBuild) != 0;
}

bool IsRestrictedValueCargo(const CargoType& type)
{
    // The match is by exact type name, so renaming one of these types changes how it is scored in
    // restricted mode.
    return std::strcmp(type.name, "Diesel") == 0 || std::strcmp(type.name, "Weapons") == 0 ||
           std::strcmp(type.name, "Ammunition") == 0;
}

bool IsPlainCargo(int32_t cargo)
{
    // With no cargo type collection, nothing counts as plain.
    return gpdCargoTypeDB && gpdCargoTypeDB->GetSpecialKind(cargo) == kNotSpecial;
}

float ZoneValue(const EconomyZone* zone, int32_t cargo)
{
    return zone ? float(zone->GetCargoAmount(cargo)) : 0.0f;
}

const EconomyZone* StationZone(int32_t stationId)
{
    const Station* station = gpdStationDB ? gpdStationDB->GetStation(stationId) : nullptr;
    return station ? station->GetEconomyZone() : nullptr;
}

struct Gathered {
    int32_t load;
    float score;
};

} // namespace

int32_t Station::GetCargoLevel(int32_t cargo, float& level, float& value) const
{
    level = 0.0f;
    // A failed call leaves level 0 and value 1, so callers must test the result and not the
    // outputs.
    value = 1.0f;
    const CargoType* type = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(cargo) : nullptr;
    if (!type || !type->IsAvailable() || cargo < 0 || cargo >= kCargoSlotCount)
        return 0;
    // The value comes from the station's own zone alone, while the level adds up the supply of
    // every covered zone.
    value = ZoneValue(GetEconomyZone(), cargo);
    if (gptGameMap) {
        for (const StationZoneEntry& entry : Lists().zones)
            if (const EconomyZone* zone = gptGameMap->GetEconomyZone(entry.zoneX, entry.zoneY))
                level += zone->supply[cargo];
    }
    return 1;
}

int32_t Station::CountAvailableZoneCargos() const
{
    int32_t count = 0;
    float level, value;
    for (int32_t n = 0; gpdCargoTypeDB && n < gpdCargoTypeDB->Count(); ++n) {
        const int32_t cargo = gpdCargoTypeDB->IdAt(n, 0);
        count += IsPlainCargo(cargo) && GetCargoLevel(cargo, level, value) ? 1 : 0;
    }
    return count;
}

int32_t Station::GetNthAvailableZoneCargo(int32_t n, float& level, float& value) const
{
    level = 0.0f;
    value = 1.0f;
    for (int32_t k = 0; gpdCargoTypeDB && k < gpdCargoTypeDB->Count(); ++k) {
        const int32_t cargo = gpdCargoTypeDB->IdAt(k, 0);
        // Here n counts from 1: the decrement happens only for an available plain cargo, and n = 1
        // returns the first one. Zero or less finds nothing.
        if (IsPlainCargo(cargo) && GetCargoLevel(cargo, level, value) && --n == 0)
            return cargo;
    }
    // The last GetCargoLevel call may have left another cargo's figures in the outputs, so they
    // are reset before reporting none.
    level = 0.0f;
    value = 1.0f;
    return 0;
}

float Station::GetCategoryLevel(int32_t selector)
{
    const int32_t cached = selector >= kCargoCategoryAll && selector <= kCargoCategorySpecial
                               ? 2 - (selector - kCargoCategoryAll)
                               : -1; // 902 at 0, 901 at 1, 900 at 2
    const int32_t now = Now();
    // A stamp of 0 means not filled yet. A sum stored at minute 10,000 is returned up to minute
    // 12,879 and worked out again from 12,880, so supply changes in between do not show.
    if (cached >= 0 && categoryStamp[cached] > 0 && now - categoryStamp[cached] < kCategoryCacheMinutes)
        return categoryLevel[cached];
    // The category and availability tests are made once per type here, so the zone loop below
    // needs only a table lookup.
    bool marked[kCargoSlotCount] = {};
    for (int32_t n = 0; gpdCargoTypeDB && n < gpdCargoTypeDB->Count(); ++n) {
        const CargoType* type = gpdCargoTypeDB->GetTypeAt(n);
        if (type && type->id >= 0 && type->id < kCargoSlotCount && type->inUse && type->IsInCategory(selector) &&
            gpdCargoTypeDB->IsIdAvailable(type->id))
            marked[type->id] = true;
    }
    float sum = 0.0f;
    if (gptGameMap) {
        for (const StationZoneEntry& entry : Lists().zones) {
            const EconomyZone* zone = gptGameMap->GetEconomyZone(entry.zoneX, entry.zoneY);
            for (int32_t cargo = 0; zone && cargo < kCargoSlotCount; ++cargo)
                sum += marked[cargo] ? zone->supply[cargo] : 0.0f;
        }
    }
    // Selectors outside the three cached categories are summed afresh on every call.
    if (cached >= 0) {
        categoryLevel[cached] = sum;
        categoryStamp[cached] = now;
    }
    return sum;
}

void Station::GatherLoads(bool take, int32_t train, int32_t destination, int32_t cargo, float amount, float& taken,
                          float& score, float& waiting)
{
    taken = score = waiting = 0.0f;
    const int32_t slot = gpdCargoTypeDB ? gpdCargoTypeDB->GetSpecialKind(cargo) : kNotSpecial;
    // Five micro loads stand for one unit of amount, so 1.0 asks for 5 and anything from 8.0 up
    // for the limit of 40. The small addition keeps an amount just under a whole step from losing
    // a load when truncated.
    const int32_t wanted = std::min(TruncateToInt(double((amount + 0.001f) * 5.0f)), kMostGathered);
    if (wanted <= 0 || slot == kNotSpecial || !gpdMicroLoadDB || !gpdBuildingDB)
        return;
    Gathered kept[kMostGathered];
    int32_t keptCount = 0;
    int32_t waitingCount = 0;
    const int32_t most = gpdMicroLoadDB->Count();
    for (const StationServedEntry& entry : Lists().served) {
        const Building* building = gpdBuildingDB->GetBuilding(entry.buildingId);
        int32_t at = building ? building->firstMicroLoad : 0;
        // The step count is bounded by the number of loads in existence, so a chain that loops
        // back on itself still ends.
        for (int32_t steps = 0; at && steps <= most; ++steps) {
            MicroLoad* load = gpdMicroLoadDB->GetLoad(at);
            if (!load)
                break;
            at = int32_t(load->next);
            if (load->slot != slot)
                continue;
            // Counted before scoring, so waiting includes rail-connected loads that would not
            // travel to this destination.
            waitingCount += load->IsRailConnected() ? 1 : 0;
            float s = 0.0f;
            // The false flag makes this a trial; the same call is repeated with true only for
            // loads that really board.
            if (!load->ScoreLeg(int32_t(id), destination, train, s, false))
                continue;
            int32_t place = 0;
            // The kept list is ordered from best to worst, and on equal scores the load met first
            // stays ahead.
            while (place < keptCount && kept[place].score >= s)
                ++place;
            if (place >= wanted)
                continue;
            // In a full list the last entry is overwritten: with three wanted and scores 5, 4, 2
            // kept, a new 3 takes the place of the 2.
            const int32_t last = std::min(keptCount, wanted - 1);
            for (int32_t k = last; k > place; --k)
                kept[k] = kept[k - 1];
            kept[place] = {int32_t(load->id), s};
            keptCount = std::min(keptCount + 1, wanted);
        }
    }
    for (int32_t k = 0; k < keptCount; ++k)
        score += kept[k].score;
    if (take) {
        // Boarding waits until all chains have been walked and the best loads are known, so no
        // load is taken that a better one would have displaced.
        for (int32_t k = 0; k < keptCount; ++k) {
            MicroLoad* load = gpdMicroLoadDB->GetLoad(kept[k].load);
            if (!load)
                continue;
            // The holder still equals the source, so the load has not moved yet; the add-on visit
            // comes before the committed scoring and the boarding.
            if (load->holder == load->source)
                load->VisitStationAddOns(int32_t(id), 0);
            float committed = 0.0f;
            load->ScoreLeg(int32_t(id), destination, train, committed, true);
            load->BoardTrain(train);
        }
    }
    taken = float(keptCount) * kMicroLoadUnits;
    waiting = float(waitingCount) * kMicroLoadUnits;
}

void Station::TakeCargo(int32_t train, int32_t destination, int32_t cargo, float amount, float& taken, float& value,
                        float& score)
{
    score = 0.0f;
    if (!IsPlainCargo(cargo)) {
        float waiting = 0.0f;
        // Special cargo sets taken and score only; value is not written on this path.
        GatherLoads(true, train, destination, cargo, amount, taken, score, waiting);
        return;
    }
    taken = 0.0f;
    if (cargo < 0 || cargo >= kCargoSlotCount) {
        value = 0.0f;
        return;
    }
    const EconomyZone* here = GetEconomyZone();
    for (const StationZoneEntry& entry : Lists().zones) {
        EconomyZone* zone = gptGameMap ? gptGameMap->GetEconomyZone(entry.zoneX, entry.zoneY) : nullptr;
        // Zones are used in list order until the amount is filled, and empty ones are passed over.
        if (!zone || !(zone->supply[cargo] > 0.0f) || !(taken < amount))
            continue;
        // With an amount of 1.0 and supplies of 0.6 and 0.7, the first zone gives 0.6 and the
        // second 0.4, keeping 0.3.
        const float d = std::min(amount - taken, zone->supply[cargo]);
        if (here)
            zone->PullPriceToward(*here, cargo, entry.travelCost);
        taken += d;
        zone->supply[cargo] -= d;
    }
    // With the option set, the full amount is reported whatever the zones gave, while their supply
    // has dropped only by what they had.
    if (ForceEmptyCars())
        taken = amount;
    const int32_t now = Now();
    // Stamped even when nothing was taken, which also puts off the moment MonthTick forgets the
    // demand.
    cargoChanged[cargo] = now;
    if (taken > 0.0f) {
        // The value covers the whole load: the unit value in the station's own zone times the
        // amount taken.
        value = ZoneValue(here, cargo) * taken;
        if (destination) {
            cargoSource[cargo] = destination;
            cargoArrival[cargo] = now;
        }
    } else {
        value = 0.0f;
    }
}

void Station::RecordDemand(int32_t nextStation, const int32_t* selectors, int32_t selectorCount)
{
    if (nextStation == int32_t(id) || !gpdCargoTypeDB)
        return;
    const EconomyZone* here = GetEconomyZone();
    const EconomyZone* there = StationZone(nextStation);
    float takenWishes[kCargoSlotCount] = {};
    float valueWishes[kCargoSlotCount] = {};
    float valueThere[kCargoSlotCount] = {};
    for (int32_t s = 0; selectors && s < selectorCount; ++s) {
        const int32_t selector = selectors[s];
        int32_t best = -1;
        float bestWish = 0.0f;
        for (int32_t n = 0; n < gpdCargoTypeDB->Count(); ++n) {
            const CargoType* type = gpdCargoTypeDB->GetTypeAt(n);
            float level, value;
            if (!type || !type->IsInCategory(selector) || !IsPlainCargo(type->id) || !GetCargoLevel(type->id, level, value))
                continue;
            // Earlier selectors have already claimed part of the level. At 1.6 the first leaves
            // 0.6, which still passes and counts for 0.6 of the gain; the second leaves -0.4, so a
            // third must look elsewhere.
            const float d = level - takenWishes[type->id];
            if (!(d >= 0.5f))
                continue;
            const float t = (ZoneValue(there, type->id) - ZoneValue(here, type->id)) * std::min(d, 1.0f);
            if (t > bestWish) {
                bestWish = t;
                best = type->id;
            }
        }
        if (best >= 0)
            takenWishes[best] += 1.0f;
        // This second walk notes cargoes whose price gain beats the best one obtainable here,
        // including those the station has too little of; this is the demand trains leave behind.
        for (int32_t n = 0; n < gpdCargoTypeDB->Count(); ++n) {
            const CargoType* type = gpdCargoTypeDB->GetTypeAt(n);
            if (!type || !type->IsInCategory(selector) || !IsPlainCargo(type->id) || !type->IsAvailable() ||
                type->id < 0 || type->id >= kCargoSlotCount)
                continue;
            const float difference = ZoneValue(there, type->id) - ZoneValue(here, type->id);
            if (difference > bestWish) {
                valueWishes[type->id] += 1.0f;
                valueThere[type->id] = ZoneValue(there, type->id);
            }
        }
    }
    const int32_t now = Now();
    for (int32_t cargo = 0; cargo < kCargoSlotCount; ++cargo) {
        if (!(takenWishes[cargo] > 0.0f) && !(valueWishes[cargo] > 0.0f))
            continue;
        cargoChanged[cargo] = now;
        const float average = cargoPrice[cargo];
        const float count = cargoAmount[cargo] + valueWishes[cargo];
        // A price at the next stop above the average so far weighs three times, so the average
        // rises faster than it falls.
        const float u = valueThere[cargo] > average ? valueWishes[cargo] * 3.0f : valueWishes[cargo];
        cargoAmount[cargo] = count;
        // With amount 1 at price 100 and one new wish at 200, count is 2 and u is 3, giving (200 +
        // 600) / 5 = 160. The lower bound of 0.1 prevents a division by zero when both are 0.
        cargoPrice[cargo] = (count * average + u * valueThere[cargo]) / std::max(count + u, 0.1f);
    }
}

int32_t Station::ChooseCargoToLoad(int32_t selector, int32_t nextStation, int32_t* belowFloor, int32_t* fallback)
{
    const bool relaxed = RelaxedMode();
    const bool fixed = FixedDemandMode();
    const bool restricted = RestrictedCargoMode();
    // The floor rises to the best score so far, so a later cargo must beat it strictly and a tie
    // keeps the earlier one.
    float floor = relaxed ? 0.0f : kLoadingFloor;
    int32_t below = 0;
    if (fallback)
        *fallback = 0;
    if (!gpdCargoTypeDB)
        return -1;
    const EconomyZone* there = StationZone(nextStation);
    int32_t choice = -1;
    bool byChance = false;
    for (int32_t n = 0; n < gpdCargoTypeDB->Count(); ++n) {
        const CargoType* type = gpdCargoTypeDB->GetTypeAt(n);
        if (!type || !type->IsInCategory(selector) || type->id < 0 || type->id >= kCargoSlotCount)
            continue;
        const int32_t cargo = type->id;
        float score = 0.0f;
        if (IsPlainCargo(cargo)) {
            float level, value;
            // Outside relaxed mode, less than half a unit of supply rules a plain cargo out.
            if (!GetCargoLevel(cargo, level, value) || (!relaxed && level < 0.5f))
                continue;
            const float part = std::min(level, 1.0f);
            // Normally the gain in value at the next stop counts, scaled down below one full unit:
            // a gain of 2000 at level 0.8 scores 1600 and clears the floor of 1500. Fixed demand
            // ignores prices and scores by level alone.
            if (!fixed)
                score = (ZoneValue(there, cargo) - value) * part;
            else if (!demandOff)
                score = (restricted && IsRestrictedValueCargo(*type) ? kRestrictedDemandValue : kFixedDemandValue) * part;
        } else {
            if (demandOff || restricted)
                continue;
            float gathered = 0.0f, waiting = 0.0f;
            // Only probes for one unit, with no train and nothing taken, so choosing leaves the
            // loads where they are.
            GatherLoads(false, 0, nextStation, cargo, 1.0f, gathered, score, waiting);
            if (!relaxed && gathered < 0.5f) {
                if (fallback && waiting >= 0.5f) {
                    const int32_t kind = gpdCargoTypeDB->GetSpecialKind(*fallback);
                    // Passengers, once noted as fallback, stay; mail gives way only to passengers;
                    // any other kind is replaced by the next one found.
                    const bool keep = *fallback != 0 && (kind == kSpecialPassengers ||
                                                         (kind == kSpecialMail && gpdCargoTypeDB->GetSpecialKind(cargo) != kSpecialPassengers));
                    if (!keep)
                        *fallback = cargo;
                }
                continue;
            }
        }
        bool chance = false;
        if (relaxed && (choice < 0 || byChance)) {
            const int32_t r = GetSyncRandom(1, 100);
            // In relaxed mode a score that does not beat a small random threshold becomes a random
            // 0.001 to 0.1. That is above the floor of 0, so the first cargo to get this far is
            // accepted even when it would earn nothing.
            if (!(score > float(r) * 0.001f))
                score = float(GetSyncRandom(1, 100)) * 0.001f;
            chance = true;
        }
        if (score > floor) {
            floor = score;
            choice = cargo;
            byChance = chance;
        } else {
            // Set for any scored cargo that does not become the new best, so it can be 1 even
            // though a choice is returned.
            below = 1;
        }
    }
    if (belowFloor)
        *belowFloor = below;
    return choice;
}

void Station::UpdateMinTravelTime(int32_t destination, int32_t slot, float minutes)
{
    if (destination < 0 || slot < 0 || slot >= kStationTravelRows || destination >= kFlexMaxCapacity)
        return;
    StationLists& lists = Lists();
    // All rows grow together so that travelCells holds for each of them. Destination 10 gives 13
    // cells, leaving a little room for the next ids.
    if (destination >= travelCells) {
        for (std::vector<StationTravelCell>& row : lists.travel)
            row.resize(size_t(destination + 3), StationTravelCell{kEmptyTravelMinutes, 0});
        travelCells = destination + 3;
    }
    StationTravelCell& cell = lists.travel[slot][size_t(destination)];
    // An unknown cell accepts any time; a known one only a shorter time.
    if (!cell.known || cell.minutes > minutes) {
        cell.minutes = minutes;
        cell.known = 1;
    }
}

int32_t Station::GetMinTravelTime(int32_t destination, int32_t slot, float& minutes) const
{
    minutes = 0.0f;
    if (slot < 0 || slot >= kStationTravelRows)
        return 0;
    const std::vector<StationTravelCell>& row = Lists().travel[slot];
    // The row length is tested before the cell is read, because a destination never recorded may
    // lie past the end.
    if (destination < 0 || destination >= int32_t(row.size()) || !row[size_t(destination)].known)
        return 0;
    minutes = row[size_t(destination)].minutes;
    return 1;
}

void Station::MonthTick()
{
    const int32_t now = Now();
    for (int32_t cargo = 0; cargo < kCargoSlotCount; ++cargo) {
        if (!(cargoAmount[cargo] > 0.0f))
            continue;
        if (now - cargoChanged[cargo] < kDemandForgottenMinutes + 1) {
            // Demand fades faster than its price: an amount of 24 drops to 23, while a price of
            // 120 drops to 119. After the time limit without a change the amount becomes 0, and
            // later calls skip the cargo.
            cargoAmount[cargo] *= kDemandDecay;
            cargoPrice[cargo] *= kValueDecay;
        } else {
            cargoAmount[cargo] = 0.0f;
        }
    }
    StationLists& lists = Lists();
    for (int32_t slot = 0; slot < kStationTravelRows; ++slot) {
        std::vector<StationTravelCell>& row = lists.travel[slot];
        for (size_t j = 0; j < row.size(); ++j) {
            if (!row[j].known)
                continue;
            // Ageing makes an old record time easier to beat, so a connection that has become
            // slower is in time replaced by newer measurements.
            row[j].minutes += kTravelAgeing;
            const float v = row[j].minutes;
            const Station* other = gpdStationDB ? gpdStationDB->GetStation(int32_t(j)) : nullptr;
            if (!other || other == this)
                continue;
            const std::vector<StationTravelCell>& beyond = other->Lists().travel[slot];
            // The two tables may differ in length, and only destinations present in both can be
            // compared.
            const size_t common = std::min(row.size(), beyond.size());
            for (size_t k = 0; k < common; ++k) {
                if (!beyond[k].known || k == j || k == size_t(id))
                    continue;
                // If this station reaches j in 3000 and j reaches k in 5000, a stored 9000 for k
                // becomes 8000. An unknown k holds the large filler, so it is filled in by the
                // same test.
                if (v + beyond[k].minutes < row[k].minutes) {
                    row[k].minutes = v + beyond[k].minutes;
                    row[k].known = 1;
                }
            }
        }
    }
}
