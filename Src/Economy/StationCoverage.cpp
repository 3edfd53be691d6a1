// A station's catchment: the economy zones it draws from with their weights, the buildings it
// serves, and the station add-ons standing near it.
#include "Economy/StationDB.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingDB.h"
#include "World/EconomyZoneChains.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>

namespace {

// At the rim of the radius the weight has fallen to 1 - 0.82 = 0.18, so a covered zone keeps a
// positive weight however far out it lies.
constexpr float kWeightSlope = 0.82f;
constexpr float kSmallStationDistance = 0.7f;
// Caps the station's own zone list only; a zone met after the cap still gets its station entry and
// its buildings.
constexpr int32_t kMaxNotedZones = 1000;

// Both positions are in cells, four to a zone, so the result compares directly with kAddOnReach
// and not with the coverage radius, which is in zones.
float DistanceInCells(const Building& building, const Station& station)
{
    const float dx = building.GetTileX() - station.GetPositionX();
    const float dy = building.GetTileY() - station.GetPositionY();
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// Radius in zones. Every size other than 0 and 1 gets 3, and that includes the -1 that GetSize
// gives for a station without a building.
float StationCoverageRadius(int32_t size)
{
    if (size == 0)
        return 1.25f;
    return size == 1 ? 2.0f : 3.0f;
}

// Falls linearly from 1 at the centre. Size 1 at distance 1 gives 1 - 1 / 2 * 0.82 = 0.59; size 0
// gives 1 - 0.7 / 1.25 * 0.82, about 0.54, whatever the distance.
float StationCoverageWeight(int32_t size, float distance)
{
    // A small station weighs every zone it covers alike.
    const float d = size == 0 ? kSmallStationDistance : distance;
    return 1.0f - d / StationCoverageRadius(size) * kWeightSlope;
}

// Finds the covered zones afresh from position and size instead of reading the stored list. A
// withdrawal therefore has to run while zoneX, zoneY and the size are still those the coverage was
// made with, or it visits other zones.
void Station::UpdateCoverage(bool withdraw, int32_t size)
{
    if (size < 0)
        size = GetSize();
    const float radius = StationCoverageRadius(size);
    float cx, cy;
    // A small station is centred on the quarter of the zone it stands in: zoneX 10.6 gives
    // floor(21.2) * 0.5 + 0.25 = 10.75. With radius 1.25 that covers a block of 2 by 2 zones.
    if (size == 0) {
        cx = std::floor(2.0f * zoneX) * 0.5f + 0.25f;
        cy = std::floor(2.0f * zoneY) * 0.5f + 0.25f;
    } else {
        // Larger stations use the middle of their zone, so 10.6 becomes 10.5 and moving within the
        // zone leaves the catchment as it was.
        cx = float(TruncateToInt(double(zoneX))) + 0.5f;
        cy = float(TruncateToInt(double(zoneY))) + 0.5f;
    }
    StationLists& lists = Lists();
    // Emptied before the map check and for a withdrawal too, so lists and counts agree on every
    // way out.
    lists.zones.clear();
    lists.served.clear();
    coveredZoneCount = 0;
    servedBuildingCount = 0;
    if (!gptGameMap)
        return;

    // The box to search is wider than the circle, 2, 3 or 4 zones each way for radius 1.25, 2 or
    // 3; the distance test below makes the actual choice.
    const int32_t reach = TruncateToInt(double(radius + 1.0f));
    const int32_t ownX = GetZoneX(), ownY = GetZoneY();
    std::vector<StationZoneEntry> noted;
    for (int32_t i = TruncateToInt(double(cx - float(reach))); i <= TruncateToInt(double(cx + float(reach))); ++i) {
        for (int32_t j = TruncateToInt(double(cy - float(reach))); j <= TruncateToInt(double(cy + float(reach))); ++j) {
            if (i < 0 || j < 0 || i >= gptGameMap->GetZonesX() || j >= gptGameMap->GetZonesY())
                continue;
            const float dx = float(i) + 0.5f - cx, dy = float(j) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The rim itself is outside. For size 1 a zone two steps away has d = 2 and is left
            // out, which leaves 3 by 3 zones; size 2 gets 5 by 5.
            if (!(d < radius))
                continue;
            EconomyZone* zone = gptGameMap->GetEconomyZone(i, j);
            if (!zone)
                continue;
            if (withdraw) {
                zone->RemoveStationEntry(int32_t(id));
                continue;
            }
            const float weight = StationCoverageWeight(size, d);
            zone->AddStationEntry(int32_t(id), weight);
            zone->AddBuildingsToStation(*this, weight);
            if (int32_t(noted.size()) < kMaxNotedZones)
                noted.push_back({i, j, zone->GetPathCost(ownX, ownY)});
        }
    }
    if (withdraw)
        return;
    // Ascending travel cost; equal costs keep the order they were visited in.
    std::stable_sort(noted.begin(), noted.end(),
                     [](const StationZoneEntry& a, const StationZoneEntry& b) { return a.travelCost < b.travelCost; });
    lists.zones = std::move(noted);
    coveredZoneCount = int32_t(lists.zones.size());
}

// The return value has two meanings: the zero-based index of an entry already there, or the new
// count after adding. A first building returns 1, and adding it again returns 0 and keeps its
// first weight.
int32_t Station::AddBuildingEntry(int16_t building, float weight)
{
    std::vector<StationServedEntry>& served = Lists().served;
    // Restores ids above 32767, which arrive as negative numbers: -25536 becomes 40000 again.
    const uint16_t wanted = uint16_t(building);
    for (size_t n = 0; n < served.size(); ++n)
        if (served[n].buildingId == wanted)
            return int32_t(n);
    served.push_back({wanted, weight});
    servedBuildingCount = int32_t(served.size());
    return servedBuildingCount;
}

void Station::RemoveServedBuilding(int32_t building)
{
    // By id: a building that is not listed changes nothing, and the count is what stays.
    std::vector<StationServedEntry>& served = Lists().served;
    std::erase_if(served, [building](const StationServedEntry& entry) { return int32_t(entry.buildingId) == building; });
    servedBuildingCount = int32_t(served.size());
}

// Appends without looking for an earlier entry, so a building offered twice is listed and counted
// twice. Clear the lists before collecting them again.
void Station::AddNearbyBuilding(const Building& building)
{
    if (!IsTrainStation())
        return;
    const BuildingClass* type = building.GetBuildingClass();
    if (!type || type->category != kBuildingCategoryStationAddOn)
        return;
    const float distance = DistanceInCells(building, *this);
    // A distance of exactly 7 cells still counts.
    if (!(distance <= float(StationDB::kAddOnReach)))
        return;
    // The class's size picks the list, and the clamp keeps the index within the five that exist.
    const int32_t kind = std::clamp(int32_t(type->stationSize), 0, kStationAddOnKinds - 1);
    Lists().addOns[kind].push_back({building.ownId, distance});
    addOnCount[kind] = int32_t(Lists().addOns[kind].size());
    ++addOnTotal;
}

void Station::CollectNearbyBuildings()
{
    if (!IsTrainStation() || !gptGameMap)
        return;
    // Seven cells are 1.75 zones, so two zones on each side of the station's own hold every
    // building that can pass the distance test.
    for (int32_t i = GetZoneX() - 2; i <= GetZoneX() + 2; ++i) {
        for (int32_t j = GetZoneY() - 2; j <= GetZoneY() + 2; ++j) {
            const EconomyZone* zone = gptGameMap->GetEconomyZone(i, j);
            if (!zone)
                continue;
            ZoneChains::WalkBuildings(zone->firstBuilding, [&](int32_t, Building& building) {
                AddNearbyBuilding(building);
                return false;
            });
        }
    }
}

// Searches all kinds by id alone, so the building's record and class are not needed any more.
void Station::ForgetNearbyBuilding(int32_t building)
{
    StationLists& lists = Lists();
    for (int32_t kind = 0; kind < kStationAddOnKinds; ++kind) {
        std::vector<StationAddOnEntry>& list = lists.addOns[kind];
        const size_t before = list.size();
        std::erase_if(list, [building](const StationAddOnEntry& entry) { return entry.buildingId == building; });
        // The total drops by the number of entries erased, which keeps it equal to the sum of the
        // counts by kind.
        addOnTotal -= int32_t(before - list.size());
        addOnCount[kind] = int32_t(list.size());
    }
}

void Station::ClearNearbyBuildings()
{
    StationLists& lists = Lists();
    for (int32_t kind = 0; kind < kStationAddOnKinds; ++kind) {
        lists.addOns[kind].clear();
        addOnCount[kind] = 0;
    }
    addOnTotal = 0;
}
