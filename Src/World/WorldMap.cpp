// Stand-in for the world map: it keeps its size, its databases and the values the detail settings
// give it; the grid, the terrain to rebuild and the map steps come with the world map proper.
#include "World/WorldMap.h"

#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "World/EventDB.h"
#include "World/GameCamera.h"
#include "World/TerritoryDB.h"

WorldMap* gptGameMap = nullptr;

WorldMap::WorldMap(int32_t cellsX, int32_t cellsY)
{
    mSizeX = cellsX;
    mSizeY = cellsY;
    gptGameMap = this;
    CreateDatabases();
}

WorldMap::~WorldMap()
{
    DestroyDatabases();
    if (gptGameMap == this)
        gptGameMap = nullptr;
}

void WorldMap::CreateDatabases()
{
    gpdCityDB = CreateObject<CityDB>();
    gpdBuildingDB = CreateObject<BuildingDB>();
    gpdMicroLoadDB = CreateObject<MicroLoadDB>();
    gpdStationDB = CreateObject<StationDB>();
    gpdCarDB = CreateObject<CarDB>();
    gpdTrackDB = CreateObject<TrackDB>(mSizeX, mSizeY);
    gpdTrackLineDB = CreateObject<TrackLineDB>();
    gpdTerritoryDB = CreateObject<TerritoryDB>();
    gpdEventDB = CreateObject<EventDB>();
    gptGameCamera = CreateObject<GameCamera>();
}

void WorldMap::DestroyDatabases()
{
    // The engine must not keep drawing through a camera that is gone.
    if (gptWorld && gptGameCamera && gptWorld->GetCurrentCamera() == gptGameCamera)
        gptWorld->SetCurrentCamera(nullptr);
    DestroyObject(gptGameCamera);
    DestroyObject(gpdEventDB);
    DestroyObject(gpdTerritoryDB);
    DestroyObject(gpdTrackLineDB);
    DestroyObject(gpdTrackDB);
    DestroyObject(gpdCarDB);
    DestroyObject(gpdStationDB);
    DestroyObject(gpdMicroLoadDB);
    DestroyObject(gpdBuildingDB);
    DestroyObject(gpdCityDB);
}

void WorldMap::SetDistanceValue(int32_t index, float value)
{
    mDistanceValues[index == 0 ? 0 : 1] = value;
}

float WorldMap::GetDistanceValue(int32_t index) const
{
    return mDistanceValues[index == 0 ? 0 : 1];
}

void WorldMap::SetTerrainValue(int32_t channel, int32_t value)
{
    mTerrainValues[channel == 6 ? 0 : 1] = value;
}

int32_t WorldMap::GetTerrainValue(int32_t channel) const
{
    return mTerrainValues[channel == 6 ? 0 : 1];
}

void WorldMap::RebuildTerrain() {}

void WorldMap::RefreshEditedGroundTextures() {}

void WorldMap::QuarterDayStep() {}

void WorldMap::DailyStep() {}

void WorldMap::YearTick() {}

void WorldMap::DrawOverlay() {}

// Stand-in: the map keeps no cell bytes yet, so no cell lies in a territory.
int32_t WorldMap::GetTerritoryIdAt(int32_t, int32_t) const
{
    return 0;
}
