/*
 * Finds a station's style by joining each style word with the current size's word and comparing
 * the result with the building's type name, then asks the type database for that style in the
 * wanted size. The replacement is handed on to the building unchanged.
 */
#include "Economy/StationEnlarge.h"

#include "Economy/Building.h"
#include "Economy/BuildingType.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/StationNames.h"
#include "Engine/Core/TextHelpers.h"

#include <cstdio>

int32_t FindEnlargedStationType(const Building& building, int32_t size)
{
    const BuildingType* type = building.GetBuildingType();
    const int32_t current = building.GetStationSize();
    // The current size is checked too because it indexes StationKindName, whose entries 3 and 4
    // are not sizes.
    if (!type || !gpdBuildingTypeDB || !building.IsTrainStationBuilding() || size < 0 || size > 2 || current < 0 ||
        current > 2)
        return 0;
    // The style whose name with the current size's is the type's ("Tudor" + "StationMed").
    for (int32_t style = 0; style < kStationStyleCount; ++style) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%s", StationStyle[style], StationKindName[current]);
        // The first match wins, so a style word listed twice resolves to its lower index:
        // "Victorian" gives style 1, not 5.
        if (CompareTextIgnoringCase(type->typeName, name) == 0)
            return gpdBuildingTypeDB->FindStationType(style, size);
    }
    return 0;
}

bool EnlargeStation(Building& building, int32_t newType, bool checkOnly, float& cost, char* reason,
                    int32_t capacity)
{
    return building.ChangeStationType(newType, checkOnly, cost, reason, capacity);
}
