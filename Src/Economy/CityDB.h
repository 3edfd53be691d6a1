#pragma once
// The cities (gpdCityDB): variable records, each a 905-byte city held on the heap; no sorted order.
// Owned by the world map.

#include "Engine/Core/FlexArray.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

struct Building;

#pragma pack(push, 1)
// One entry of a city's building list: a building class it may grow and its weight.
struct CityBuildingEntry {
    char name[30];
    float weight;
};
#pragma pack(pop)
static_assert(sizeof(CityBuildingEntry) == 34);

#pragma pack(push, 1)
struct City {
    // The world object the city is lives beside the record (CityMarker); these bytes stand for it.
    // Only its position is mirrored here, in cells; files hold the part as zeros.
    float tileX;
    float tileY;
    uint8_t objectPart[562];
    int32_t id;
    int32_t kind; // 0 real city, 1 placeholder
    int32_t zoneCount;
    int32_t zoneBounds[4]; // smallest column and row, largest column and row (9999 when none)
    int32_t radius;        // placement radius in cells
    float baseSize;
    float size;
    int32_t stationNaming[4]; // name index 0..8, cycle 0..2, supply and service stations named after it
    int32_t style; // the region index of the building types the city places
    int32_t pendingBonus; // money; 0 none
    int32_t recountHouses;
    int32_t recountIndustries;
    int32_t recountCommercial;
    int32_t buildingCount; // at the last recount
    int32_t yearEndCounts[4]; // houses, industries, commercial, all, at the last year end
    float lifetimeFigures[6];
    float yearFigures[6]; // production revenue and profit, cargo delivered and shipped, their revenues
    float lastYearFigures[6];
    float serviceRatio;
    float serviceDiff; // the ratio minus the group's
    float growthDrive; // -0.7..1
    float growthRate;  // of the last year
    int32_t portNumber;
    int32_t hasPortOrWarehouse; // its building list names a port or a warehouse class
    int32_t hasPort;
    int32_t hasWarehouse;
    int32_t bonusPaid; // set when a bonus was paid; no bonus is offered again
    float producedSum; // the buildings' produced and consumed amounts of this year
    float consumedSum;
    float houseUnits;
    float sizePoints;
    uint8_t reserved790;
    int32_t firstStationYear; // 0 none
    float stationFactor;
    uint8_t reserved799[52];
    int16_t reserved851;
    uint8_t bonusFlags; // 1 bonus paid, 2 the "not connected" notice was posted
    char name[40];
    uint8_t reserved894;
    uint8_t buildingList[4]; // zero: the list lives beside the record
    uint16_t firstBuilding;
    int32_t setUpAtStart;

    enum Figure : int32_t {
        kProductionRevenue, kProductionProfit, kDelivered, kShipped, kDeliveredRevenue, kShippedRevenue
    };

    // ---- Stations (CityStations.cpp). The filters: a train station, a built one, one reaching a
    // station of another real city's zone over one rail network, one of the company (0 any).
    bool HasStationInZone(int32_t stationId) const;
    bool IsServed(int32_t requireActive, int32_t requireTrainStation, int32_t requireLink, int32_t company);
    // The first station (collection order) in the city's zone that passes the filters, or 0.
    int32_t FindServingStation(int32_t requireActive, int32_t requireTrainStation);
    void MarkFirstStation();
    void UpdateStationFactor();

    // ---- Year (CityYear.cpp): the figures roll over, the counts are kept, the station factor.
    void YearTick();
    void RollYear() { YearTick(); }
    // A producing building of the city adds to this year's production figures.
    void AddProductionFigures(float revenue, float profit);
    void SumBuildingFigures();
    // The derived size values after the years before the start: counts, sums and size points.
    void UpdateAfterPreStart();
    void ComputeSizePoints();

    // ---- Building chain (CityDB.cpp).
    // The first building of the city's chain (each names the next), or null when the chain is
    // empty or its first id is no longer valid.
    Building* GetFirstBuilding() const;
    // The building joins the head of the city's chain, or leaves it.
    void LinkBuilding(int32_t buildingId);
    void UnlinkBuilding(int32_t buildingId);
    void ClearBuildingChain();
    // The city's map cell (its world object's position / 92).
    float GetTileX() const { return tileX; }
    float GetTileY() const { return tileY; }
    bool IsPlaceholder() const { return kind != 0; }
    bool IsLabelShown() const;

    // The building list (CityBuildingList.cpp): the weight of the class name (0 when absent);
    // setting a weight of 0 or less removes the entry, a new name with a positive weight is added.
    float GetBuildingWeight(const char* className) const;
    void SetBuildingWeight(const char* className, float weight);
    void CopyBuildingList(const City& other);
    void SetDefaultBuildingList();
    // Entries naming no building class go (with the classes read).
    void DropUnknownClasses();
    int32_t GetBuildingListCount() const;
    // The n-th entry (from 1), or null.
    const CityBuildingEntry* GetBuildingEntry(int32_t n) const;
    // The entries of port classes take the name "Port%02d" and those of warehouse classes
    // "Warehouse%02d" of the number, which is stored.
    void SetPortNumber(int32_t number);
    // The three port flags from the entries whose class is a port or a warehouse.
    void UpdatePortFlags();
    // Entries whose class is available in this game.
    int32_t CountAvailableClasses() const;
    // Entries whose class is available, of the category and with a first year not after the year.
    int32_t CountBuildingsOfCategory(int32_t year, int32_t category) const;
    // The list names the class, without regard to case.
    bool ListsClass(const char* className) const;

    // ---- Growth (CityGrowth.cpp). The counts and units of the city's buildings by category
    // (company-built ones only with the flag), the growth demand of a category, the figures of the
    // editor's city table, a month's growth step, and the placement of one building of a class
    // (its units; only checked, or built with its id given out).
    struct BuildingStats {
        int32_t count[4];
        float units[4];
    };
    BuildingStats GetBuildingStats(bool includeCompanyBuilt = false) const;
    int32_t CountBuildings(bool includeCompanyBuilt) const;
    void RefreshBuildingCounts();
    float GetGrowthDemand(int32_t category) const;
    struct TableFigures {
        double productionRevenue;
        double productionProfit;
        double deliveryValue;
        float serviceRatio;
        float growthRate;
        int32_t counts[2];
    };
    TableFigures GetTableFigures() const;
    void Grow(float fraction, bool instant);
    float RemoveOneBuilding(int32_t category);
    int32_t PlaceBuilding(const char* className, int32_t checkOnly);
    int32_t PlaceBuilding(const char* className, bool house, bool checkOnly, int32_t* outId);
    bool TryPlaceBuilding(int32_t typeId, float x, float y, float angle, bool checkOnly, int32_t* outId);
    // The street pattern and the clearing around a real city on the world map.
    void StampOnMap();
};
#pragma pack(pop)
static_assert(sizeof(City) == 905);
static_assert(offsetof(City, id) == 570);
static_assert(offsetof(City, kind) == 574);
static_assert(offsetof(City, radius) == 598);
static_assert(offsetof(City, size) == 606);
static_assert(offsetof(City, style) == 626);
static_assert(offsetof(City, pendingBonus) == 630);
static_assert(offsetof(City, buildingCount) == 646);
static_assert(offsetof(City, lifetimeFigures) == 666);
static_assert(offsetof(City, yearFigures) == 690);
static_assert(offsetof(City, lastYearFigures) == 714);
static_assert(offsetof(City, serviceRatio) == 738);
static_assert(offsetof(City, portNumber) == 754);
static_assert(offsetof(City, hasPortOrWarehouse) == 758);
static_assert(offsetof(City, hasWarehouse) == 766);
static_assert(offsetof(City, bonusPaid) == 770);
static_assert(offsetof(City, sizePoints) == 786);
static_assert(offsetof(City, firstStationYear) == 791);
static_assert(offsetof(City, stationFactor) == 795);
static_assert(offsetof(City, bonusFlags) == 853);
static_assert(offsetof(City, name) == 854);
static_assert(offsetof(City, buildingList) == 895);
static_assert(offsetof(City, firstBuilding) == 899);
static_assert(offsetof(City, setUpAtStart) == 901);

constexpr uint8_t kCityBonusPaid = 1;
constexpr uint8_t kCityBonusNoticePosted = 2;

class CityMarker;

class CityDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 905;
    static constexpr int32_t kTagStart = 21001, kTagObjects = 21002, kTagEnd = 21003;

    CityDB();
    ~CityDB() override;

    // Raised while a city places its buildings: the placement check then keeps them off the city
    // blocking and the ramps of track.
    int32_t placementCounter = 0;
    // Raised while the cities grow.
    int32_t busyCounter = 0;

    City* GetCity(int32_t id) const;
    CityMarker* GetMarker(int32_t id) const;

    // The city events of the month: the bonus offers.
    void MonthTick();
    // One growth step of every city (fraction of a year; instant: straight to the demand).
    void GrowAll(float yearFraction, int32_t instant);
    // The year end: the size change, then every city's yearly roll.
    void YearTick();
    void UpdateSizes();
    // Some city with at least one cell has the port (warehouse) of the number.
    bool HasPort(int32_t portNumber, bool port) const;
    // Gives the economy zones to the cities, recounting each city's zones and their box, and
    // clears the map's reassignment-pending flag.
    void AssignZonesToCities();
    // The 24 cities that own the countryside of a new map.
    void CreatePlaceholderCities();
    // After a game or map is read: every city's stamp on the map.
    void RefreshAfterLoad();
    // Every real city inside the cell rectangle is set back on the ground.
    void RefreshInRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    // A new city at the tile with its kind and name (at most 40 characters; null keeps the
    // creation name), its creation values, its label marker and its default building list; its id.
    int32_t CreateCity(float tileX, float tileY, const char* name, int32_t kind);
    // The city's marker and the position mirrored in its record move to the tile.
    void MoveCity(int32_t id, float tileX, float tileY);
    // Every building leaves the city, its marker goes, then the record.
    void RemoveRecord(int32_t id) override;
    void ClearAll() override;
    // The city's building list (empty for an unknown id), kept beside the record.
    std::vector<CityBuildingEntry>& BuildingList(int32_t id) { return mBuildingLists[id]; }
    // Real cities and placeholder cities that own zones whose list names the class; the n-th of
    // them (from 0, by id), or null.
    int32_t CountCitiesWithClass(const char* className);
    City* FindNthCityWithClass(const char* className, int32_t n);
    // The real city nearest to the point (0 none), and its name (text 208 when none).
    int32_t FindNearestRealCity(float x, float y);
    const char* GetNearestCityName(float x, float y);
    // Real cities whose station of the company (0 any) reaches another city by rail.
    int32_t CountConnectedCities(int32_t company);

    // The saved block: tag 21001, the records (their object part and list word zero), tag 21002,
    // each city's object and building list, tag 21003. Load: the bytes read, or -1 for a damaged
    // block (the collection is then empty).
    int32_t Save(int32_t slot);
    int32_t Load(int32_t slot);

private:
    void DestroyMarkers();
    std::map<int32_t, std::vector<CityBuildingEntry>> mBuildingLists;
    std::map<int32_t, CityMarker*> mMarkers;
};

// The units a building counts for: its type's unit count (families of a house), at least 1.
int32_t CountBuildingUnits(const Building& building);

// The size band 0..4 of a city size (its integer part): below 62.5, 87.5, 117.5, 155, and above.
int32_t GetCitySizeBand(float size);

extern CityDB* gpdCityDB;
