// Stand-in: the collection is final; cities are not served, do not grow and offer no bonus until
// the economy is built.
#include "Economy/CityDB.h"

#include "Economy/BuildingDB.h"

CityDB* gpdCityDB = nullptr;

bool City::IsServed(int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

int32_t City::FindServingStation(int32_t, int32_t)
{
    return 0;
}

void City::YearTick() {}

Building* City::GetFirstBuilding() const
{
    return firstBuilding && gpdBuildingDB ? gpdBuildingDB->GetBuilding(firstBuilding) : nullptr;
}

CityDB::CityDB() : flexarray(0, kRecordSize, 10, 20, 0, 0, 0) {}

City* CityDB::GetCity(int32_t id) const
{
    return GetLength(id) >= kRecordSize ? static_cast<City*>(GetById(id)) : nullptr;
}

void CityDB::MonthTick() {}

void CityDB::GrowAll(float, int32_t) {}

void CityDB::YearTick() {}
