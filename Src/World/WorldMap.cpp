// Stand-in: the world map holds only its size and its databases; the grid, the terrain and the
// map steps come with the world map.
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

WorldMap::WorldMap(int32_t cellsX, int32_t cellsY) : mCellsX(cellsX), mCellsY(cellsY)
{
    CreateDatabases();
}

WorldMap::~WorldMap()
{
    DestroyDatabases();
}

void WorldMap::CreateDatabases()
{
    gpdCityDB = CreateObject<CityDB>();
    gpdBuildingDB = CreateObject<BuildingDB>();
    gpdMicroLoadDB = CreateObject<MicroLoadDB>();
    gpdStationDB = CreateObject<StationDB>();
    gpdCarDB = CreateObject<CarDB>();
    gpdTrackDB = CreateObject<TrackDB>(mCellsX, mCellsY);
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

void WorldMap::QuarterDayStep() {}

void WorldMap::DailyStep() {}

void WorldMap::YearTick() {}

void WorldMap::DrawOverlay() {}
