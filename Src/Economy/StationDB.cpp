// Stand-in: the collection, the record's fields and the look-ups through the building are final;
// stations keep no cargo, statistics, served or nearby buildings, find no platform, take no name
// when built and join no rail network until the economy is built.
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

bool Station::IsServedByTrain() const
{
    return false;
}

void Station::RemoveServedBuilding(int32_t) {}

void Station::OnBuilt(float, float) {}

void Station::Relocate(float x, float y, bool, int32_t)
{
    zoneX = x * 0.25f;
    zoneY = y * 0.25f;
}

void Station::SyncPlatformVisibility(bool) {}

void Station::MonthTick() {}

void Station::RollMonth() {}

StationDB::StationDB() : flexarray(1, kRecordSize, 10, 20, 0, 0, 0) {}

int32_t StationDB::AddStation(int32_t buildingId, float x, float y)
{
    Station station = {};
    station.buildingId = uint32_t(buildingId);
    station.platformPiece = -1;
    station.zoneX = x * 0.25f;
    station.zoneY = y * 0.25f;
    const int32_t id = AddRecord(&station, 0, 0, 0);
    if (Station* stored = GetStation(id))
        stored->id = uint32_t(id);
    return id;
}

void StationDB::OfferNearbyBuilding(int32_t) {}

void StationDB::ForgetNearbyBuilding(int32_t) {}

bool StationDB::IsNearTrainStation(int32_t, int32_t) const
{
    return false;
}

void StationDB::MonthTick() {}

void StationDB::Validate() {}
