// A ".bca" building class file with fuzzed bytes, read as the building classes read it. A class
// that is taken holds exactly its recipes, each with at most five inputs and no processing recipe
// with q = 0; its rate tables and input lists can be built; one that is refused holds nothing.
#include "Economy/BuildingClass.h"

#include "Support/FuzzSupport.h"

#include <cstring>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("Data/BuildingTypes/fuzz.bca", data, size);
    BuildingClass type;
    std::memset(&type, 0, sizeof type);
    if (type.ReadFile(".\\Data\\BuildingTypes\\fuzz.bca", 1) != TypeFileResult::kRead) {
        FUZZ_CHECK(type.recipes == nullptr && type.allInputs == nullptr && type.currentInputs == nullptr);
        return 0;
    }
    FUZZ_CHECK(type.recipeCount >= 0 && (type.recipeCount == 0) == (type.recipes == nullptr));
    for (int32_t r = 0; r < type.recipeCount; ++r) {
        const BuildingRecipe& recipe = type.recipes[r];
        FUZZ_CHECK(recipe.inputCount >= 0 && recipe.inputCount <= kRecipeInputCount);
        FUZZ_CHECK(!(recipe.IsProcessing() && recipe.q == 0.0f));
    }
    FUZZ_CHECK(strnlen(type.name, sizeof type.name) < sizeof type.name);
    FUZZ_CHECK(strnlen(type.displayKey, sizeof type.displayKey) < sizeof type.displayKey);
    for (int32_t cargo = 0; cargo < kCargoSlotCount; ++cargo)
        type.HandlesCargo(cargo);
    type.UpdateCityLimit();
    type.ReleaseData();
    return 0;
}
