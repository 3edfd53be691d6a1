#pragma once
// A placed building (`Building`): one house, industry, commercial building, station building or
// station add-on. The 993-byte record is held by gpdBuildingDB and written into saved games byte
// for byte, so its layout is a file format. Its first 622 bytes stand for the world object: they
// stay zero in the record (and so in files) and are ignored on reading; the live world object (a
// BuildingObject) and the footprint it holds live beside the record in the collection.
//
// A building is placed as a site (state 0) and constructed later (state 1); only built buildings
// produce, are hovered and are counted.

#include <cstddef>
#include <cstdint>

struct BuildingClass;
struct BuildingFootprint;
struct BuildingType;
struct EconomyZone;
struct Station;
class BuildingObject;

constexpr int32_t kBuildingHistoryYears = 10;
constexpr int32_t kBuildingSpecialCargos = 3; // Passengers, Mail, Troops
constexpr int32_t kBuildingWorldObjectBytes = 622;
constexpr int32_t kBuildingTypeNameBytes = 30;

// The five figures a building keeps per year, in the order of the lifetime totals.
enum BuildingFigure : int32_t { kFigureConsumed, kFigureProduced, kFigureRevenue, kFigureInputCost, kFigureUpkeep, kFigureCount };

#pragma pack(push, 1)
struct Building {
    uint8_t worldObject[kBuildingWorldObjectBytes]; // zero: the world object lives beside the record
    uint16_t cityId;       // 0 none
    uint16_t nextInCity;   // the next building of the city's chain, 0 at the end
    int32_t firstMicroLoad; // the first micro load the building holds, 0 none
    int32_t ownerCompany;  // 0 none
    float investedValue;   // the price the owner paid
    float attraction[kBuildingSpecialCargos];
    float generation[kBuildingSpecialCargos];
    float profitStreak;    // -6..36
    float supplyStreak;    // -6..36
    int32_t boughtAtConstruction; // 1 when a company paid for it
    uint16_t nextInZone;   // the next building of the same economy zone's chain, 0 at the end
    int32_t ownId;
    int32_t stationId;     // station buildings; 0 none
    float lifetime[kFigureCount];
    float history[kFigureCount][kBuildingHistoryYears]; // [figure][years back]
    int32_t zoneX;         // tile x / 4
    int32_t zoneY;
    uint8_t editorPlaced;
    uint8_t stockByte;     // the amount produced in stock mode
    uint8_t reserved[28];
    char typeName[kBuildingTypeNameBytes];
    int32_t buildingTypeId;
    int32_t buildingClassId;
    uint8_t buildState;    // 0 site, 1 built
    int32_t buildYear;
    int32_t cosmetic[2];   // 0..9 each, from the free generator

    // ---- Lifetime (Building.cpp).
    // On a zeroed record just added to the collection: the world object at (x, y) in cells, the
    // zone and city chains, the footprint of a built building, the station of a station class.
    // False when the type name is unknown (the record is then left without a world object).
    bool Init(int32_t id, int32_t typeId, float x, float y, float angle, int32_t state, int32_t owner);
    // A site becomes a built building, paid by the company (0 none); false when refused.
    bool Construct(float x, float y, int32_t company);
    // Leaves every list it is in and destroys its world object (the collection's remove).
    void Destroy();
    // The type and class ids by the type name; false when no type has that name.
    bool FindType();

    // ---- Place (Building.cpp); cells.
    // The building moves to (x, y): its zone chain, the add-on lists, the ground height (a port's
    // by the water near it), its station.
    void SetPosition(float x, float y, float offset);
    // The height rule of SetPosition alone.
    void ReplaceOnGround();
    void AlignToStationTrack();
    void RegisterWithZoneStations();
    // A new footprint at (x, y) in place of the one it had; the saved one restored after loading.
    void CreateFootprintAt(float x, float y);
    void RecreateFootprint();

    // ---- Station buildings (BuildingStationChange.cpp).
    bool ChangeStationType(int32_t newType, bool checkOnly, float& cost, char* message, int32_t capacity);

    // ---- Money (BuildingValue.cpp).
    float GetPurchasePrice(int32_t companyId) const;
    float GetProfitability() const;
    void EarnServiceFee();
    void RollYear();

    // ---- Production (BuildingProduction.cpp).
    void Produce(int32_t initial);
    void SpawnSpecialLoad(int32_t kind, float trackFactor);
    bool SharesStationWith(int32_t otherId) const;
    float GetRecipeMargin(int32_t recipe) const;
    void DropLoadsSharingStation(int32_t stationId);

    // ---- Looks (BuildingLooks.cpp).
    void RefreshTint();
    void SetHighlight(uint32_t colour);
    void ShowQuakeDust(float strength);
    // The building's running effects end and a "Construct" dust rises at it and at the corners of
    // its footprint, sized by the model's radius times the scale.
    void RaiseDust(float scale);
    void StartQuakeDust(float strength) { ShowQuakeDust(strength); }
    // Adds or removes the upgrade model; only an upgradable class takes one.
    void AddUpgrade();
    void RemoveUpgrade();

    // ---- Queries.
    bool IsBuilt() const { return buildState == 1; }
    uint8_t GetBuildState() const { return buildState; }
    bool IsStationBuilding() const { return stationId != 0; }
    bool IsStationAddOn() const;
    bool IsTrainStationBuilding() const;
    bool IsUpgraded() const;
    void SetNextInZone(uint16_t building) { nextInZone = building; }
    BuildingClass* GetBuildingClass() const;
    BuildingType* GetBuildingType() const;
    BuildingObject* GetObject() const;
    BuildingFootprint* GetFootprint() const;
    Station* GetStation() const;
    int32_t GetOwnerCompany() const { return ownerCompany; }
    EconomyZone* GetEconomyZone() const;
    // The building's map cell (its world object's position / 92); the centre of its zone
    // without a world object.
    float GetTileX() const;
    float GetTileY() const;
    // The territory id of the map cell under the building, 0 none.
    int32_t GetTerritory() const;
    int32_t GetServiceFeeKind() const;
    int32_t GetStationSize() const;
    // The class's yearly output of the cargo in the building's mode, times the type's size.
    float GetYearlyProduction(int32_t cargo) const;
    bool IsRecipeActive(int32_t recipe) const;
    float GetHistory(int32_t figure, int32_t yearsBack) const;
    float GetConsumedHistory(int32_t n) const { return GetHistory(kFigureConsumed, n); }
    float GetProducedHistory(int32_t n) const { return GetHistory(kFigureProduced, n); }
    float GetRevenueHistory(int32_t n) const { return GetHistory(kFigureRevenue, n); }
    float GetInputCostHistory(int32_t n) const { return GetHistory(kFigureInputCost, n); }
    float GetUpkeepHistory(int32_t n) const { return GetHistory(kFigureUpkeep, n); }
    float GetProfit(int32_t n) const { return GetRevenueHistory(n) - GetInputCostHistory(n) - GetUpkeepHistory(n); }
};
#pragma pack(pop)
static_assert(sizeof(Building) == 993);
static_assert(offsetof(Building, cityId) == 622);
static_assert(offsetof(Building, nextInCity) == 624);
static_assert(offsetof(Building, firstMicroLoad) == 626);
static_assert(offsetof(Building, ownerCompany) == 630);
static_assert(offsetof(Building, investedValue) == 634);
static_assert(offsetof(Building, attraction) == 638);
static_assert(offsetof(Building, generation) == 650);
static_assert(offsetof(Building, profitStreak) == 662);
static_assert(offsetof(Building, supplyStreak) == 666);
static_assert(offsetof(Building, boughtAtConstruction) == 670);
static_assert(offsetof(Building, nextInZone) == 674);
static_assert(offsetof(Building, ownId) == 676);
static_assert(offsetof(Building, stationId) == 680);
static_assert(offsetof(Building, lifetime) == 684);
static_assert(offsetof(Building, history) == 704);
static_assert(offsetof(Building, zoneX) == 904);
static_assert(offsetof(Building, zoneY) == 908);
static_assert(offsetof(Building, editorPlaced) == 912);
static_assert(offsetof(Building, stockByte) == 913);
static_assert(offsetof(Building, reserved) == 914);
static_assert(offsetof(Building, typeName) == 942);
static_assert(offsetof(Building, buildingTypeId) == 972);
static_assert(offsetof(Building, buildingClassId) == 976);
static_assert(offsetof(Building, buildState) == 980);
static_assert(offsetof(Building, buildYear) == 981);
static_assert(offsetof(Building, cosmetic) == 985);

// The factor of special-cargo generation and raw production by the track pieces in the world:
// 0.5 below 150 pieces up to 1.1 from 1500 on.
float GetTrackProductionFactor(int32_t pieces);

// The class named "Nuclear Power Plant" and "Electric Plant" (ignoring case).
bool IsNuclearPlantClass(const BuildingClass& type);
bool IsCoalPlantClass(const BuildingClass& type);
