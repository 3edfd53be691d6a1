#pragma once
// One cargo type (`CargoType`): the record of a ".cty" file and what the economy keeps of the cargo.
// The 208-byte record is written unchanged into saved games, so its layout is a file format.
//
// Cargo ids are the collection's ids 1..52; tables indexed by cargo id have 53 slots, slot 0 empty.

#include "Economy/TypeFiles.h"
#include "World/GameSessionBlock.h"

#include <cstddef>
#include <cstdint>

// Selectors (`CargoCategory`) that stations and trains use in place of one cargo id.
constexpr int32_t kCargoCategoryAll = 900;
constexpr int32_t kCargoCategoryFreight = 901;
constexpr int32_t kCargoCategorySpecial = 902;

// Special cargo kinds (`SpecialCargoKind`); every other cargo is kNotSpecial.
constexpr int32_t kSpecialPassengers = 0;
constexpr int32_t kSpecialMail = 1;
constexpr int32_t kSpecialTroops = 2;
constexpr int32_t kNotSpecial = -1;

// Highest values of the two picture indexes a file may give.
constexpr int32_t kCargoLoadParts = 32;
constexpr int32_t kCargoLoadCells = 64;

#pragma pack(push, 1)
struct CargoType {
    int32_t version;            // of the ".cty" file
    char name[20];              // the key recipes and other parts find the cargo by
    float basePrice;            // per unit; also sets the price band
    float decayRate;            // the part of a zone's stock lost per year
    uint8_t loadPart;           // which of a car's 32 load sub-models shows the cargo (0 none)
    int32_t firstYear;
    char carKey[21];            // upper-cased; matched with the cargo key of car models
    int32_t loadCell;           // 1..64: cell of the 8 x 8 load texture atlas (0 none)
    int32_t id;                 // the record's own id
    float dailyRetention;       // 1 - decay rate / 336
    uint8_t special;            // Passengers, Mail or Troops
    uint8_t passenger;
    uint8_t mail;
    uint8_t troop;
    float highestPriceFactor;
    float lowestPriceFactor;
    float turnoverFactor;       // 1 + decay rate * 0.00012400794 * 10000
    int32_t inUse;              // set by CargoTypeDB::UpdateCargoUsage
    float waiting;              // present in the world now
    float produced;             // since the game began
    float consumed;
    float lost;
    float meanZoneValue;
    float levelWeightedZoneValue;
    float secondWeightedZoneValue;
    float valueWeightedProduction;
    float productionWeights;
    float recentProductionValue;
    float reserved130[2];
    int32_t ratesMinute;        // game minute of the building totals
    float buildingRates[4];     // raw production, processed production, consumption, input demand
    uint8_t reserved158[50];

    // In use in this game and its first year has come (the economy year, EconomyYear.h).
    bool IsAvailable() const;
    // The selector is this id, every cargo, freight and this is no special cargo, or the special
    // cargos and this is one.
    bool IsInCategory(int32_t selector) const;
    // The waiting field; for a special cargo 0.2 per waiting micro load of its kind on no train.
    float GetWaitingAmount() const;
    void AddProduced(float amount, float value);
    void RemoveConsumed(float amount);
    void RemoveDecayed(float amount);
    // The four building totals of every available building class, for one game minute.
    void GetBuildingRates(float& raw, float& processed, float& consumption, float& inputDemand);
    // The cargo's values over every third economy zone of the map (plain, weighted by the zones'
    // stock and by their demand) and its recent production value; nothing before it is available.
    void UpdateZoneAverages();
    float GetRecentProductionValue() const { return recentProductionValue; }
    // The id of the rail-vehicle model that carries the cargo (0 none).
    int32_t FindCarModel() const;
};
#pragma pack(pop)
static_assert(sizeof(CargoType) == 208);
static_assert(offsetof(CargoType, basePrice) == 24);
static_assert(offsetof(CargoType, loadPart) == 32);
static_assert(offsetof(CargoType, firstYear) == 33);
static_assert(offsetof(CargoType, carKey) == 37);
static_assert(offsetof(CargoType, loadCell) == 58);
static_assert(offsetof(CargoType, id) == 62);
static_assert(offsetof(CargoType, special) == 70);
static_assert(offsetof(CargoType, highestPriceFactor) == 74);
static_assert(offsetof(CargoType, inUse) == 86);
static_assert(offsetof(CargoType, meanZoneValue) == 106);
static_assert(offsetof(CargoType, recentProductionValue) == 126);
static_assert(offsetof(CargoType, ratesMinute) == 138);
static_assert(offsetof(CargoType, buildingRates) == 142);
static_assert(offsetof(CargoType, reserved158) == 158);

// The price band of a base price: the highest and lowest price factor.
void GetCargoPriceBand(float basePrice, float& highest, float& lowest);

// Reads one ".cty" file into the zeroed record: the fields the file gives (a short file keeps the
// missing ones 0), the car key upper-cased and the daily retention. Refused: a load part above 32
// or a load cell outside 0..64.
TypeFileResult ReadCargoTypeFile(const char* path, CargoType& type);
