#pragma once
// A building class (`BuildingClass`): what a kind of building is and does, read from a ".bca" file
// of ".\Data\BuildingTypes\". Held in `gptBuildingClassDB` only, never saved. The record owns its
// recipe array and its two input lists on the heap; the collection frees them when it removes it.

#include "Economy/BuildingRecipe.h"
#include "Economy/TypeFiles.h"
#include "World/GameSessionBlock.h"

#include <cstdint>

// `BuildingCategory`.
constexpr uint8_t kBuildingCategoryHouse = 0;
constexpr uint8_t kBuildingCategoryStation = 1;
constexpr uint8_t kBuildingCategoryIndustry = 2;
constexpr uint8_t kBuildingCategoryCommercial = 3;
constexpr uint8_t kBuildingCategoryStationAddOn = 4;

constexpr int32_t kCitySizeClassCount = 5;
constexpr int32_t kNoCityLimit = 99999;

// The four per-cargo rate tables of a class.
enum BuildingRate : int32_t { kRateRaw, kRateProcessed, kRateConsumerUse, kRateProcessingInput, kRateKinds };

struct BuildingClass {
    // The ".bca" head.
    int32_t version;
    char name[30];            // the key building types, cities and the event tables use
    uint32_t baseCost;
    int16_t firstYear;
    int16_t unused40;
    float yearlyCapacity;     // output units per year of a processing building
    int32_t unused46;
    uint8_t category;         // BuildingCategory
    int32_t recipeCount;
    // The tail of version 1005 and later.
    int32_t placeable;        // offered in the building placement list
    int32_t purchasable;      // companies can buy it
    int32_t upgradeCost;
    float upgradeBonus;
    int32_t upgradable;
    char displayKey[61];      // translated with TranslateName
    uint8_t stationSize;      // 0 small, 1 medium, 2 large, 3 and 4 other station kinds
    int32_t commercialWeights[kCitySizeClassCount];
    float specialRates[3][2]; // attraction and generation of Passengers, Mail, Troops
    uint8_t serviceFeeKind;   // 0, 1, 2; other values none
    uint8_t portFlag;
    uint8_t warehouseFlag;
    uint8_t reservedTail[36];     // version 1010 and later
    uint8_t reservedTailOld[2];   // versions 1005..1009

    BuildingRecipe* recipes;  // recipeCount of them, or null

    // Derived.
    int32_t cityLimit;
    int32_t id;
    float rates[kRateKinds][2][kCargoSlotCount]; // by rate, mode (0 not upgraded, 1 upgraded), cargo
    int32_t ratesYear;                           // -1: never computed
    uint8_t processor;
    uint8_t hasOutput;
    int32_t portNumber;       // of the port and warehouse clones
    int32_t soundIndex;       // row of the building sound table, -1 none
    int16_t* allInputs;       // the input cargos of every recipe, ascending
    int32_t allInputCount;
    int16_t* currentInputs;   // those of the recipes whose years hold the current year
    int32_t currentInputCount;
    int32_t available;        // available in this game
    int32_t firstBuiltNoticed;

    // Reads the file into the zeroed record of the id (the stream layer reports a file that does
    // not open). Refused, with nothing allocated: a short file, a recipe count below 0 or beyond
    // the file, an input count above 5, a processing recipe with q = 0.
    TypeFileResult ReadFile(const char* path, int32_t ownId);
    // Frees the recipes and the input lists and clears their pointers.
    void ReleaseData();

    bool IsAvailable() const;
    bool IsIndustry() const { return category == kBuildingCategoryIndustry; }
    bool IsPortOrWarehouse() const { return portFlag || warehouseFlag; }
    bool IsRawProducer() const;
    int32_t CountActiveProcessRecipes(int32_t upgraded) const;
    void GetCargoRates(int32_t cargo, int32_t mode, float& raw, float& processed, float& consumerUse,
                       float& processingInput);
    float GetTotalOutput(int32_t cargo, int32_t mode);
    float GetInputDemand(int32_t cargo, int32_t mode);
    bool HandlesCargo(int32_t cargo);
    // The first building type of this class, 0 when none.
    int32_t FindBuildingType() const;

    // The class's row of the building sound table: false without a row or without such a sound.
    bool GetAmbientSound(const char*& key, float& range, float& volume) const;
    bool GetRandomSoundChance(float& chance) const;
    bool GetRandomSound(const char*& key, float& volume, float& range, int32_t& count) const;

    void RebuildInputLists();
    // Processor and has-output flags (industries only).
    void UpdateDerivedFlags();
    void UpdateCityLimit();
    void UpdateSoundIndex();

private:
    void RebuildRates();
};
