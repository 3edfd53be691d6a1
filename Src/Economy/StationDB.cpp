// The stations: the collection, the look-ups through the station's building, creation, removal and
// the yearly roll of the statistics.
#include "Economy/StationDB.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/TypeFiles.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrackPieceSection.h"
#include "Rail/TrainDB.h"
#include "World/ForEachRecord.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstring>
#include <vector>

StationDB* gpdStationDB = nullptr;

namespace {

// A station outside the collection (a copy, a test's record) answers with empty lists.
StationLists gNoLists;

// Goes by the station's own coordinates, unlike Station::GetEconomyZone, which asks the building.
// Init and Destroy thus link and unlink in the same zone even when the building cannot be found.
EconomyZone* ZoneOfStation(const Station& station)
{
    return gptGameMap ? gptGameMap->GetEconomyZone(station.GetZoneX(), station.GetZoneY()) : nullptr;
}

} // namespace

// ---- Look-ups.

Building* Station::GetBuilding() const
{
    return gpdBuildingDB ? gpdBuildingDB->GetBuilding(int32_t(buildingId)) : nullptr;
}

EconomyZone* Station::GetEconomyZone() const
{
    const Building* building = GetBuilding();
    return building ? building->GetEconomyZone() : nullptr;
}

// 0 covers both a building without an owner and a station whose building is not found.
int32_t Station::GetOwner() const
{
    const Building* building = GetBuilding();
    return building ? building->ownerCompany : 0;
}

Company* Station::GetOwnerCompany() const
{
    const int32_t owner = GetOwner();
    return owner && gpdCompanyDB ? gpdCompanyDB->GetCompany(owner) : nullptr;
}

int32_t Station::GetSize() const
{
    const Building* building = GetBuilding();
    const BuildingClass* type = building ? building->GetBuildingClass() : nullptr;
    return type ? type->stationSize : -1;
}

bool Station::IsTrainStation() const
{
    const Building* building = GetBuilding();
    const BuildingClass* type = building ? building->GetBuildingClass() : nullptr;
    return type && type->category == kBuildingCategoryStation && type->stationSize <= 2;
}

City* Station::GetCity() const
{
    if (!gpdCityDB)
        return nullptr;
    const Building* building = GetBuilding();
    if (building && building->cityId != 0)
        return gpdCityDB->GetCity(building->cityId);
    return gpdCityDB->GetCity(gpdCityDB->IdAt(0, 0));
}

// Drops the fraction: cell 43 is stored as 10.75 and lies in zone 10.
int32_t Station::GetZoneX() const
{
    return TruncateToInt(double(zoneX));
}

int32_t Station::GetZoneY() const
{
    return TruncateToInt(double(zoneY));
}

int32_t Station::GetTerritoryId() const
{
    // The map is asked in cells, hence the factor 4; a position outside it gives 0, which
    // GetTerritory takes as none.
    if (!gptGameMap || !gptGameMap->IsPositionInside(zoneX * 4.0f, zoneY * 4.0f))
        return 0;
    return gptGameMap->GetTerritoryIdAt(zoneX * 4.0f, zoneY * 4.0f);
}

Territory* Station::GetTerritory() const
{
    const int32_t territory = GetTerritoryId();
    return territory && gpdTerritoryDB ? gpdTerritoryDB->GetTerritory(territory) : nullptr;
}

int32_t Station::GetOwningTerritoryId() const
{
    if (!gptGameMap || !gptGameMap->IsPositionInside(zoneX * 4.0f, zoneY * 4.0f))
        return 0;
    return gptGameMap->GetOwningTerritoryIdAt(zoneX * 4.0f, zoneY * 4.0f);
}

// Null for a piece id that no longer resolves as well as for -1, so callers test the pointer and
// not platformPiece.
TrackPiece* Station::GetTrackPiece() const
{
    return platformPiece > 0 && gpdTrackDB ? gpdTrackDB->GetPiece(platformPiece) : nullptr;
}

// 0 is also a valid coordinate; ask GetTrackPiece when the difference matters.
float Station::GetTrackX() const
{
    const TrackPiece* piece = GetTrackPiece();
    return piece ? piece->GetCenterX() : 0.0f;
}

float Station::GetTrackY() const
{
    const TrackPiece* piece = GetTrackPiece();
    return piece ? piece->GetCenterY() : 0.0f;
}

bool Station::IsOnTrackPiece(int32_t pieceId) const
{
    // Checked first, so a stale platform id answers false even when it equals pieceId.
    const TrackPiece* platform = GetTrackPiece();
    if (!platform)
        return false;
    return platformPiece == pieceId || platform->IsWithinLinks(pieceId, 2, -1);
}

bool Station::IsConnectedToStation(const Station& other) const
{
    const TrackPiece* platform = GetTrackPiece();
    return platform && other.GetTrackPiece() && platform->IsConnectedTo(other.platformPiece);
}

bool Station::IsReachableByCompany(const Company& company) const
{
    const Building* building = GetBuilding();
    const TrackPiece* platform = GetTrackPiece();
    if (!building || !building->IsBuilt() || !IsTrainStation() || !platform)
        return false;
    // The getter is not const, which is the reason for the cast. A result of 0 or less means there
    // is no track to connect to.
    const int32_t committed = const_cast<Company&>(company).GetCachedTrackPiece();
    return committed > 0 && (committed == platformPiece || platform->IsConnectedTo(committed));
}

void Station::SetServed(bool flag)
{
    const uint8_t value = flag ? 1 : 0;
    if (served == value)
        return;
    // Stored before the tint is refreshed, so a read of the flag during the refresh finds the new
    // value.
    served = value;
    if (Building* building = GetBuilding())
        building->RefreshTint();
}

namespace {

// Copies the bytes because records are packed at 1549 bytes, which leaves the arrays of many
// records off a 4-byte boundary. An n outside 0 to 9 leaves the value at 0.
template <typename T>
T HistoryYear(const void* history, int32_t n)
{
    T value = T(0);
    if (n >= 0 && n < kStationHistoryYears)
        std::memcpy(&value, static_cast<const uint8_t*>(history) + size_t(n) * sizeof(T), sizeof(T));
    return value;
}

} // namespace

float Station::GetReceivedHistory(int32_t n) const { return HistoryYear<float>(receivedHistory, n); }
float Station::GetShippedHistory(int32_t n) const { return HistoryYear<float>(shippedHistory, n); }
float Station::GetReceivedRevenueHistory(int32_t n) const { return HistoryYear<float>(receivedRevenueHistory, n); }
float Station::GetShippedRevenueHistory(int32_t n) const { return HistoryYear<float>(shippedRevenueHistory, n); }
int32_t Station::GetServiceVisitHistory(int32_t n) const { return HistoryYear<int32_t>(serviceStopHistory, n); }

int32_t Station::GetNearbyBuildingCount(int32_t kind) const
{
    return kind >= 0 && kind < kStationAddOnKinds ? addOnCount[kind] : 0;
}

int32_t Station::GetNearbyBuildingSlot(int32_t kind, int32_t n) const
{
    if (kind < 0 || kind >= kStationAddOnKinds)
        return 0;
    const std::vector<StationAddOnEntry>& list = Lists().addOns[kind];
    // Callers count from 1: n = 1 reads list[0], and n = 0 or one past the end gives 0.
    return n >= 1 && n <= int32_t(list.size()) ? list[size_t(n - 1)].buildingId : 0;
}

int32_t Station::SyncPlatformVisibility(bool show)
{
    if (platformPiece <= 0)
        return -1;
    TrackPiece* piece = GetTrackPiece();
    if (!piece)
        return 0;
    if (piece->IsConnected(true))
        return 1;
    // gpdTrackDB needs no test here, since GetTrackPiece has just returned a piece from it.
    if (TrackPieceSection* section = gpdTrackDB->GetSection(platformPiece)) {
        if (show)
            section->ClearMark();
        else
            section->SetMark();
    }
    return 2;
}

// The reference points into a vector that ListsOf may enlarge for a higher station id, and that
// invalidates it. Do not hold it across the adding of stations.
StationLists& Station::Lists() const
{
    // Compares addresses and not just ids, so a copy carrying a real station's id cannot change
    // that station's lists.
    if (gpdStationDB && gpdStationDB->GetStation(int32_t(id)) == this)
        return gpdStationDB->ListsOf(int32_t(id));
    // One shared object serves all such records. It is emptied on every call, so nothing written
    // through an earlier reference survives.
    gNoLists = StationLists();
    return gNoLists;
}

// ---- Life.

void Station::Init(int32_t ownId, int32_t building, float x, float y)
{
    // Clears counts, histories, flags and the unused pointer words together; the steps below set
    // only what differs from zero.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    id = uint32_t(ownId);
    buildingId = uint32_t(building);
    platformPiece = -1;
    SetUpPlatform(x, y);
    // Cells to zones: 43 becomes 10.75. Both coordinates must be set before the zone is looked up
    // and the coverage computed, as both steps read them.
    zoneX = x * 0.25f;
    zoneY = y * 0.25f;
    if (EconomyZone* zone = ZoneOfStation(*this))
        zone->LinkStation(ownId);
    // Size -1 takes the size from the building's class, so buildingId has to be set by now.
    UpdateCoverage(false, -1);
}

void Station::Destroy()
{
    ClearNearbyBuildings();
    // Needs the building and coordinates still in place to walk the same zones again. If the
    // building is already gone, the size stays -1 and the widest radius is walked, which includes
    // the smaller catchments.
    UpdateCoverage(true, -1);
    StationLists& lists = Lists();
    lists.zones.clear();
    coveredZoneCount = 0;
    ReleasePlatformPiece(platformPiece);
    // From here on GetTrackPiece answers null for this station.
    platformPiece = -1;
    // The zone is found from zoneX and zoneY, so the chain is mended while the record still
    // exists.
    if (EconomyZone* zone = ZoneOfStation(*this))
        zone->UnlinkStation(int32_t(id));
    for (std::vector<StationTravelCell>& row : lists.travel)
        row.clear();
    travelCells = 0;
    // Every other station forgets that it knew its travel times to this one; the values stay.
    const int32_t own = int32_t(id);
    ForEachRecord<Station>(gpdStationDB, [own](Station& other) {
        if (int32_t(other.id) == own)
            return;
        // Rows are indexed by the destination station's id. A row too short to reach this id holds
        // nothing about it and needs no change.
        for (std::vector<StationTravelCell>& row : other.Lists().travel)
            if (own < int32_t(row.size()))
                row[size_t(own)].known = 0;
    });
}

void Station::RollYear()
{
    // Must come before the shift, which empties slot 0. Each year is added once, while it is the
    // current one, so a year that later drops off the end remains in the totals.
    lifetimeReceived += receivedHistory[0];
    lifetimeShipped += shippedHistory[0];
    lifetimeReceivedRevenue += receivedRevenueHistory[0];
    lifetimeShippedRevenue += shippedRevenueHistory[0];
    lifetimeServiceStops += serviceStopHistory[0];
    // The packed arrays are moved as bytes: each is ten 4-byte values.
    auto shift = [](void* history) {
        auto* bytes = static_cast<uint8_t*>(history);
        // Moves 36 bytes, so years 0 to 8 become 1 to 9 and the oldest is overwritten. Source and
        // target overlap, which memmove allows and memcpy does not.
        std::memmove(bytes + 4, bytes, 4 * (kStationHistoryYears - 1));
        std::memset(bytes, 0, 4);
    };
    shift(receivedHistory);
    shift(shippedHistory);
    shift(receivedRevenueHistory);
    shift(shippedRevenueHistory);
    shift(serviceStopHistory);
}


// ---- The collection.

StationDB::StationDB() : flexarray(1, kRecordSize, 10, 20, 0, 0, 0) {}

StationDB::~StationDB()
{
    // The lists go with the records; the world around them may already be gone.
    FreeStorage();
    mLists.clear();
}

int32_t StationDB::AddStation(int32_t buildingId, float x, float y)
{
    const int32_t id = AddRecord(nullptr, 0, 0, 0);
    Station* station = GetStation(id);
    if (!station)
        return 0;
    // Gives the id a fresh set of lists. It has to precede Init, whose coverage step fills them.
    ListsOf(id) = StationLists();
    station->Init(id, buildingId, x, y);
    return id;
}

void StationDB::RemoveStation(int32_t id)
{
    Station* station = GetStation(id);
    // Read now because the station pointer must not be used once the record is removed.
    const Building* building = station ? station->GetBuilding() : nullptr;
    const bool built = building && building->IsBuilt();
    if (station)
        station->Destroy();
    // After Destroy, which still works on these lists.
    ListsOf(id) = StationLists();
    // The base class is named on purpose: the RemoveRecord of this class calls RemoveStation, so
    // an unqualified call would recurse without end.
    flexarray::RemoveRecord(id);
    // The companies' station pairs follow a built station's removal, but not a clearing of all.
    if (built && !mClearing && gpdCompanyDB)
        gpdCompanyDB->RefreshComputerPlans();
}

void StationDB::ClearAll()
{
    // Raised around the base call so that a RemoveStation reached from it skips the plan refresh.
    mClearing = true;
    flexarray::ClearAll();
    mClearing = false;
    // Last, because a station being destroyed asks for its lists, and ListsOf would enlarge an
    // emptied vector again.
    mLists.clear();
}

int32_t StationDB::CountTrainStations(bool servedOnly)
{
    int32_t count = 0;
    ForEachRecord<Station>(this, [&](Station& station) {
        // The conditional takes the whole && expression as its test, so each station adds 1 or 0.
        count += station.IsTrainStation() && (!servedOnly || station.IsServedByTrain()) ? 1 : 0;
    });
    return count;
}

bool StationDB::IsNearTrainStation(int32_t buildingId, int32_t stationId) const
{
    const Building* building = gpdBuildingDB ? gpdBuildingDB->GetBuilding(buildingId) : nullptr;
    if (!building)
        return false;
    const float bx = building->GetTileX(), by = building->GetTileY();
    // Walks by position so that it can stop at the first station in reach. IdAt is not const,
    // hence the cast.
    for (int32_t n = 0; n < Count(); ++n) {
        const Station* station = GetStation(const_cast<StationDB*>(this)->IdAt(n, 0));
        if (!station || !station->IsTrainStation() || (stationId && int32_t(station->id) != stationId))
            continue;
        const float dx = bx - station->GetPositionX(), dy = by - station->GetPositionY();
        // Same inclusive limit as in AddNearbyBuilding: 7 cells exactly is still near.
        if (std::sqrt(dx * dx + dy * dy) <= float(kAddOnReach))
            return true;
    }
    return false;
}

void StationDB::OfferNearbyBuilding(int32_t buildingId)
{
    const Building* building = gpdBuildingDB ? gpdBuildingDB->GetBuilding(buildingId) : nullptr;
    if (!building)
        return;
    // Each station applies its own tests for train station, add-on category and distance, so a
    // building of another category changes nothing.
    ForEachRecord<Station>(this, [&](Station& station) { station.AddNearbyBuilding(*building); });
}

void StationDB::ForgetNearbyBuilding(int32_t buildingId)
{
    ForEachRecord<Station>(this, [&](Station& station) { station.ForgetNearbyBuilding(buildingId); });
}

// Gathers the stations of both areas in one pass, then tries pairs until a route is found. Three
// stations against four can cost up to 12 route searches, and a negative answer needs them all.
bool StationDB::AreAreasConnected(int32_t a, int32_t b, bool aIsTerritory, bool bIsTerritory, int32_t company)
{
    // An area is not reported as connected to itself. Equal ids of different kinds, a city and a
    // territory, are still compared.
    if (a == b && aIsTerritory == bIsTerritory)
        return false;
    auto inArea = [](const Station& station, int32_t area, bool territory) {
        if (territory)
            return station.GetTerritoryId() == area;
        return gptGameMap && gptGameMap->GetCityOfZone(station.GetZoneX(), station.GetZoneY()) == area;
    };
    std::vector<const Station*> first, second;
    ForEachRecord<Station>(this, [&](Station& station) {
        const Building* building = station.GetBuilding();
        if (!building || !building->IsBuilt() || station.platformPiece <= 0)
            return;
        // Company 0 selects stations without an owner; only -1 lifts the restriction.
        if (company != -1 && station.GetOwner() != company)
            return;
        // Two separate tests, since a city and a territory can overlap and one station may belong
        // to both lists.
        if (inArea(station, a, aIsTerritory))
            first.push_back(&station);
        if (inArea(station, b, bIsTerritory))
            second.push_back(&station);
    });
    if (!gpdTrackLineDB)
        return false;
    for (const Station* from : first) {
        for (const Station* to : second) {
            // Skips a station paired with itself, which would otherwise pass as a connection
            // between the two areas.
            if (from->platformPiece == to->platformPiece)
                continue;
            RouteCost cost = 0;
            gpdTrackLineDB->FindNextPieceToward(from->platformPiece, to->platformPiece, cost, false, nullptr,
                                                nullptr, false);
            // Only the cost matters here: any value other than kNoRoute means a route exists, and
            // the piece returned by the search is not used.
            if (cost != kNoRoute)
                return true;
        }
    }
    return false;
}

void StationDB::MonthTick()
{
    // All counters go to zero before any train is counted; otherwise last month's figures would be
    // added in.
    ForEachRecord<Station>(this, [](Station& station) { station.expectedTrains = 0; });
    ForEachRecord<Train>(gpdTrainDB, [this](Train& train) {
        // A train whose next station id finds no record is left out.
        if (Station* station = GetStation(train.GetNextStationId()))
            ++station->expectedTrains;
    });
}

// Keeps the counters current between the monthly recounts. An id that finds no station is skipped,
// so a train gaining its first stop only adds and one losing its last only subtracts.
void StationDB::MoveExpectedTrain(int32_t from, int32_t to)
{
    if (Station* station = GetStation(from))
        --station->expectedTrains;
    if (Station* station = GetStation(to))
        ++station->expectedTrains;
}

void StationDB::Validate() {}
