// Stand-in: the collection, the class counts and the class look-ups are final; buildings neither
// produce, roll their years, raise the dust of an earthquake nor carry an upgrade model until the
// economy is built.
#include "Economy/BuildingDB.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingTypeDB.h"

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
