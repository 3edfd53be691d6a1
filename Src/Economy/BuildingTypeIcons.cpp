// The 2D icon of a building type, its station attachment point and its availability.
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingType.h"
#include "Economy/StationNames.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"

#include <cstdio>

namespace {

const char kDefaultIconBag[] = "2DDefaultBuilding.imb";
constexpr int32_t kCommercialModelNumbers = 10;

// Without a pack system no file is known, so GetIconBagName then ends on the default bag.
bool IsKnownFile(const char* name)
{
    return gptPackSystem && gptPackSystem->HasFile(name, 0, nullptr);
}

} // namespace

// Candidates go from the most specific to the most general: the model's own bag, a housing bag of
// the station style, a commercial bag by size, then the default. Each one overwrites name, and a
// known file ends the search at the first two stages.
void BuildingType::GetIconBagName(char* name, int32_t capacity) const
{
    if (!name || capacity <= 0)
        return;
    FormatText(name, capacity, "2D%1.imb", modelName);
    if (IsKnownFile(name))
        return;
    for (const char* style : StationStyle) {
        char houses[64];
        std::snprintf(houses, sizeof houses, "%shouses", style);
        if (CompareTextIgnoringCase(secondName, houses) != 0)
            continue;
        // A sizeFactor of 1 picks the single-family bag, 2 or more the multi-family one. If the
        // pack lacks that bag, the unknown name stays in the buffer and the last check replaces
        // it.
        FormatText(name, capacity, sizeFactor < 2 ? "2D%1HousesSinglFam.imb" : "2D%1HousesMultiFam.imb", style);
        if (IsKnownFile(name))
            return;
    }
    static const char* const kCommercialModels[3] = {"CommercialS%02d", "CommercialM%02d", "CommercialL%02d"};
    static const char* const kCommercialBags[3] = {"2DCommercialSml.imb", "2DCommercialMed.imb",
                                                   "2DCommercialLrg.imb"};
    // Model numbers run from 00 to 09, so "CommercialM07" gives the medium bag while
    // "CommercialM10" matches nothing.
    for (int32_t i = 0; i < kCommercialModelNumbers; ++i) {
        for (int32_t size = 0; size < 3; ++size) {
            char model[32];
            std::snprintf(model, sizeof model, kCommercialModels[size], int(i));
            if (CompareTextIgnoringCase(modelName, model) == 0)
                CopyTextBounded(name, kCommercialBags[size], capacity - 1);
        }
    }
    if (!IsKnownFile(name))
        CopyTextBounded(name, kDefaultIconBag, capacity - 1);
}

bool BuildingType::GetStationAttachPoint(int32_t& x, int32_t& y) const
{
    const BuildingClass* type = gptBuildingClassDB ? gptBuildingClassDB->GetClass(classId) : nullptr;
    if (!type || type->category != kBuildingCategoryStation)
        return false;
    // The outputs are written only for station classes; on false the caller's x and y keep their
    // old values.
    x = attachX;
    y = attachY;
    return true;
}

bool BuildingType::IsAvailable() const
{
    const BuildingClass* type = gptBuildingClassDB ? gptBuildingClassDB->GetClass(classId) : nullptr;
    return type && type->IsAvailable();
}
