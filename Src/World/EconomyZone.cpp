// An economy zone's lifetime, its station and building chains, its station entries, its market
// values and the data derived from the buildings and the ground under it.
#include "World/EconomyZone.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/StationDB.h"
#include "Economy/TypeFiles.h"
#include "Engine/Core/Memory.h"
#include "World/EconomyZoneChains.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using namespace ZoneChains;

// Takes `id` out of a chain whose links are read (0 at the end or for a missing record) and
// written through the two functions; after kMaxChainLinks links without meeting it, nothing
// changes.
template <typename Next, typename SetNext>
void Unlink(uint16_t& first, int32_t id, Next next, SetNext setNext)
{
    // The head has no predecessor to rewrite, so the zone's own first field moves on to the next
    // id.
    if (first == id) {
        first = uint16_t(next(id));
        return;
    }
    int32_t previous = first;
    // The walk keeps the predecessor because the chain is singly linked. The removed record's link
    // is read through next(id), so the record must still exist at this point: for a missing one
    // next gives 0 and the rest of the chain would be cut off.
    for (int32_t links = 0; previous && links < EconomyZone::kMaxChainLinks; ++links) {
        const int32_t following = next(previous);
        if (following == id) {
            setNext(previous, next(id));
            return;
        }
        previous = following;
    }
}

uint16_t Saturate(double value)
{
    // The clamp works on the 32-bit whole number because a direct cast to 16 bits would wrap:
    // 70,000 would become 4,464 instead of 65,000.
    const int32_t whole = TruncateToInt(value);
    return uint16_t(whole < 0 ? 0 : whole > EconomyZone::kMaxStoredValue ? EconomyZone::kMaxStoredValue : whole);
}

} // namespace

float GetZoneProductionFactor(int32_t cargo)
{
    return gptGameSession ? gptGameSession->GetCargoProductionFactor(cargo) : 1.0f;
}

bool IsZoneCargo(int32_t cargo)
{
    // The range test comes before the collection is asked about the id, so slot 0 and ids past the
    // slots never reach it.
    return gpdCargoTypeDB && cargo > 0 && cargo < kCargoSlotCount && gpdCargoTypeDB->IsIdAvailable(cargo) &&
           gpdCargoTypeDB->GetSpecialKind(cargo) == kNotSpecial;
}

float GetEconomyFactor()
{
    static constexpr float kFactors[5] = {0.90f, 0.95f, 1.00f, 1.05f, 1.10f};
    // State 2 is the neutral factor 1.00 and also stands in when there is no session. States
    // outside 0..4 take the nearest end of the table.
    const int32_t state = gptGameSession ? gptGameSession->block.economyState : 2;
    return kFactors[state < 0 ? 0 : state > 4 ? 4 : state];
}

// The entry pointer is overwritten without being freed, so a zone that already holds entries needs
// FreeEntries first. The terrain flags start cleared and hold nothing until UpdateWaterFlags and
// then UpdateCoastFlag have run.
void EconomyZone::Init(int32_t x, int32_t y)
{
    zoneX = int16_t(x);
    zoneY = int16_t(y);
    flags = 0;
    firstStation = firstBuilding = 0;
    std::memset(demandBits, 0, sizeof demandBits);
    std::memset(supplyBits, 0, sizeof supplyBits);
    entryCount = 0;
    entries = nullptr;
    std::memset(crossingCost, 0, sizeof crossingCost);
    for (int32_t n = 0; n < kCargoSlots; ++n) {
        demand[n] = 0;
        supply[n] = 0.0f;
        price[n] = 0;
        const CargoType* type = n >= 1 && gpdCargoTypeDB ? gpdCargoTypeDB->GetType(n) : nullptr;
        if (type) {
            // The shift turns a whole value into sixteenths and drops the remainder: a base price
            // of 1,000 is stored as 62, which GetCargoAmount reads back as 992 at factor 1.
            const uint32_t base = uint32_t(TruncateToInt(double(type->basePrice))) >> 4;
            price[n] = uint16_t(base > kMaxStoredValue ? kMaxStoredValue : base);
        }
    }
}

void EconomyZone::FreeEntries()
{
    FreeAndNull(entries);
}

void EconomyZone::LinkStation(int32_t stationId)
{
    Station* station = StationOf(stationId);
    if (!station)
        return;
    // The station takes over the old head before it becomes the head; in the other order it would
    // point at itself. A record has one link per chain, so the station must not be in a zone's
    // chain already.
    station->SetNextInZone(firstStation);
    firstStation = uint16_t(stationId);
}

void EconomyZone::UnlinkStation(int32_t stationId)
{
    Unlink(
        firstStation, stationId,
        [](int32_t id) {
            const Station* station = StationOf(id);
            return station ? int32_t(station->GetNextInZone()) : 0;
        },
        [](int32_t id, int32_t next) {
            if (Station* station = StationOf(id))
                station->SetNextInZone(uint16_t(next));
        });
}

void EconomyZone::LinkBuilding(int32_t buildingId)
{
    if (Building* building = BuildingOf(buildingId)) {
        building->SetNextInZone(firstBuilding);
        firstBuilding = uint16_t(buildingId);
    }
    // Both derive their result by walking the chain from firstBuilding, so they run after the new
    // head is in place.
    RecomputeLinks();
    UpdatePortFlag();
}

void EconomyZone::UnlinkBuilding(int32_t buildingId)
{
    Unlink(
        firstBuilding, buildingId,
        [](int32_t id) {
            const Building* building = BuildingOf(id);
            return building ? int32_t(building->nextInZone) : 0;
        },
        [](int32_t id, int32_t next) {
            if (Building* building = BuildingOf(id))
                building->SetNextInZone(uint16_t(next));
        });
    RecomputeLinks();
    UpdatePortFlag();
}

void EconomyZone::AddStationEntry(int32_t stationId, float weight)
{
    // The array grows by exactly one entry per call. If the allocation fails, the old array and
    // count stay valid. Duplicates are not looked for; RemoveStationEntry drops every match.
    auto* grown = static_cast<ZoneStationEntry*>(AllocateMemory((entryCount + 1) * int32_t(sizeof(ZoneStationEntry))));
    if (!grown)
        return;
    if (entries && entryCount > 0)
        std::memcpy(grown, entries, size_t(entryCount) * sizeof(ZoneStationEntry));
    grown[entryCount] = {int16_t(stationId), weight};
    FreeAndNull(entries);
    entries = grown;
    ++entryCount;
}

void EconomyZone::RemoveStationEntry(int32_t stationId)
{
    int32_t kept = 0;
    // Ids are stored as signed 16-bit values, so the argument is narrowed the same way before
    // comparing; otherwise an id above 32,767 would never match its own entry.
    for (int32_t n = 0; entries && n < entryCount; ++n)
        kept += entries[n].stationId == int16_t(stationId) ? 0 : 1;
    // The count is what the rebuilt array holds: an absent station changes nothing.
    ZoneStationEntry* rebuilt = nullptr;
    // With no survivors nothing is allocated and the zone ends with a null array and count 0. A
    // failed allocation leaves the old entries untouched.
    if (kept > 0) {
        rebuilt = static_cast<ZoneStationEntry*>(AllocateMemory(kept * int32_t(sizeof(ZoneStationEntry))));
        if (!rebuilt)
            return;
        int32_t to = 0;
        for (int32_t n = 0; n < entryCount; ++n) {
            if (entries[n].stationId != int16_t(stationId))
                rebuilt[to++] = entries[n];
        }
    }
    FreeAndNull(entries);
    entries = rebuilt;
    entryCount = kept;
}

int32_t EconomyZone::HasStation(int32_t stationId) const
{
    // The pointer is tested as well as the count, because FreeEntries nulls the array but leaves
    // the count standing.
    for (int32_t n = 0; entries && n < entryCount; ++n) {
        if (entries[n].stationId == int16_t(stationId))
            return 1;
    }
    return 0;
}

// This looks at the stations standing in the zone (the chain), while HasStation looks at those
// whose catchment covers it (the entries).
int32_t EconomyZone::HasStationOf(int32_t stationId) const
{
    int32_t found = 0;
    // The step stores the comparison and returns it, so a match ends the walk with found at 1 and
    // a miss leaves it at 0.
    WalkStations(firstStation, [&](int32_t id, Station&) { return found = id == stationId; });
    return found;
}

int32_t EconomyZone::HasCompanyStation(int32_t companyId) const
{
    int32_t found = 0;
    WalkStations(firstStation, [&](int32_t, Station& station) { return found = station.GetOwner() == companyId; });
    return found;
}

// New stations are linked at the front, so among several train stations the one linked last is
// found first.
Station* EconomyZone::GetTrainStation() const
{
    Station* found = nullptr;
    WalkStations(firstStation, [&](int32_t, Station& station) {
        if (station.IsTrainStation())
            found = &station;
        return found != nullptr;
    });
    return found;
}

void EconomyZone::AddBuildingsToStation(Station& station, float weight) const
{
    WalkBuildings(firstBuilding, [&](int32_t id, Building&) {
        station.AddBuildingEntry(int16_t(id), weight);
        return false;
    });
}

int32_t EconomyZone::GetCargoAmount(int32_t cargo) const
{
    if (cargo < 0 || cargo >= kCargoSlots)
        return 0;
    return TruncateToInt(double(GetZoneProductionFactor(cargo) * float(int32_t(price[cargo]) << 4)));
}

void EconomyZone::AddDemand(int32_t cargo, float amount)
{
    if (cargo < 0 || cargo >= kCargoSlots)
        return;
    // Adding 0.5 before truncation rounds to the nearest 1/1,024 of a unit: 2.5 units add 2,560.
    // The cap of 65,000 holds demand to about 63.5 units.
    demand[cargo] = Saturate(double(amount * 1024.0f) + 0.5 + double(demand[cargo]));
}

void EconomyZone::AdjustCargoLevel(int32_t cargo, float amount)
{
    if (cargo < 0 || cargo >= kCargoSlots)
        return;
    // A withdrawal larger than the stock empties it, so the supply never goes negative here.
    supply[cargo] += amount;
    if (supply[cargo] < 0.0f)
        supply[cargo] = 0.0f;
}

float EconomyZone::AddProduction(int32_t cargo, float amount)
{
    if (cargo < 0 || cargo >= kCargoSlots)
        return 0.0f;
    // The unit value is cut to a whole number before it is multiplied by the amount, as in the
    // market step. The cargo type's own totals are told as well, matching the decay that
    // UpdateMarket reports to them; AdjustCargoLevel changes the supply without telling them.
    const float value = float(TruncateToInt(double(GetZoneProductionFactor(cargo) * float(price[cargo]) * 16.0f)));
    if (CargoType* type = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(cargo) : nullptr)
        type->AddProduced(amount, value);
    supply[cargo] += amount;
    return amount * value;
}

float EconomyZone::GetTotalSupply() const
{
    float total = 0.0f;
    for (int32_t n = 0; n < kCargoSlots; ++n) {
        if (gpdCargoTypeDB && gpdCargoTypeDB->IsIdAvailable(n))
            total += supply[n];
    }
    return total;
}

float EconomyZone::GetBuildingOutput(int32_t cargo) const
{
    float total = 0.0f;
    WalkBuildings(firstBuilding, [&](int32_t, Building& building) {
        total += building.GetYearlyProduction(cargo);
        return false;
    });
    return total;
}

float EconomyZone::GetPathCost(int32_t tx, int32_t ty) const
{
    if (!gptGameMap)
        return 0.0f;
    // A diagonal step advances both axes, so the larger distance is the number of steps. The walk
    // goes diagonally until one axis lines up, then straight: from (2, 2) to (5, 3) it goes SE, E,
    // E.
    const int32_t steps = std::max(std::abs(tx - zoneX), std::abs(ty - zoneY));
    int32_t x = zoneX, y = zoneY;
    float sum = 0.0f;
    for (int32_t n = 0; n < steps; ++n) {
        int32_t d;
        if (tx > x)
            d = ty < y ? 1 : ty > y ? 3 : 2;
        else if (tx < x)
            d = ty < y ? 7 : ty > y ? 5 : 6;
        else
            d = ty < y ? 0 : 4;
        const EconomyZone* here = gptGameMap->GetEconomyZone(x, y);
        if (!here)
            break;
        // Each step pays the cost of leaving the current zone in direction d, so the target's own
        // costs are not counted. Leaving the map ends the walk with the sum so far.
        sum += float(here->crossingCost[d]);
        x += kDirectionX[d];
        y += kDirectionY[d];
    }
    return sum;
}

int32_t EconomyZone::PullPriceToward(const EconomyZone& other, int32_t cargo, float distance)
{
    if (cargo < 0 || cargo >= kCargoSlots)
        return 0;
    const CargoType* type = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(cargo) : nullptr;
    const float k = type ? type->turnoverFactor : 0.0f;
    const int32_t p = price[cargo];
    // The carrying cost is in sixteenths, like the prices, at the rate FlowToNeighbours uses. With
    // factor 1, price 1,000 and distance 100 it is (0.16 + 2.2) / 16 * 100, cut to 14; a neighbour
    // at 1,200 then lifts this price to 1,186.
    const int32_t t = TruncateToInt((double(k * float(p)) * 0.00016 + 2.2) * 0.0625 * double(distance));
    const int32_t pulled = int32_t(other.price[cargo]) - t;
    // The price only ever rises here; a pull below the present price leaves it alone, and the
    // carrying cost is returned either way.
    price[cargo] = uint16_t(pulled > p ? (pulled > kMaxStoredValue ? kMaxStoredValue : pulled) : p);
    return t;
}

void EconomyZone::YearTick()
{
    RecomputeLinks();
    UpdatePortFlag();
}

void EconomyZone::RecomputeLinks()
{
    std::memset(demandBits, 0, sizeof demandBits);
    const int32_t types = gpdCargoTypeDB ? gpdCargoTypeDB->Count() : 0;
    WalkBuildings(firstBuilding, [&](int32_t, Building& building) {
        BuildingClass* type = building.GetBuildingClass();
        // Returning false moves the walk on to the next building, so a skipped one does not end
        // it.
        if (building.GetBuildState() != 1 || !type || !type->IsIndustry())
            return false;
        for (int32_t n = 1; n <= types && n < kCargoSlots; ++n) {
            const CargoType* cargo = gpdCargoTypeDB->GetType(n);
            if (!cargo || gpdCargoTypeDB->GetSpecialKind(n) != kNotSpecial || !cargo->IsAvailable())
                continue;
            // Outputs and inputs of 0.01 or less set no bit, and inputs count only for processor
            // classes. UpdateMarket reads the bits: without demand the price sinks faster where
            // the supply bit is set, and the demand bit strengthens a rise.
            if (type->GetTotalOutput(n, 0) > 0.01f)
                SetBit(supplyBits, n, true);
            if (type->processor && type->GetInputDemand(n, 0) > 0.01f)
                SetBit(demandBits, n, true);
        }
        return false;
    });
}

void EconomyZone::UpdatePortFlag()
{
    bool port = false;
    WalkBuildings(firstBuilding, [&](int32_t, Building& building) {
        const BuildingClass* type = building.GetBuildingClass();
        // Each building overwrites the result, so the walk must stop at the first port or a later
        // building would reset it.
        port = building.GetBuildState() == 1 && type && type->portFlag;
        return port;
    });
    flags = uint8_t(port ? flags | kPortZone : flags & ~kPortZone);
}

void EconomyZone::UpdateWaterFlags()
{
    if (!gptGameMap)
        return;
    int32_t water = 0, river = 0;
    // Cells past the grid (the last zone row and column of maps of other sizes) count as land.
    for (int32_t y = 4 * zoneY; y < 4 * zoneY + 4; ++y) {
        for (int32_t x = 4 * zoneX; x < 4 * zoneX + 4; ++x) {
            if (x >= gptGameMap->GetCellsX() || y >= gptGameMap->GetCellsY())
                continue;
            water += gptGameMap->IsWaterVertex(x, y) ? 1 : 0;
            river += gptGameMap->IsRiverVertex(x, y) ? 1 : 0;
        }
    }
    uint8_t kept = uint8_t(flags & ~(kWaterZone | kRiverZone));
    // The thresholds are absolute counts out of 16 cells: half of them make a water zone, two a
    // river zone, and both flags may be set. An edge zone with a single row inside the grid has at
    // most 4 cells and can never be a water zone.
    if (water >= 8)
        kept |= kWaterZone;
    if (river >= 2)
        kept |= kRiverZone;
    flags = kept;
}

void EconomyZone::UpdateCoastFlag()
{
    if (!gptGameMap)
        return;
    // A land zone gets the flag itself; a water zone needs one land neighbour among the eight, and
    // places off the map do not count. The water flags of this zone and its neighbours must be up
    // to date first.
    bool land = !(flags & kWaterZone);
    for (int32_t d = 0; !land && d < kDirections; ++d) {
        const EconomyZone* neighbour = gptGameMap->GetEconomyZone(zoneX + kDirectionX[d], zoneY + kDirectionY[d]);
        land = neighbour && !(neighbour->flags & kWaterZone);
    }
    flags = uint8_t(land ? flags | kNextToLand : flags & ~kNextToLand);
}
