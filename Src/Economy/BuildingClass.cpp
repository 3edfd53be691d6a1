// What a building class makes of its recipes: availability, the per-cargo rate tables, the input
// lists, the derived flags, the city limit and the sound table row.
#include "Economy/BuildingClass.h"

#include "Economy/BuildingClassTables.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/EconomyYear.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"

#include <algorithm>
#include <cstring>

namespace {

// Every GetCurrentYear call here passes this same value, so recipe activity, rates and input lists
// are judged by one year.
constexpr int32_t kYearWithoutSession = 1801;

// Cargo ids index the rate tables and the mark array directly, so ids read from recipes pass this
// test first; 0 is refused because it stands for no cargo.
bool IsCargoId(int32_t id)
{
    return id > 0 && id < kCargoSlotCount;
}

// A missing cargo database or an unknown id counts as unavailable, which makes a recipe with that
// output inactive.
bool IsCargoAvailable(int32_t id)
{
    const CargoType* cargo = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(id) : nullptr;
    return cargo && cargo->IsAvailable();
}

// Bounds the count to the size of the inputs array. Port recipes are copied in as raw bytes, so
// the loops over inputs rely on this limit.
int32_t InputCountOf(const BuildingRecipe& recipe)
{
    const int32_t count = recipe.inputCount; // packed: taken by value
    return std::clamp(count, 0, kRecipeInputCount);
}

// Counts first, then fills, so the allocation fits exactly. With mark 2 at cargo 3 and mark 1 at
// cargo 7, least 1 gives {3, 7} and least 2 gives {3}. No match or a failed allocation gives null
// with a count of 0; otherwise the caller owns the list.
int16_t* MakeList(const uint8_t (&marks)[kCargoSlotCount], uint8_t least, int32_t& count)
{
    count = 0;
    for (int32_t cargo = 1; cargo < kCargoSlotCount; ++cargo)
        count += marks[cargo] >= least ? 1 : 0;
    if (count == 0)
        return nullptr;
    auto* list = static_cast<int16_t*>(AllocateMemory(count * int32_t(sizeof(int16_t))));
    if (!list) {
        count = 0;
        return nullptr;
    }
    int32_t n = 0;
    for (int32_t cargo = 1; cargo < kCargoSlotCount; ++cargo) {
        if (marks[cargo] >= least)
            list[n++] = int16_t(cargo);
    }
    return list;
}

} // namespace

bool BuildingRecipe::IsActive(int32_t upgraded) const
{
    if (HasOutput() && !IsCargoAvailable(outputId))
        return false;
    const int32_t year = GetCurrentYear(kYearWithoutSession);
    // Both ends are inclusive: a recipe still runs in its last year.
    if (year < firstYear || year > lastYear)
        return false;
    if ((onlyUpgraded && !upgraded) || (onlyNotUpgraded && upgraded))
        return false;
    // In this mode the inputs are not checked for availability; the output, the years and the
    // upgrade state have already been tested above.
    if (gptGameSession && gptGameSession->IsRestrictedCargoMode())
        return true;
    for (int32_t i = 0; i < InputCountOf(*this); ++i) {
        if (!IsCargoAvailable(inputs[i].cargoId))
            return false;
    }
    return true;
}

bool BuildingClass::IsAvailable() const
{
    if (!available)
        return false;
    // The option waives only the start year; a class switched off for this game has already been
    // refused.
    return ReadGameOption(GameOption::kIgnoreBuildingDates) || GetEconomyYear(0) >= firstYear;
}

// One recipe without output settles the answer as false, even beside raw recipes. A class with no
// recipes is not a raw producer either.
bool BuildingClass::IsRawProducer() const
{
    bool raw = false;
    for (int32_t r = 0; r < recipeCount; ++r) {
        if (!recipes[r].HasOutput())
            return false;
        raw = raw || recipes[r].inputCount == 0;
    }
    return raw;
}

int32_t BuildingClass::CountActiveProcessRecipes(int32_t upgraded) const
{
    int32_t count = 0;
    for (int32_t r = 0; r < recipeCount; ++r)
        count += recipes[r].IsProcessing() && recipes[r].IsActive(upgraded) ? 1 : 0;
    return count;
}

void BuildingClass::RebuildRates()
{
    std::memset(rates, 0, sizeof rates);
    ratesYear = GetCurrentYear(kYearWithoutSession);
    for (int32_t mode = 0; mode < 2; ++mode) {
        // The floor of 1 keeps the division below defined when no processing recipe is active in
        // this mode.
        const int32_t processing = std::max(1, CountActiveProcessRecipes(mode));
        // The capacity is split evenly among the active processing recipes: 120 units over two of
        // them gives each 60.
        const float share = yearlyCapacity / float(processing);
        for (int32_t r = 0; r < recipeCount; ++r) {
            const BuildingRecipe& recipe = recipes[r];
            if (!recipe.IsActive(mode))
                continue;
            const int32_t inputs = InputCountOf(recipe);
            // A recipe without inputs adds its own quantity and takes no part of the capacity.
            // Rates are summed, so several recipes for one cargo add up.
            if (recipe.HasOutput() && inputs == 0) {
                if (IsCargoId(recipe.outputId))
                    rates[kRateRaw][mode][recipe.outputId] += recipe.q;
            } else if (recipe.HasOutput()) {
                if (IsCargoId(recipe.outputId))
                    rates[kRateProcessed][mode][recipe.outputId] += share;
                // Share divided by q is the number of runs a year, and each run takes the input
                // amount: share 60, q 2 and amount 1.5 need 45 units. The floor of 0.1 guards
                // against a q of zero.
                for (int32_t i = 0; i < inputs; ++i) {
                    if (IsCargoId(recipe.inputs[i].cargoId))
                        rates[kRateProcessingInput][mode][recipe.inputs[i].cargoId] +=
                            share / std::max(float(recipe.q), 0.1f) * recipe.inputs[i].amount;
                }
            } else {
                // Without an output there is nothing to scale by, so the amounts are entered as
                // they stand.
                for (int32_t i = 0; i < inputs; ++i) {
                    if (IsCargoId(recipe.inputs[i].cargoId))
                        rates[kRateConsumerUse][mode][recipe.inputs[i].cargoId] += recipe.inputs[i].amount;
                }
            }
        }
    }
}

// The tables are rebuilt on the first request in a new year, which is why this and its callers are
// not const. An invalid cargo or mode leaves all four results at zero.
void BuildingClass::GetCargoRates(int32_t cargo, int32_t mode, float& raw, float& processed, float& consumerUse,
                                  float& processingInput)
{
    raw = processed = consumerUse = processingInput = 0.0f;
    if (!IsCargoId(cargo) || mode < 0 || mode > 1)
        return;
    if (ratesYear != GetCurrentYear(kYearWithoutSession))
        RebuildRates();
    raw = rates[kRateRaw][mode][cargo];
    processed = rates[kRateProcessed][mode][cargo];
    consumerUse = rates[kRateConsumerUse][mode][cargo];
    processingInput = rates[kRateProcessingInput][mode][cargo];
}

float BuildingClass::GetTotalOutput(int32_t cargo, int32_t mode)
{
    float raw, processed, consumerUse, processingInput;
    GetCargoRates(cargo, mode, raw, processed, consumerUse, processingInput);
    return raw + processed;
}

// Covers inputs of recipes with an output only; what recipes without one use is in the consumer
// rate.
float BuildingClass::GetInputDemand(int32_t cargo, int32_t mode)
{
    float raw, processed, consumerUse, processingInput;
    GetCargoRates(cargo, mode, raw, processed, consumerUse, processingInput);
    return processingInput;
}

// Relies on RebuildInputLists having run for the current year, because the list is read as it
// stands and is not refreshed here.
bool BuildingClass::HandlesCargo(int32_t cargo)
{
    for (int32_t i = 0; i < currentInputCount; ++i) {
        if (currentInputs[i] == cargo)
            return true;
    }
    if (GetTotalOutput(cargo, 0) > 0.001f)
        return true;
    const int32_t kind = gpdCargoTypeDB ? gpdCargoTypeDB->GetSpecialKind(cargo) : kNotSpecial;
    // Special cargos have rates of their own outside the recipes; either attraction or generation
    // is enough.
    return kind != kNotSpecial && (specialRates[kind][0] > 0.0f || specialRates[kind][1] > 0.0f);
}

// Several types may share a class; the first in collection order is returned.
int32_t BuildingClass::FindBuildingType() const
{
    if (!gpdBuildingTypeDB)
        return 0;
    for (int32_t n = 0; n < gpdBuildingTypeDB->Count(); ++n) {
        const int32_t typeId = gpdBuildingTypeDB->IdAt(n, 0);
        const BuildingType* type = gpdBuildingTypeDB->GetType(typeId);
        if (type && type->classId == id)
            return typeId;
    }
    return 0;
}

// The index is checked before the table is touched, since -1 means no row. On false the caller's
// variables are left unchanged, as in the two getters below.
bool BuildingClass::GetAmbientSound(const char*& key, float& range, float& volume) const
{
    if (soundIndex < 0 || soundIndex >= kBuildingSoundRowCount || !BuildingSoundTable[soundIndex].ambient)
        return false;
    const BuildingSoundRow& row = BuildingSoundTable[soundIndex];
    key = row.key;
    range = row.ambientRange;
    volume = row.ambientVolume;
    return true;
}

// Tests the same conditions as GetRandomSound, so both succeed or fail together for a class.
bool BuildingClass::GetRandomSoundChance(float& chance) const
{
    if (soundIndex < 0 || soundIndex >= kBuildingSoundRowCount || BuildingSoundTable[soundIndex].randomCount <= 0)
        return false;
    chance = BuildingSoundTable[soundIndex].randomChance;
    return true;
}

bool BuildingClass::GetRandomSound(const char*& key, float& volume, float& range, int32_t& count) const
{
    if (soundIndex < 0 || soundIndex >= kBuildingSoundRowCount || BuildingSoundTable[soundIndex].randomCount <= 0)
        return false;
    const BuildingSoundRow& row = BuildingSoundTable[soundIndex];
    key = row.key;
    volume = row.randomVolume;
    range = row.randomRange;
    count = row.randomCount;
    return true;
}

void BuildingClass::RebuildInputLists()
{
    // 1: an input of some recipe; 2: of a recipe whose years hold the current year.
    uint8_t marks[kCargoSlotCount] = {};
    const int32_t year = GetCurrentYear(kYearWithoutSession);
    for (int32_t r = 0; r < recipeCount; ++r) {
        const BuildingRecipe& recipe = recipes[r];
        // Only the years count here. Availability and upgrade state are ignored, so the current
        // list can name inputs of a recipe that IsActive refuses.
        const uint8_t mark = recipe.firstYear <= year && year <= recipe.lastYear ? 2 : 1;
        for (int32_t i = 0; i < InputCountOf(recipe); ++i) {
            const int32_t cargo = recipe.inputs[i].cargoId;
            if (IsCargoId(cargo))
                marks[cargo] = std::max(marks[cargo], mark);
        }
    }
    // The old lists are freed here, so both pointers must be null or owned by this record on
    // entry.
    FreeAndNull(allInputs);
    FreeAndNull(currentInputs);
    allInputs = MakeList(marks, 1, allInputCount);
    currentInputs = MakeList(marks, 2, currentInputCount);
}

void BuildingClass::UpdateDerivedFlags()
{
    hasOutput = 0;
    processor = 0;
    if (!IsIndustry())
        return;
    bool everyRecipeHasInputs = true;
    for (int32_t r = 0; r < recipeCount; ++r) {
        hasOutput = hasOutput || recipes[r].HasOutput();
        everyRecipeHasInputs = everyRecipeHasInputs && recipes[r].inputCount > 0;
    }
    // An industry with one raw and one processing recipe has output but is no processor. One
    // without any output, or without recipes at all, is a processor.
    processor = !hasOutput || everyRecipeHasInputs;
}

// Reads the processor flag, so UpdateDerivedFlags has to run before this.
void BuildingClass::UpdateCityLimit()
{
    cityLimit = processor ? 3 : (IsIndustry() ? 4 : kNoCityLimit);
    // The loop does not stop at a match: the last matching row wins, so a longer prefix overrides
    // a shorter one only when it stands after it.
    for (const CityLimitRow& row : CityLimitTable) {
        if (StartsWithIgnoringCase(name, row.prefix))
            cityLimit = row.limit;
    }
}

void BuildingClass::UpdateSoundIndex()
{
    soundIndex = FindBuildingSoundRow(name);
}
