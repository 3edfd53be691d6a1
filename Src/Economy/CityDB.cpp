// Stand-in: the collection and the size bands are final; cities are not served, do not grow, offer
// no bonus, hold no port and cover no zone until the economy is built; a city stands where its
// stand-in position says.
#include "Economy/CityDB.h"

#include "Economy/BuildingDB.h"
#include "Economy/TypeFiles.h"
#include "World/WorldMap.h"

#include <cstring>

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

void City::AddProductionFigures(float, float) {}

void City::LinkBuilding(int32_t buildingId)
{
    Building* building = gpdBuildingDB ? gpdBuildingDB->GetBuilding(buildingId) : nullptr;
    if (!building || buildingId > 0xFFFF)
        return;
    building->nextInCity = firstBuilding;
    building->cityId = uint16_t(id);
    firstBuilding = uint16_t(buildingId);
}

void City::UnlinkBuilding(int32_t buildingId)
{
    if (!gpdBuildingDB || buildingId <= 0)
        return;
    Building* leaving = gpdBuildingDB->GetBuilding(buildingId);
    const uint16_t next = leaving ? leaving->nextInCity : 0;
    // The fields are packed: the chain is relinked by value. A chain read from a file is checked
    // on loading; the walk is bounded all the same.
    if (firstBuilding == buildingId) {
        firstBuilding = next;
    } else {
        int32_t at = firstBuilding;
        for (int32_t steps = 0; at && steps <= gpdBuildingDB->Count(); ++steps) {
            Building* building = gpdBuildingDB->GetBuilding(at);
            if (!building)
                return;
            if (building->nextInCity == buildingId) {
                building->nextInCity = next;
                break;
            }
            at = building->nextInCity;
        }
    }
    if (leaving)
        leaving->nextInCity = 0;
}

CityDB::CityDB() : flexarray(0, kRecordSize, 10, 20, 0, 0, 0) {}

City* CityDB::GetCity(int32_t id) const
{
    return GetLength(id) >= kRecordSize ? static_cast<City*>(GetById(id)) : nullptr;
}

int32_t CityDB::CreateCity(float tileX, float tileY, const char* name, int32_t kind)
{
    City city{};
    city.tileX = tileX;
    city.tileY = tileY;
    city.kind = kind;
    city.zoneBounds[0] = city.zoneBounds[1] = 9999;
    city.radius = 10;
    city.baseSize = city.size = 100.0f;
    city.style = 5;
    if (name)
        std::strncpy(city.name, name, sizeof city.name - 1);
    const int32_t id = AddRecord(&city, kRecordSize, 0, 0);
    if (City* made = GetCity(id))
        made->id = id;
    mBuildingLists.erase(id);
    return id;
}

void CityDB::RemoveRecord(int32_t id)
{
    mBuildingLists.erase(id);
    flexarray::RemoveRecord(id);
}

void CityDB::ClearAll()
{
    mBuildingLists.clear();
    flexarray::ClearAll();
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
