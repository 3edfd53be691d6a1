#pragma once
// The placed buildings (gpdBuildingDB): variable records, each a whole 993-byte building held on
// the heap by the collection; no sorted order. Owned by the world map.

#include "Engine/Core/FlexArray.h"

#include <cstddef>
#include <cstdint>

struct BuildingClass;

#pragma pack(push, 1)
struct Building {
    // Stand-in of the world object the building is: only its position, in cells.
    float tileX;
    float tileY;
    uint8_t objectPart[614];
    uint16_t cityId;       // 0 none
    uint16_t nextInCity;   // the next building of the city's chain, 0 at the end
    int32_t firstMicroLoad;
    int32_t ownerCompany; // 0 none
    float investedValue;  // the price the owner paid
    uint8_t specialRates[24];
    uint8_t streaks[8];
    int32_t boughtAtConstruction;
    uint16_t nextInZone; // the next building of the same economy zone's chain, 0 at the end
    int32_t ownId;
    int32_t stationId; // station buildings; 0 none
    uint8_t productionPart[288];
    int32_t buildingTypeId;
    int32_t buildingClassId;
    uint8_t buildState; // 0 site, 1 built
    int32_t buildYear;
    uint8_t rest[8];

    // Adds the five yearly values to their totals and shifts the ten-year histories.
    void RollYear();
    // The normal tint back, or the served-station tint while that view is on.
    void RefreshTint();
    bool IsBuilt() const { return buildState == 1; }
    // It has a station; its class is a station add-on (category 4).
    bool IsStationBuilding() const { return stationId != 0; }
    bool IsStationAddOn() const;
    // The class's upgrade model, for classes that take one.
    void AddUpgrade();
    // The dust of an earthquake rises from a built building.
    void StartQuakeDust(float intensity);
    void SetNextInZone(uint16_t building) { nextInZone = building; }
    uint8_t GetBuildState() const { return buildState; }
    // The building's class, or null.
    BuildingClass* GetBuildingClass() const;
    // The building's map cell (its world object's position / 92).
    float GetTileX() const { return tileX; }
    float GetTileY() const { return tileY; }
    // The territory id of the map cell under the building, 0 none.
    int32_t GetTerritory() const;
    // The price for which the company could buy the building.
    float GetPurchasePrice(int32_t companyId) const;
    // The yearly output rate of the cargo: the class's rate times the type's size count.
    float GetOutputRate(int32_t cargo) const;
};
#pragma pack(pop)
static_assert(sizeof(Building) == 993);
static_assert(offsetof(Building, cityId) == 622);
static_assert(offsetof(Building, nextInCity) == 624);
static_assert(offsetof(Building, ownerCompany) == 630);
static_assert(offsetof(Building, investedValue) == 634);
static_assert(offsetof(Building, nextInZone) == 674);
static_assert(offsetof(Building, stationId) == 680);
static_assert(offsetof(Building, buildingTypeId) == 972);
static_assert(offsetof(Building, buildingClassId) == 976);
static_assert(offsetof(Building, buildState) == 980);
static_assert(offsetof(Building, buildYear) == 981);

class BuildingDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 993;

    BuildingDB();

    // The building of that id, or null (also for a record too short to be one).
    Building* GetBuilding(int32_t id) const;
    // The number of buildings of the building class.
    int32_t CountOfClass(int32_t classId);
    // The same, each building counting as the families of its building type, at least 1.
    int32_t CountOfClassWeighted(int32_t classId);

    // A quarter of the buildings run their production step, by the week of the month.
    void WeekTick();
    // The consistency check of every building while its debug option is on.
    void Validate();
};

extern BuildingDB* gpdBuildingDB;

// Sets every building of the cells in the square of the radius around the vertex on the ground
// again (after a height change under them).
void ReseatBuildingsInSquare(int32_t x, int32_t z, int32_t radius);
