// Stand-in: the collection, the record's fields and the look-ups through the building are final;
// stations keep no cargo, statistics or nearby buildings, find no platform and join no rail network
// until the economy is built.
#include "Economy/StationDB.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Economy/TypeFiles.h"
#include "Rail/TrackDB.h"
#include "World/WorldMap.h"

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
    const Building* building = GetBuilding();
    const BuildingClass* type = building ? building->GetBuildingClass() : nullptr;
    return type && type->category == kBuildingCategoryStation && type->stationSize <= 2;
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
int32_t Station::GetZoneX() const
{
    return TruncateToInt(double(zoneX));
}

int32_t Station::GetZoneY() const
{
    return TruncateToInt(double(zoneY));
}

int32_t Station::GetTerritoryId() const
{
    if (!gptGameMap || !gptGameMap->IsPositionInside(zoneX * 4.0f, zoneY * 4.0f))
        return 0;
    return gptGameMap->GetTerritoryIdAt(zoneX * 4.0f, zoneY * 4.0f);
}

int32_t Station::GetOwningTerritoryId() const
{
    if (!gptGameMap || !gptGameMap->IsPositionInside(zoneX * 4.0f, zoneY * 4.0f))
        return 0;
    return gptGameMap->GetOwningTerritoryIdAt(zoneX * 4.0f, zoneY * 4.0f);
}

bool Station::IsOnTrackPiece(int32_t pieceId) const
{
    if (platformPiece <= 0 || !gpdTrackDB)
        return false;
    if (platformPiece == pieceId)
        return true;
    const TrackPiece* platform = gpdTrackDB->GetPiece(platformPiece);
    return platform && platform->IsWithinLinks(pieceId, 2, -1);
}

int32_t Station::AddBuildingEntry(int16_t, float)
{
    return servedBuildingCount;
}

bool Station::IsConnectedToStation(const Station&) const
{
    return false;
}

void Station::MonthTick() {}

void Station::RollMonth() {}

StationDB::StationDB() : flexarray(1, kRecordSize, 10, 20, 0, 0, 0) {}

void StationDB::MonthTick() {}

void StationDB::Validate() {}
