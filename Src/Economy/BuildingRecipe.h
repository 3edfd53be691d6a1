#pragma once
// A production recipe of a building class (`BuildingRecipe`): 188 bytes, stored in the ".bca" file
// and in the session's port records byte for byte as held. A raw recipe has an output and no
// inputs, a processing recipe an output and inputs, a consuming recipe no output.

#include <cstddef>
#include <cstdint>

constexpr int32_t kRecipeInputCount = 5;

#pragma pack(push, 1)
struct BuildingRecipeInput {
    char cargoName[20];
    int32_t cargoId; // set on reading
    float amount;    // per cycle
};

struct BuildingRecipe {
    int32_t noOutput;       // not 0: the recipe only consumes
    float q;                // output units per cycle (raw: per unit of production)
    char outputName[20];
    int32_t outputId;       // set on reading when the recipe has an output
    int16_t firstYear;      // raised on reading to the first years of its cargos
    int16_t lastYear;
    int32_t onlyUpgraded;   // only when the building carries its upgrade
    int32_t onlyNotUpgraded;
    int32_t inputCount;     // 0..5
    BuildingRecipeInput inputs[kRecipeInputCount];

    bool HasOutput() const { return noOutput == 0; }
    bool IsRaw() const { return HasOutput() && inputCount == 0; }
    bool IsProcessing() const { return HasOutput() && inputCount > 0; }
    // Active for a building with or without its upgrade in the economy year: the output cargo (if
    // any) is available, the years hold the year, the upgrade conditions are met, and (unless the
    // scenario restricts the cargos) every input cargo is available.
    bool IsActive(int32_t upgraded) const;
};
#pragma pack(pop)
static_assert(sizeof(BuildingRecipeInput) == 28);
static_assert(sizeof(BuildingRecipe) == 188);
static_assert(offsetof(BuildingRecipe, outputId) == 28);
static_assert(offsetof(BuildingRecipe, firstYear) == 32);
static_assert(offsetof(BuildingRecipe, onlyUpgraded) == 36);
static_assert(offsetof(BuildingRecipe, inputCount) == 44);
static_assert(offsetof(BuildingRecipe, inputs) == 48);
