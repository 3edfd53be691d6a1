#pragma once
// The stations (gpdStationDB): fixed 1549-byte records; no sorted order. Owned by the world map.

#include "Engine/Core/FlexArray.h"
#include "World/GameSessionBlock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct Building;
struct City;
struct Company;
struct EconomyZone;
struct Territory;
struct TrackPiece;

#pragma pack(push, 1)
// The entries of a station's lists, kept beside the record and written after the records.
struct StationServedEntry {
    uint16_t buildingId;
    float weight;
};
struct StationZoneEntry {
    int32_t zoneX;
    int32_t zoneY;
    float travelCost;
};
struct StationTravelCell {
    float minutes;
    uint8_t known;
};
struct StationAddOnEntry {
    int32_t buildingId;
    float distance; // cells
};
#pragma pack(pop)
static_assert(sizeof(StationServedEntry) == 6);
static_assert(sizeof(StationZoneEntry) == 12);
static_assert(sizeof(StationTravelCell) == 5);
static_assert(sizeof(StationAddOnEntry) == 8);

constexpr int32_t kStationTravelRows = 3; // Passengers, Mail, Troops
constexpr int32_t kStationAddOnKinds = 5;
constexpr int32_t kStationHistoryYears = 10;
constexpr int32_t kStationPlanningEntries = 32; // one per company id
constexpr int32_t kStationNameBytes = 61;

// What a station owns beside its record: the record's pointer words stay zero.
struct StationLists {
    std::vector<StationTravelCell> travel[kStationTravelRows];
    std::vector<StationZoneEntry> zones;
    std::vector<StationServedEntry> served;
    std::vector<StationAddOnEntry> addOns[kStationAddOnKinds];
};

#pragma pack(push, 1)
struct Station {
    uint32_t id;
    uint32_t buildingId;
    int32_t platformPiece; // -1 none
    float categoryLevel[3];   // cached levels of categories 902, 901 and 900
    int32_t categoryStamp[3]; // game minute each was filled, 0 never
    uint32_t travelRowWords[kStationTravelRows]; // zero: the rows live beside the record
    int32_t travelCells;
    uint32_t coveredZoneWord; // zero
    int32_t coveredZoneCount;
    int16_t nextInZone; // the next station of the same economy zone's chain, 0 at the end
    float cargoAmount[kCargoSlotCount];      // per cargo id: demand count
    float cargoPrice[kCargoSlotCount];       // per cargo id: average value wished, as a zone value
    int32_t cargoChanged[kCargoSlotCount];   // per cargo id: minute of the last change or pick-up
    int32_t cargoSource[kCargoSlotCount];    // per cargo id: the station the cargo was last shipped to
    int32_t cargoArrival[kCargoSlotCount];   // per cargo id: the game minute of that shipment
    int32_t servedBuildingCount;
    uint32_t servedBuildingWord; // zero
    uint8_t platformFound;
    char name[kStationNameBytes];
    float zoneX; // the building's cell / 4
    float zoneY;
    float lifetimeReceived;
    float lifetimeShipped;
    float lifetimeReceivedRevenue;
    float lifetimeShippedRevenue;
    int32_t lifetimeServiceStops;
    float receivedHistory[kStationHistoryYears]; // 0 this year, 1..9 earlier years
    float shippedHistory[kStationHistoryYears];
    float receivedRevenueHistory[kStationHistoryYears];
    float shippedRevenueHistory[kStationHistoryYears];
    int32_t serviceStopHistory[kStationHistoryYears];
    int32_t supplyUsers;
    int32_t addOnCount[kStationAddOnKinds];
    uint32_t addOnWords[kStationAddOnKinds]; // zero
    int32_t addOnTotal;
    uint8_t served; // a train serves the station
    uint32_t planningWord; // zero
    int32_t expectedTrains;
    int32_t lastLoadingMinute;
    uint8_t demandOff;
    uint8_t reserved[64];
    int16_t reserved1546;
    uint8_t reserved1548;

    // ---- Accessors, read through the station's building (StationDB.cpp).
    // The station's building, or null.
    Building* GetBuilding() const;
    // The economy zone of the building, or null.
    EconomyZone* GetEconomyZone() const;
    // The owner company id of the station's building (0 none), and its record.
    int32_t GetOwner() const;
    Company* GetOwnerCompany() const;
    // The station size of the building's class: 0 small, 1 medium, 2 large train station, 3 and 4
    // supply and service stations; -1 without a building.
    int32_t GetSize() const;
    // The building is a small, medium or large station.
    bool IsTrainStation() const;
    // The city the building belongs to; the first city when it belongs to none.
    City* GetCity() const;
    // The zone of the station's building.
    int32_t GetZoneX() const;
    int32_t GetZoneY() const;
    // The territory id of the map cell under the station's building, its record, and its
    // top-level territory.
    int32_t GetTerritoryId() const;
    Territory* GetTerritory() const;
    int32_t GetOwningTerritoryId() const;
    // The position of the station's building in cells.
    float GetPositionX() const { return zoneX * 4.0f; }
    float GetPositionY() const { return zoneY * 4.0f; }
    // The platform piece, or null; the centre of the platform in cells (0 without one).
    TrackPiece* GetTrackPiece() const;
    float GetTrackX() const;
    float GetTrackY() const;
    // The station's platform piece is that piece or reaches it within 2 links; false without one.
    bool IsOnTrackPiece(int32_t pieceId) const;
    // The two platform pieces lie on one rail network.
    bool IsConnectedToStation(const Station& other) const;
    // A built train station on one network with the company's committed track.
    bool IsReachableByCompany(const Company& company) const;
    void SetNextInZone(uint16_t station) { nextInZone = int16_t(station); }
    uint16_t GetNextInZone() const { return uint16_t(nextInZone); }
    // A train serves the station.
    bool IsServedByTrain() const { return served != 0; }
    // Sets the served flag; a change refreshes the building's tint.
    void SetServed(bool flag);
    // Year n (0 this year) of the histories; 0 outside 0..9.
    float GetReceivedHistory(int32_t n) const;
    float GetShippedHistory(int32_t n) const;
    float GetReceivedRevenueHistory(int32_t n) const;
    float GetShippedRevenueHistory(int32_t n) const;
    int32_t GetServiceVisitHistory(int32_t n) const;
    // The nearby add-ons: the count of a kind, the n-th (from 1) entry's building id (0 none), the
    // count of all kinds.
    int32_t GetNearbyBuildingCount(int32_t kind) const;
    int32_t GetNearbyBuildingSlot(int32_t kind, int32_t n) const;
    int32_t GetNearbyBuildingTotal() const { return addOnTotal; }
    // The platform's mark follows the building's visibility: -1 without a platform, 0 for a stale
    // piece, 1 when the platform joins other track (nothing changes), else 2.
    int32_t SyncPlatformVisibility(bool show);
    // The lists kept beside the record (empty ones for a station not in gpdStationDB).
    StationLists& Lists() const;

    // ---- Life (StationDB.cpp).
    // On a zeroed record of the collection: fields, platform, zone chain and coverage.
    void Init(int32_t ownId, int32_t building, float x, float y);
    // Releases everything the station owns or is linked into.
    void Destroy();
    // Adds this year's five figures to the lifetime totals and shifts the ten-year histories.
    void RollYear();
    // The month step of the cargo figures: demand decays, travel times age and pass on.
    void MonthTick();

    // ---- Cargo (StationCargo.cpp).
    // 1 when the cargo type is available: its summed level over the covered zones and its value
    // at the station's zone; else level 0, value 1.
    int32_t GetCargoLevel(int32_t cargo, float& level, float& value) const;
    int32_t CountAvailableZoneCargos() const;
    // The n-th (from 1) available zone cargo in collection order, 0 none.
    int32_t GetNthAvailableZoneCargo(int32_t n, float& level, float& value) const;
    // The summed covered-zone levels of the cargos the selector (900 all, 901 freight, 902
    // special, else one cargo id) matches; the three categories cached for two game days.
    float GetCategoryLevel(int32_t selector);
    // The best micro loads of a special cargo for a leg toward the destination station: their
    // amount and summed score, and what waits; with `take` they board the train.
    void GatherLoads(bool take, int32_t train, int32_t destination, int32_t cargo, float amount, float& taken,
                     float& score, float& waiting);
    // Cargo taken for a train's car: its amount, value and (special cargo) score.
    void TakeCargo(int32_t train, int32_t destination, int32_t cargo, float amount, float& taken, float& value,
                   float& score);
    // A train leaves for the next station with a stop that carries the selectors.
    void RecordDemand(int32_t nextStation, const int32_t* selectors, int32_t selectorCount);
    // The cargo a train should load for the next station, -1 none; the below-floor flag and a
    // fallback special cargo when asked.
    int32_t ChooseCargoToLoad(int32_t selector, int32_t nextStation, int32_t* belowFloor, int32_t* fallback);
    // The minimum minutes to a station for a special slot.
    void UpdateMinTravelTime(int32_t destination, int32_t slot, float minutes);
    int32_t GetMinTravelTime(int32_t destination, int32_t slot, float& minutes) const;

    // ---- Placement and coverage (StationCoverage.cpp, StationPlatform.cpp).
    // Computes the catchment, or withdraws it; the size from the building's class unless given.
    void UpdateCoverage(bool withdraw, int32_t size);
    // Adds the building to the served list unless it is listed; its index or the new count.
    int32_t AddBuildingEntry(int16_t buildingId, float weight);
    // Every entry of the building leaves the served list; the count is what is kept.
    void RemoveServedBuilding(int32_t buildingId);
    // The add-on lists.
    void AddNearbyBuilding(const Building& building);
    void CollectNearbyBuildings();
    void ForgetNearbyBuilding(int32_t buildingId);
    void ClearNearbyBuildings();
    // The platform piece found at the building's platform point, or laid there.
    void SetUpPlatform(float x, float y);
    // A platform piece let go: it keeps its track and loses its station when it joins other
    // track, otherwise it goes.
    static void ReleasePlatformPiece(int32_t pieceId);
    // The station's building moved to (x, y); 0 when the new platform could not be made.
    int32_t Relocate(float x, float y, bool keepPlatform, int32_t oldSize);
    // The station's building was constructed at (x, y): its platform track and name.
    void OnBuilt(float x, float y);
    // The name of a station built at (x, y) after the nearest city (its counters advance).
    void ChooseName(float x, float y);
};
#pragma pack(pop)
static_assert(sizeof(Station) == 1549);
static_assert(offsetof(Station, travelRowWords) == 36);
static_assert(offsetof(Station, coveredZoneCount) == 56);
static_assert(offsetof(Station, nextInZone) == 60);
static_assert(offsetof(Station, cargoAmount) == 62);
static_assert(offsetof(Station, cargoPrice) == 274);
static_assert(offsetof(Station, cargoChanged) == 486);
static_assert(offsetof(Station, cargoSource) == 698);
static_assert(offsetof(Station, cargoArrival) == 910);
static_assert(offsetof(Station, servedBuildingCount) == 1122);
static_assert(offsetof(Station, platformFound) == 1130);
static_assert(offsetof(Station, name) == 1131);
static_assert(offsetof(Station, zoneX) == 1192);
static_assert(offsetof(Station, receivedHistory) == 1220);
static_assert(offsetof(Station, serviceStopHistory) == 1380);
static_assert(offsetof(Station, supplyUsers) == 1420);
static_assert(offsetof(Station, addOnCount) == 1424);
static_assert(offsetof(Station, addOnTotal) == 1464);
static_assert(offsetof(Station, served) == 1468);
static_assert(offsetof(Station, expectedTrains) == 1473);
static_assert(offsetof(Station, demandOff) == 1481);
static_assert(offsetof(Station, reserved) == 1482);
static_assert(offsetof(Station, reserved1546) == 1546);

// Catchment radius in zones by station size, and the weight of a covered zone at distance d.
float StationCoverageRadius(int32_t size);
float StationCoverageWeight(int32_t size, float distance);

class StationDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 1549;
    // The record size of the older saved form (before the per-cargo shipment arrays).
    static constexpr int32_t kOldRecordSize = 1125;
    static constexpr int32_t kAddOnReach = 7; // cells

    StationDB();
    ~StationDB() override;

    Station* GetStation(int32_t id) const { return static_cast<Station*>(GetById(id)); }
    // A new station of the building at (x, y) in cells; its id, 0 when none could be added.
    int32_t AddStation(int32_t buildingId, float x, float y);
    // The station is destroyed and its record removed.
    void RemoveStation(int32_t id);
    void RemoveRecord(int32_t id) override { RemoveStation(id); }
    void ClearAll() override;
    // The lists of the station (created empty on first use), by id.
    StationLists& ListsOf(int32_t id)
    {
        if (id < 0)
            id = 0;
        if (size_t(id) >= mLists.size())
            mLists.resize(size_t(id) + 1);
        return mLists[size_t(id)];
    }

    // Train stations, or only those a train serves.
    int32_t CountTrainStations(bool servedOnly);
    // The building lies within 7 cells of a train station (any station for 0).
    bool IsNearTrainStation(int32_t buildingId, int32_t stationId) const;
    // A station add-on is offered to (or withdrawn from) every station.
    void OfferNearbyBuilding(int32_t buildingId);
    void ForgetNearbyBuilding(int32_t buildingId);
    // Some built station of area a and one of area b (territory ids, or city ids) are joined by
    // rail; only stations of the company unless it is -1.
    bool AreAreasConnected(int32_t a, int32_t b, bool aIsTerritory, bool bIsTerritory, int32_t company);
    // Recounts, for each station, the trains whose next stop it is.
    void MonthTick();
    // A train's next stop changed from one station to another (0 none).
    void MoveExpectedTrain(int32_t from, int32_t to);
    void Validate();

    // The saved block (World/StationBlock.cpp): the records, then each station's lists. Save: the
    // capacity, or -1. Load reads the current form and the older one with shorter records; the
    // bytes read, or -1 for a damaged block (the collection is then empty).
    int32_t Save(int32_t slot);
    int32_t Load(int32_t slot);
    static constexpr int32_t kTagStart = 19101, kTagOldStart = 19001, kTagLists = 19002, kTagEnd = 19003;
    static constexpr int32_t kTagStationStart = 20001, kTagStationEnd = 20004;
    static constexpr int32_t kMaxCoveredZones = 1000;

private:
    std::vector<StationLists> mLists;
    bool mClearing = false;
};

extern StationDB* gpdStationDB;
