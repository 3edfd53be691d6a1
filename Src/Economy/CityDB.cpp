// Stand-in: the collection and the size bands are final; cities are not served, do not grow, offer
// no bonus, hold no port and cover no zone until the economy is built; a city stands where its
// stand-in position says.
#include "Economy/CityDB.h"

#include "Economy/BuildingDB.h"
#include "Economy/TypeFiles.h"
#include "World/WorldMap.h"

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

bool CityDB::HasPort(int32_t, bool) const
{
    return false;
}

void CityDB::AssignZonesToCities()
{
    if (!gptGameMap)
        return;
    for (int32_t zy = 0; zy < gptGameMap->GetClustersY(); ++zy)
        for (int32_t zx = 0; zx < gptGameMap->GetClustersX(); ++zx)
            gptGameMap->GetCluster(zx, zy)->coveringCity = 0;
    gptGameMap->SetZoneReassignmentPending(0);
}

int32_t GetCitySizeBand(float size)
{
    const int32_t whole = TruncateToInt(size);
    if (whole < 62.5)
        return 0;
    if (whole < 87.5)
        return 1;
    if (whole < 117.5)
        return 2;
    if (whole < 155)
        return 3;
    return 4;
}
