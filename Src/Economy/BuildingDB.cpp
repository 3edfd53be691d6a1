// Stand-in: the collection, the class counts and the class look-ups are final; buildings neither
// produce, roll their years, raise the dust of an earthquake nor carry an upgrade model until the
// economy is built, and their purchase price takes no profit history, as they keep none yet.
#include "Economy/BuildingDB.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/Company.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>

BuildingDB* gpdBuildingDB = nullptr;

void Building::RollYear() {}

void Building::RefreshTint() {}

void Building::StartQuakeDust(float) {}

BuildingClass* Building::GetBuildingClass() const
{
    return gptBuildingClassDB ? gptBuildingClassDB->GetClass(buildingClassId) : nullptr;
}

bool Building::IsStationAddOn() const
{
    const BuildingClass* type = GetBuildingClass();
    return type && type->category == kBuildingCategoryStationAddOn;
}

// Stand-in: the upgrade is a model of the world object, which buildings do not make yet.
void Building::AddUpgrade() {}

float Building::GetOutputRate(int32_t cargo) const
{
    BuildingClass* type = GetBuildingClass();
    if (!type)
        return 0.0f;
    const BuildingType* site = gpdBuildingTypeDB ? gpdBuildingTypeDB->GetType(buildingTypeId) : nullptr;
    const int32_t size = site && site->sizeFactor > 1 ? site->sizeFactor : 1;
    return type->GetTotalOutput(cargo, 0) * float(size);
}

int32_t Building::GetTerritory() const
{
    if (!gptGameMap || !gptGameMap->IsPositionInside(tileX, tileY))
        return 0;
    return gptGameMap->GetTerritoryIdAt(tileX, tileY);
}

float Building::GetPurchasePrice(int32_t companyId) const
{
    const BuildingClass* type = GetBuildingClass();
    if (!type)
        return 0.0f;
    const double base = double(type->baseCost);
    const int32_t year = gptGameSession ? gptGameSession->GetDate().year : buildYear;
    const int32_t years = std::max(year - buildYear + 1, 0);
    // Stand-in: the weighted profit of the last five years counts as 0 until buildings keep their
    // histories, so the price falls from the base cost toward 0.7 of it over five years.
    const double f = std::min(1.0, years * 0.2);
    double value = std::max(base * (1.0 - f), 0.7 * base);
    const double step = value < 400000.0 ? 10000.0 : value < 1000000.0 ? 50000.0 : 100000.0;
    value = std::max(std::floor(value / step + 0.5) * step, step);
    const Company* company = FindCompany(companyId);
    const float factor = gptGameSession ? gptGameSession->GetModifierFactor(60, companyId, company ? company->chairman : 0,
                                                                           GetTerritory())
                                        : 1.0f;
    return float(value) * factor;
}

BuildingDB::BuildingDB() : flexarray(0, kRecordSize, 10, 20, 0, 0, 0) {}

Building* BuildingDB::GetBuilding(int32_t id) const
{
    return GetLength(id) >= kRecordSize ? static_cast<Building*>(GetById(id)) : nullptr;
}

int32_t BuildingDB::CountOfClass(int32_t classId)
{
    int32_t count = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const Building* building = GetBuilding(id);
        if (building && building->buildingClassId == classId)
            ++count;
    }
    return count;
}

int32_t BuildingDB::CountOfClassWeighted(int32_t classId)
{
    int64_t count = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const Building* building = GetBuilding(IdAt(n, 0));
        if (!building || building->buildingClassId != classId)
            continue;
        const BuildingType* type = gpdBuildingTypeDB ? gpdBuildingTypeDB->GetType(building->buildingTypeId) : nullptr;
        count += type && type->sizeFactor > 1 ? type->sizeFactor : 1;
    }
    return TruncateToInt(double(count));
}

void BuildingDB::WeekTick() {}

void BuildingDB::Validate() {}

// Stand-in: a building keeps its position in cells in place of its world object, so nothing of it
// stands on the terrain to be set down again after a height change.
void ReseatBuildingsInSquare(int32_t, int32_t, int32_t) {}
