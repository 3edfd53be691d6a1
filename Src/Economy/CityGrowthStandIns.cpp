// Stand-in: what the cities' growth and demand will tell. A city counts no buildings and asks for
// none, its yearly figures are 0 but for its building count, and a building finds a place when its
// class has a building type to place (no place on the terrain is looked for, nothing is built).
#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"

City::BuildingStats City::GetBuildingStats() const
{
    return BuildingStats{};
}

float City::GetGrowthDemand(int32_t) const
{
    return 0.0f;
}

City::TableFigures City::GetTableFigures() const
{
    TableFigures figures{};
    figures.counts[0] = buildingCount;
    return figures;
}

int32_t City::PlaceBuilding(const char* className, int32_t)
{
    const BuildingClass* type = gptBuildingClassDB ? gptBuildingClassDB->FindByName(className) : nullptr;
    return type && type->FindBuildingType() != 0 ? 1 : 0;
}
