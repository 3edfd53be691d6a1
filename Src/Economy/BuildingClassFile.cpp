// The ".bca" file: an int32 version, the head, the recipe count N and N recipes of 188 bytes as
// held, then from version 1005 on the tail (its reserved end is 36 bytes from version 1010 on,
// 2 before).
#include "Economy/BuildingClass.h"

#include "Economy/BuildingClassTables.h"
#include "Economy/CargoTypeDB.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Memory.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kTailVersion = 1005;
// Versions 1005 to 1009 take the short reserved end and 1010 onwards the long one; the two rows of
// the tail table meet at this number without overlapping.
constexpr int32_t kLongTailVersion = 1010;

// recipeCount closes the head because ReadFile needs it to size the recipe block that follows.
const VersionedField kClassHeadFields[] = {
    VERSIONED_TEXT(BuildingClass, name, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, baseCost, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, firstYear, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, unused40, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, yearlyCapacity, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, unused46, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, category, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, recipeCount, kEveryVersion, kLaterVersions),
};
constexpr VersionedLayout kClassHeadLayout = MakeVersionedLayout(kClassHeadFields, sizeof(BuildingClass));

const VersionedField kClassTailFields[] = {
    VERSIONED_FIELD(BuildingClass, placeable, kTailVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, purchasable, kTailVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, upgradeCost, kTailVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, upgradeBonus, kTailVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, upgradable, kTailVersion, kLaterVersions),
    VERSIONED_TEXT(BuildingClass, displayKey, kTailVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, stationSize, kTailVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, commercialWeights, kTailVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, specialRates, kTailVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, serviceFeeKind, kTailVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, portFlag, kTailVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, warehouseFlag, kTailVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, reservedTail, kLongTailVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingClass, reservedTailOld, kTailVersion, kLongTailVersion - 1),
};
constexpr VersionedLayout kClassTailLayout = MakeVersionedLayout(kClassTailFields, sizeof(BuildingClass));

// Serves both as the lowest upgrade cost and as the step that costs are rounded down to.
constexpr int32_t kMinimumUpgradeCost = 5000;

// A recipe cannot start before its cargo exists: year 1850 with a cargo from 1880 gives 1880. A
// cargo that is not found leaves the year as it was.
int16_t LaterYear(int16_t year, int32_t cargoId)
{
    const CargoType* cargo = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(cargoId) : nullptr;
    if (!cargo)
        return year;
    const int32_t cargoYear = cargo->firstYear;
    // The comparison runs in 32 bits and is clamped before narrowing, so a cargo year of 40000
    // becomes 32767 instead of wrapping to a negative year.
    return int16_t(std::clamp<int32_t>(std::max<int32_t>(year, cargoYear), INT16_MIN, INT16_MAX));
}

int32_t FindCargo(const char* name)
{
    return gpdCargoTypeDB ? gpdCargoTypeDB->FindIdByName(name) : 0;
}

// Checks a recipe as read, terminates its names and finds its cargos; the refusal's reason or null.
const char* TakeRecipe(BuildingRecipe& recipe, int32_t& badValue)
{
    // The name comes as raw bytes from the file; the forced end keeps the cargo search inside the
    // buffer.
    recipe.outputName[sizeof recipe.outputName - 1] = 0;
    // This count bounds the loop over inputs below, so it has to be checked before any input is
    // touched.
    if (recipe.inputCount < 0 || recipe.inputCount > kRecipeInputCount) {
        badValue = recipe.inputCount;
        return "recipe input count outside 0..5";
    }
    // The production margin of a processing recipe divides by q: q = 0 cannot be computed.
    if (recipe.IsProcessing() && recipe.q == 0.0f) {
        badValue = kLogNoValue;
        return "processing recipe with output 0";
    }
    // The id that came with the raw record is replaced by one looked up by name in the current
    // cargo database.
    if (recipe.HasOutput()) {
        recipe.outputId = FindCargo(recipe.outputName);
        recipe.firstYear = LaterYear(recipe.firstYear, recipe.outputId);
    }
    // The year only ever moves later: a recipe of 1850 with an output from 1870 and inputs from
    // 1860 and 1900 ends at 1900.
    for (int32_t i = 0; i < recipe.inputCount; ++i) {
        BuildingRecipeInput& input = recipe.inputs[i];
        input.cargoName[sizeof input.cargoName - 1] = 0;
        input.cargoId = FindCargo(input.cargoName);
        recipe.firstYear = LaterYear(recipe.firstYear, input.cargoId);
    }
    return nullptr;
}

} // namespace

// Reads in file order, since the version picks the head's fields and the head gives the recipe
// count. The recipe pointer is overwritten without freeing an older block, so an object that
// already holds recipes needs ReleaseData first. Refusals are logged here; a file that does not
// open is only reported by the result.
TypeFileResult BuildingClass::ReadFile(const char* path, int32_t ownId)
{
    // These fields are not in the file layouts; setting them before the open gives them defined
    // values on every return path.
    ratesYear = -1;
    soundIndex = -1;
    id = ownId;
    TypeFileStream file(path, 1);
    if (!file.IsOpen())
        return TypeFileResult::kNotOpened;
    if (!file.ReadVersion(version) || !file.ReadRecord(kClassHeadLayout, version, this)) {
        RefuseTypeFile(path, "shorter than its head", kLogNoValue);
        return TypeFileResult::kRefused;
    }
    // The product is taken in 64 bits so that a huge count cannot wrap past the check. With 1000
    // bytes left, 5 recipes (940 bytes) pass and 6 (1128) are refused.
    if (recipeCount < 0 || int64_t(recipeCount) * int64_t(sizeof(BuildingRecipe)) > file.Remaining()) {
        RefuseTypeFile(path, "recipe count beyond the file", recipeCount);
        // No array stands behind the count yet, so it must not stay set.
        recipeCount = 0;
        return TypeFileResult::kRefused;
    }
    if (recipeCount > 0) {
        const int32_t bytes = recipeCount * int32_t(sizeof(BuildingRecipe));
        recipes = static_cast<BuildingRecipe*>(AllocateMemory(bytes));
        if (!recipes || !file.Read(recipes, bytes)) {
            ReleaseData();
            RefuseTypeFile(path, "recipes cannot be read", kLogNoValue);
            return TypeFileResult::kRefused;
        }
        // One bad recipe refuses the whole class, including the recipes already taken.
        for (int32_t r = 0; r < recipeCount; ++r) {
            int32_t badValue = kLogNoValue;
            if (const char* reason = TakeRecipe(recipes[r], badValue)) {
                ReleaseData();
                RefuseTypeFile(path, reason, badValue);
                return TypeFileResult::kRefused;
            }
        }
    }
    // Called for every version; the layout's version ranges, not a test here, leave the tail out
    // for files before 1005.
    if (!file.ReadRecord(kClassTailLayout, version, this)) {
        ReleaseData();
        RefuseTypeFile(path, "shorter than its tail", kLogNoValue);
        return TypeFileResult::kRefused;
    }
    // For upgradable classes the file's bonus and cost are replaced. The cost is 65% of the base
    // cost rounded down to a multiple of 5000, at least 5000: 110000 gives 14.3, so 14 steps and
    // 70000; 5000 gives 0 steps and the minimum of 5000.
    if (upgradable) {
        upgradeBonus = 1.0f;
        const int64_t steps = TruncateToInt(double(baseCost) * 0.65 * 0.0002);
        upgradeCost = TruncateToInt(double(std::max<int64_t>(kMinimumUpgradeCost, steps * kMinimumUpgradeCost)));
    }
    // Derived data comes last, once the recipes hold their cargo ids and the tail is read.
    RebuildInputLists();
    UpdateDerivedFlags();
    UpdateSoundIndex();
    return TypeFileResult::kRead;
}

// Pointers and counts are cleared together so that no count outlives its array. The head fields,
// such as the name and cost, stay.
void BuildingClass::ReleaseData()
{
    FreeAndNull(recipes);
    recipeCount = 0;
    FreeAndNull(allInputs);
    FreeAndNull(currentInputs);
    allInputCount = 0;
    currentInputCount = 0;
}
