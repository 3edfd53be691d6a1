#pragma once
// Writes the type definition files from plain descriptions, for test fixtures, the fuzz seeds and
// the game folder's generator: ".cty" cargo types, ".bca" building classes, ".bty" building types,
// ".car" engine types with their ".cgo" companions and ".lco" locomotive types. Each field goes to
// the file offset its format gives, independently of the game's readers. Nothing here checks the
// description: a fixture may describe a damaged file.

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CargoTypeDef {
    int32_t version = 1002;
    std::string name;
    float basePrice = 10000;
    float decayRate = 0.5f;
    uint8_t loadPart = 0;
    int32_t firstYear = 1800;
    std::string carKey;
    int32_t loadCell = 0; // written from version 1001 on
};
std::string WriteCargoTypeFile(const CargoTypeDef& def);

// A count field that holds the size of its list.
constexpr int32_t kCountOfList = INT32_MIN;

struct RecipeDef {
    bool noOutput = false;
    float q = 1.0f;
    std::string output;
    int16_t firstYear = 1800;
    int16_t lastYear = 2100;
    int32_t onlyUpgraded = 0;
    int32_t onlyNotUpgraded = 0;
    std::vector<std::pair<std::string, float>> inputs; // cargo name, amount per cycle
    int32_t inputCount = kCountOfList;
};

struct BuildingClassDef {
    int32_t version = 1010;
    std::string name;
    uint32_t baseCost = 10000;
    int16_t firstYear = 1800;
    float yearlyCapacity = 0;
    uint8_t category = 0;
    std::vector<RecipeDef> recipes;
    int32_t recipeCount = kCountOfList;
    // The tail, written from version 1005 on.
    int32_t placeable = 1;
    int32_t purchasable = 0;
    int32_t upgradeCost = 0;
    float upgradeBonus = 0;
    int32_t upgradable = 0;
    std::string displayKey;
    uint8_t stationSize = 0;
    int32_t commercialWeights[5] = {};
    float specialRates[3][2] = {}; // attraction and generation of Passengers, Mail, Troops
    uint8_t serviceFeeKind = 0;
    uint8_t portFlag = 0;
    uint8_t warehouseFlag = 0;
};
std::string WriteBuildingClassFile(const BuildingClassDef& def);

struct AttachPointDef {
    uint8_t enabled = 0;
    int16_t x = 0;
    int16_t y = 0;
};

struct BuildingTypeDef {
    int32_t version = 1004;
    std::string typeName;
    std::string className;
    std::string modelName;
    std::string secondName;
    uint8_t width = 1;
    uint8_t depth = 1;
    uint8_t resolution = 48;
    int32_t regionMask = 0x3F;
    int16_t attachX = 0;
    int16_t attachY = 0;
    // The occupancy by sub-cell: depth x 4 rows of width x 4 digits, each digit the sample value
    // (0..15) of the sub-cell's resolution / 4 x resolution / 4 samples. Empty: every sample 1.
    std::vector<std::string> subCells;
    // When not empty, the grid bytes as they stand (for damaged grids).
    std::string rawGrid;
    // The tail, written from version 1001 on.
    int32_t notInPlacementList = 0;
    AttachPointDef attachPoints[12];
    std::string cropName;
    int32_t sizeFactor = 1;
};
std::string WriteBuildingTypeFile(const BuildingTypeDef& def);
// The occupancy grid bytes of the description (width x depth x r x r / 2).
std::string OccupancyGridBytes(const BuildingTypeDef& def);

struct EngineTypeDef {
    int32_t version = 1002;
    int32_t kind = 1;
    std::string displayName; // written from version 1002 on
    std::string fileBaseName;
    std::string modelName;
    std::string skinName;
    std::string imageBagName;
    int32_t firstPicture = 0;
    int32_t firstYear = 1800;
    int32_t lastYear = 2100;
    float emptyWeight = 10;
};
std::string WriteEngineTypeFile(const EngineTypeDef& def);
// The ".cgo" companion: the loaded figure and the cargo key.
std::string WriteCargoCarFile(float loadedFigure, const std::string& cargoKey);

struct LocomotiveTypeDef {
    int32_t version = 2005;
    std::string name;
    float topSpeed = 80;
    float weightFigure = 100;
    float weightDivisor = 300;
    int32_t accelerationClass = 2;
    int32_t comfortClass = 1;
    int32_t reliabilityIndex = 3;
    float baseValue = 50000;
    int32_t powerKind = 0;
    float upkeep = 2000;
    float operatingCost = 1.5f;
    uint8_t regionFlags[3] = {0, 0, 0};
    int32_t chugSound = 0;   // written from version 2005 on
    int32_t whistleSound = 0;
};
std::string WriteLocomotiveTypeFile(const LocomotiveTypeDef& def);
