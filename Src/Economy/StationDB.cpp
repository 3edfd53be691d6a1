// Stand-in: the collection and the look-ups through the building are final; stations keep no cargo
// or statistics until the economy is built.
#include "Economy/StationDB.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"

StationDB* gpdStationDB = nullptr;

Building* Station::GetBuilding() const
{
    return gpdBuildingDB ? gpdBuildingDB->GetBuilding(int32_t(buildingId)) : nullptr;
}

int32_t Station::GetOwner() const
{
    const Building* building = GetBuilding();
    return building ? building->ownerCompany : 0;
}

int32_t Station::GetSize() const
{
    const Building* building = GetBuilding();
    const BuildingClass* type = building ? building->GetBuildingClass() : nullptr;
    return type ? type->stationSize : -1;
}

bool Station::IsTrainStation() const
{
    const int32_t size = GetSize();
    return size >= 0 && size <= 2;
}

City* Station::GetCity() const
{
    if (!gpdCityDB)
        return nullptr;
    const Building* building = GetBuilding();
    if (building && building->cityId != 0)
        return gpdCityDB->GetCity(building->cityId);
    return gpdCityDB->GetCity(gpdCityDB->IdAt(0, 0));
}

void Station::MonthTick() {}

void Station::RollMonth() {}

StationDB::StationDB() : flexarray(1, kRecordSize, 10, 20, 0, 0, 0) {}

void StationDB::MonthTick() {}

void StationDB::Validate() {}
