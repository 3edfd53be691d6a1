// The world map's lifecycle: construction over a new terrain or from a saved block, the map-level
// databases and the game camera, the grid's arrays, and the teardown in its fixed order.
#include "World/WorldMap.h"

#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/FilledArray.h"
#include "Engine/Shell/World.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "World/EventDB.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/LabelDB.h"
#include "World/ParticleObjectDB.h"
#include "World/TerritoryDB.h"

#include <algorithm>

// Builds and tears down the running map and the global databases tied to it. Both constructors go
// through ResetFields; a new map then makes its terrain, its databases and camera, and its arrays,
// in that order, while a saved one hands over to Load. Two flags steer the teardown:
// mDatabasesCreated lets FreeAll work and mArraysAllocated lets FreeArrays work, and each function
// clears its flag so that a second call does nothing.
WorldMap* gptGameMap = nullptr;

namespace {

// A new territory byte: territory 1, no occupancy flags.
constexpr uint8_t kNewTerritoryByte = 1 << WorldMap::kTerritoryShift;

void DestroyGameCamera()
{
    // The engine must not keep drawing through a camera that is gone.
    if (gptWorld && gptGameCamera && gptWorld->GetCurrentCamera() == gptGameCamera)
        gptWorld->SetCurrentCamera(nullptr);
    DestroyObject(gptGameCamera);
}

} // namespace

WorldMap::WorldMap(int32_t sizeX, int32_t sizeY, const char* colorMapName)
{
    mDatabasesCreated = 0;
    gptGameMap = this;
    CreateForNewMap(sizeX, sizeY, colorMapName);
}

// The constructor does not act on a failed Load; it only keeps the result, so the caller must
// check GetLoadResult before using the map.
WorldMap::WorldMap(FromStream, int32_t slot, const char* colorMapName)
{
    ResetFields();
    mLoadResult = Load(slot, colorMapName);
}

WorldMap::~WorldMap()
{
    FreeAll();
    // A map whose databases were never made still holds what a refused load allocated.
    FreeArrays();
    // Another map may have taken the pointer already; then it stays.
    if (gptGameMap == this)
        gptGameMap = nullptr;
}

// Pointers are overwritten without being freed, so call this only on a map that holds no arrays,
// before Create or Load.
void WorldMap::ResetFields()
{
    mDatabasesCreated = 0;
    mTerrainUpdateSuspended = 0;
    mArraysAllocated = 0;
    mTreeTypesLoaded = 0;
    mGroundTextureTinted = 0;
    mOverlayScaleMin = 0.0f;
    mOverlayScaleRange = 1.0f;
    mGridShown = 0;
    mCameraFar = 0;
    RunLoadingPump();
    mGridDisplayKind = mMapOverlayMode = mOverlayCargo = mOverlayParameter = mHighlightedObject = 0;
    mZonesX = mZonesY = mClustersX = mClustersY = 0;
    mCellsX = mCellsY = mSubCellsX = mSubCellsY = 0;
    mLandCells = 0;
    treeThinningLevel = 0;
    RunLoadingPump();
    mRoughness = 0.0f;
    mDefaultOverlay = 0;
    mRegrowth = {};
    for (int32_t& edge : mMapOverlayRect)
        edge = -1;
    RunLoadingPump();
    mZones = nullptr;
    mClusters = nullptr;
    mTerritoryBytes = mVertexLayer = nullptr;
    mBitmapA = mBitmapB = mCityBlocking = nullptr;
    mZoneReassignmentPending = 1;
    gptGameMap = this;
    RunLoadingPump();
    Reset();
}

void WorldMap::CreateForNewMap(int32_t sizeX, int32_t sizeY, const char* colorMapName)
{
    ResetFields();
    RunLoadingPump();
    Create(sizeX, sizeY, colorMapName);
    CreateDatabases(sizeX - 1, sizeY - 1);
    giLoadProgressCounter += 4;
    mDatabasesCreated = 1;
    AllocateArrays();
    ClearTutorialPointers();
    GetGameHost().ApplyDetailSettings();
}

void WorldMap::CreateDatabases(int32_t cellsX, int32_t cellsY)
{
    LoadTreeTypes();
    gpdCityDB = CreateObject<CityDB>();
    gpdTerritoryDB = CreateObject<TerritoryDB>();
    gpdCarDB = CreateObject<CarDB>();
    gpdBuildingDB = CreateObject<BuildingDB>();
    gpdMicroLoadDB = CreateObject<MicroLoadDB>();
    gpdStationDB = CreateObject<StationDB>();
    gpdTrackLineDB = CreateObject<TrackLineDB>();
    gpdEventDB = CreateObject<EventDB>();
    gpdLabelDB = CreateObject<LabelDB>();
    gpdParticleObjectDB = CreateObject<ParticleObjectDB>();
    RunLoadingPump();
    // One camera at a time, and it stands on this terrain.
    DestroyGameCamera();
    // The camera starts ten cells past the middle, cut to a whole cell and capped: 200 cells give
    // 110, while 400 would give 210 and stop at 146.
    const float x = float(int32_t(std::min(float(cellsX) * 0.5f + 10.0f, 146.0f))) * kCellSize;
    const float z = float(int32_t(std::min(float(cellsY) * 0.5f + 10.0f, 128.0f))) * kCellSize;
    gptGameCamera = CreateObject<GameCamera>(this, x, 0.0f, z, 768.0f);
    RunLoadingPump();
}

void WorldMap::AllocateArrays()
{
    if (mArraysAllocated)
        return;
    mCellsX = mSizeX > 0 ? mSizeX - 1 : 0;
    mCellsY = mSizeY > 0 ? mSizeY - 1 : 0;
    // Rounds up, so that a partial block at the edge gets a zone too: a terrain 257 wide has 256
    // game cells and 259 / 4 = 64 zones, one 258 wide has 257 cells and 65 zones.
    mZonesX = mClustersX = (mSizeX + 2) / 4;
    mZonesY = mClustersY = (mSizeY + 2) / 4;
    mSubCellsX = 4 * mCellsX;
    mSubCellsY = 4 * mCellsY;
    // Set before anything is allocated, so that FreeArrays also releases a set in which an
    // allocation failed.
    mArraysAllocated = 1;
    mLandCells = mCellsX * mCellsY;
    // The track database is sized by the grid, so it is made anew with the arrays and not in
    // CreateDatabases.
    DestroyObject(gpdTrackDB);
    gpdTrackDB = CreateObject<TrackDB>(mCellsX, mCellsY);

    const int32_t bitmap = GetBitmapBytes();
    mBitmapA = AllocateFilled<uint8_t>(bitmap);
    mBitmapB = AllocateFilled<uint8_t>(bitmap);
    mCityBlocking = AllocateFilled<uint8_t>(bitmap);
    mTerritoryBytes = AllocateFilled<uint8_t>(int64_t(mCellsX) * mCellsY, kNewTerritoryByte);
    mVertexLayer = AllocateFilled<uint8_t>(int64_t(mCellsX + 1) * (mCellsY + 1));
    const int64_t zones = int64_t(mZonesX) * mZonesY;
    mClusters = AllocateFilled<ClusterRecord>(zones);
    for (int64_t n = 0; mClusters && n < zones; ++n)
        mClusters[n].regionCity = 1;
    mZones = AllocateFilled<EconomyZone>(zones);
    for (int32_t zy = 0; mZones && zy < mZonesY; ++zy)
        for (int32_t zx = 0; zx < mZonesX; ++zx)
            mZones[zy * mZonesX + zx].Init(zx, zy);
}

void WorldMap::FreeArrays()
{
    if (!mArraysAllocated)
        return;
    mArraysAllocated = 0;
    // The zones free their entries while the zone array still exists; freeing mZones first would
    // lose them.
    FreeZones();
    DestroyObject(gpdTrackDB);
    FreeAndNull(mCityBlocking);
    FreeAndNull(mBitmapA);
    FreeAndNull(mBitmapB);
    FreeAndNull(mClusters);
    FreeAndNull(mZones);
    FreeAndNull(mVertexLayer);
    FreeAndNull(mTerritoryBytes);
}

void WorldMap::FreeZones()
{
    for (int32_t n = 0; mZones && n < mZonesX * mZonesY; ++n)
        mZones[n].FreeEntries();
}

void WorldMap::FreeAll()
{
    if (!mDatabasesCreated)
        return;
    ClearTutorialPointers();
    RunLoadingPump();
    // The databases and the camera, which was given this map, go before the terrain and the
    // arrays.
    DestroyDatabases();
    RunLoadingPump();
    FreeTreeTypes();
    mDefaultOverlay = 0;
    ClearOverlay();
    Clear();
    FreeArrays();
    StopAmbientSounds();
    mDatabasesCreated = 0;
}

// Cars and micro loads go before the buildings, stations and cities. The track database goes here
// too, although AllocateArrays made it, so the later call in FreeArrays relies on DestroyObject
// having cleared the pointer.
void WorldMap::DestroyDatabases()
{
    DestroyObject(gpdCarDB);
    RunLoadingPump();
    DestroyObject(gpdMicroLoadDB);
    DestroyObject(gpdBuildingDB);
    DestroyObject(gpdStationDB);
    DestroyObject(gpdCityDB);
    RunLoadingPump();
    DestroyObject(gpdTrackDB);
    DestroyObject(gpdTrackLineDB);
    DestroyObject(gpdTerritoryDB);
    DestroyObject(gpdEventDB);
    DestroyObject(gpdLabelDB);
    DestroyObject(gpdParticleObjectDB);
    RunLoadingPump();
    DestroyGameCamera();
}

// The contents of the arrays are not carried over: territories return to 1, and the zones and the
// track database are made anew. The old arrays must go first, because AllocateArrays does nothing
// while they exist.
void WorldMap::Resize(int32_t sizeX, int32_t sizeY)
{
    if (sizeX == mSizeX && sizeY == mSizeY)
        return;
    FreeArrays();
    Ground::Resize(sizeX, sizeY);
    AllocateArrays();
}

EconomyZone* WorldMap::GetEconomyZone(int32_t zoneX, int32_t zoneY)
{
    if (!mZones || zoneX < 0 || zoneY < 0 || zoneX >= mZonesX || zoneY >= mZonesY)
        return nullptr;
    // Row-major: with 64 zones across, zone (3, 2) is 2 x 64 + 3 = 131.
    return &mZones[zoneY * mZonesX + zoneX];
}

ClusterRecord* WorldMap::GetCluster(int32_t zoneX, int32_t zoneY)
{
    if (!mClusters || zoneX < 0 || zoneY < 0 || zoneX >= mClustersX || zoneY >= mClustersY)
        return nullptr;
    return &mClusters[zoneY * mClustersX + zoneX];
}

int32_t PickTerrainPoint(float& x, float& y)
{
    const Scene* scene = GetWorldScene();
    // A result of GetPickedTile other than 1 counts as a miss, as does having no scene; x and y
    // are then not to be relied on.
    return scene && scene->GetPickedTile(x, y) == 1 ? 1 : 0;
}
