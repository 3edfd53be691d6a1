// Stand-in for the world map: it keeps its size, its databases, the game camera and the values the
// detail settings give it, and answers the height and pick queries of the camera; the grid, the
// terrain to rebuild, the overlays and the map steps come with the world map proper.
#include "World/WorldMap.h"

#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/World.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "World/EventDB.h"
#include "World/GameCamera.h"
#include "World/TerritoryDB.h"

#include <algorithm>

WorldMap* gptGameMap = nullptr;

WorldMap::WorldMap(int32_t cellsX, int32_t cellsY)
{
    mSizeX = cellsX;
    mSizeY = cellsY;
    gptGameMap = this;
    CreateDatabases(cellsX - 1, cellsY - 1);
    AllocateZones();
}

WorldMap::~WorldMap()
{
    FreeZones();
    DestroyDatabases();
    if (gptGameMap == this)
        gptGameMap = nullptr;
}

void WorldMap::CreateDatabases(int32_t cellsX, int32_t cellsY)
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
    if (!gptGameCamera) {
        const float x = float(int32_t(std::min(float(cellsX) * 0.5f + 10.0f, 146.0f))) * kCellSize;
        const float z = float(int32_t(std::min(float(cellsY) * 0.5f + 10.0f, 128.0f))) * kCellSize;
        gptGameCamera = CreateObject<GameCamera>(this, x, 0.0f, z, 768.0f);
    }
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

void WorldMap::UpdateCameraFarFlag()
{
    // The overlays' far-grid counters follow the flag when the overlays exist.
    if (!gptGameCamera)
        return;
    float x, y, z;
    gptGameCamera->GetEye(x, y, z);
    mCameraFar = y > 12000.0f ? 1 : 0;
}

int32_t PickTerrainPoint(float& x, float& y)
{
    const Scene* scene = GetWorldScene();
    return scene && scene->GetPickedTile(x, y) == 1 ? 1 : 0;
}

// Stand-in: the map keeps no cell bytes yet, so no cell lies in a territory.
int32_t WorldMap::GetTerritoryIdAt(int32_t, int32_t) const
{
    return 0;
}
