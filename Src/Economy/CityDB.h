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
    // Stand-in of the world object the city is: only its position, in cells.
    float tileX;
    float tileY;
    uint8_t objectPart[562];
    int32_t id;
    int32_t kind; // 0 real city, 1 placeholder
    int32_t zoneCount;
    int32_t zoneBounds[4];
    int32_t radius;
    float baseSize;
    float size;
    int32_t stationNaming[4];
    int32_t style; // the region index of the building types the city places
    int32_t pendingBonus; // money; 0 none
    uint8_t statisticsPart[12];
    int32_t buildingCount; // at the last recount
    uint8_t statisticsRest[104];
    int32_t portNumber;
    int32_t hasPortOrWarehouse; // its building list names a port or a warehouse class
    int32_t hasPort;
    int32_t hasWarehouse;
    uint8_t statisticsTail[83];
    uint8_t bonusFlags; // 1 bonus paid, 2 the "not connected" notice was posted
    char name[40];
    uint8_t reserved894;
    uint8_t buildingList[4];
    uint16_t firstBuilding;
    uint8_t rest[4];

    // A station that reaches the city's zone passes the filters (owned by the company when one is
    // given, active, a train station, and linked by track to a station serving another city).
    bool IsServed(int32_t requireActive, int32_t requireTrainStation, int32_t requireLink, int32_t company);
    // The first station reaching the city's zone that passes the filters, or 0.
    int32_t FindServingStation(int32_t requireActive, int32_t requireTrainStation);
    // Rolls the yearly statistics and recomputes the size values.
    void YearTick();
    // The first building of the city's chain (each names the next), or null when the chain is
    // empty or its first id is no longer valid.
    Building* GetFirstBuilding() const;
    // A producing building of the city adds to this year's production figures (stand-in: the city
    // keeps no production statistics yet).
    void AddProductionFigures(float revenue, float profit);
    // The building joins the head of the city's chain, or leaves it.
    void LinkBuilding(int32_t buildingId);
    void UnlinkBuilding(int32_t buildingId);
    // The city's map cell (its world object's position / 92).
    float GetTileX() const { return tileX; }
    float GetTileY() const { return tileY; }
    bool IsPlaceholder() const { return kind != 0; }

    // The building list (CityBuildingList.cpp): the weight of the class name (0 when absent);
    // setting a weight of 0 or less removes the entry, a new name with a positive weight is added.
    float GetBuildingWeight(const char* className) const;
    void SetBuildingWeight(const char* className, float weight);
    void CopyBuildingList(const City& other);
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

    // What the city's growth tells (CityGrowthStandIns.cpp): the counts and units of its buildings
    // by category, the growth demand of a building category, the figures of the editor's city
    // table, and whether a building of the class finds a place (built unless only checked).
    struct BuildingStats {
        int32_t count[4];
        float units[4];
    };
    BuildingStats GetBuildingStats() const;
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
    int32_t PlaceBuilding(const char* className, int32_t checkOnly);
};
#pragma pack(pop)
static_assert(sizeof(City) == 905);
static_assert(offsetof(City, kind) == 574);
static_assert(offsetof(City, size) == 606);
static_assert(offsetof(City, style) == 626);
static_assert(offsetof(City, pendingBonus) == 630);
static_assert(offsetof(City, name) == 854);
static_assert(offsetof(City, buildingCount) == 646);
static_assert(offsetof(City, firstBuilding) == 899);
static_assert(offsetof(City, portNumber) == 754);
static_assert(offsetof(City, hasPortOrWarehouse) == 758);
static_assert(offsetof(City, hasWarehouse) == 766);

constexpr uint8_t kCityBonusPaid = 1;
constexpr uint8_t kCityBonusNoticePosted = 2;

class CityDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 905;

    CityDB();

    // Raised while a city places its buildings: the placement check then keeps them off the city
    // blocking and the ramps of track.
    int32_t placementCounter = 0;

    City* GetCity(int32_t id) const;

    // The city events of the month (bonus offers).
    void MonthTick();
    // One growth step of every city.
    void GrowAll(float yearFraction, int32_t flag);
    // Every city's yearly step, then the city statistics and ranking.
    void YearTick();
    // Some city with at least one cell has the port (warehouse) of the number.
    bool HasPort(int32_t portNumber, bool port) const;
    // Writes into each cluster of the world map the city whose radius covers it, and clears the
    // map's reassignment-pending flag.
    void AssignZonesToCities();

    // A new city at the tile with its kind and name (at most 40 characters; null keeps the
    // creation name), its creation values and an empty building list; its id.
    int32_t CreateCity(float tileX, float tileY, const char* name, int32_t kind);
    void RemoveRecord(int32_t id) override;
    void ClearAll() override;
    // The city's building list (empty for an unknown id), kept beside the record.
    std::vector<CityBuildingEntry>& BuildingList(int32_t id) { return mBuildingLists[id]; }
    // Real cities and placeholder cities that own zones whose list names the class; the n-th of
    // them (from 0, by id), or null.
    int32_t CountCitiesWithClass(const char* className);
    City* FindNthCityWithClass(const char* className, int32_t n);

private:
    std::map<int32_t, std::vector<CityBuildingEntry>> mBuildingLists;
};

// The size band 0..4 of a city size (its integer part): below 62.5, 87.5, 117.5, 155, and above.
int32_t GetCitySizeBand(float size);

extern CityDB* gpdCityDB;
