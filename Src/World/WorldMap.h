#pragma once
// The world map of a running game (gptGameMap): the game grid over the terrain, with its cells,
// zones and the map-level values that the detail settings set. It owns the map-level databases
// (cities, buildings, micro loads, stations, rail cars, track, track lines, territories, scenario
// events) and the game camera, and makes and frees them with itself.

#include "Engine/Scene/Ground.h"

#include <cstdint>

struct EconomyZone;

class WorldMap : public Ground {
public:
    WorldMap(int32_t cellsX, int32_t cellsY);
    ~WorldMap() override;

    int32_t GetCellsX() const { return GetSizeX(); }
    int32_t GetCellsY() const { return GetSizeY(); }
    // The terrain height at a point given in cells.
    float GetHeightAtCell(float x, float y) const { return GetHeightAt(x * kCellSize, y * kCellSize); }
    // The territory id of the cell (bits 3..7 of its cell byte), 0 none.
    int32_t GetTerritoryIdAt(int32_t x, int32_t y) const;
    // A measure of how rough the heights are (1 for flat ground).
    float GetTerrainRoughness() const { return mRoughness; }

    // The world-map distance values 0 and 10 (detail channels 4 and 5).
    void SetDistanceValue(int32_t index, float value);
    float GetDistanceValue(int32_t index) const;
    // The terrain values of detail channels 6 and 9.
    void SetTerrainValue(int32_t channel, int32_t value);
    int32_t GetTerrainValue(int32_t channel) const;
    // The terrain detail factor of detail channel 3; a rebuild makes the terrain anew with it.
    float GetTerrainDetailFactor() const { return mTerrainDetailFactor; }
    void SetTerrainDetailFactor(float factor) { mTerrainDetailFactor = factor; }
    void RebuildTerrain();
    // Ground textures of the zones edited in the map editor are refreshed.
    void RefreshEditedGroundTextures();

    // The periodic steps that the clock runs.
    void QuarterDayStep();
    void DailyStep();
    void YearTick();
    // Redraws the map overlay of the whole map.
    void DrawOverlay();
    // The game camera's view changed: the map notes whether the camera is far (eye above 12,000).
    void UpdateCameraFarFlag();
    int32_t IsCameraFar() const { return mCameraFar; }

    int32_t treeThinningLevel = 0; // 0..4, detail channel 13

    // ---- Cells and zones, as world objects stand on them (WorldMapCells.cpp).
    // The economy zone (zx, zy) of 4 × 4 cells, or null outside the zone grid.
    EconomyZone* GetEconomyZone(int32_t zoneX, int32_t zoneY);
    int32_t GetZonesX() const { return mZonesX; }
    int32_t GetZonesY() const { return mZonesY; }

protected:
    // The map-level databases and the game camera, over the middle of a map of these cells.
    void CreateDatabases(int32_t cellsX, int32_t cellsY);
    void DestroyDatabases();

    float mRoughness = 1.0f;
    float mDistanceValues[2] = {};
    int32_t mTerrainValues[2] = {};
    float mTerrainDetailFactor = 0;
    int32_t mCameraFar = 0;

    // Cells and zones.
    void AllocateZones();
    void FreeZones();
    EconomyZone* mZones = nullptr;
    int32_t mZonesX = 0;
    int32_t mZonesY = 0;
};

extern WorldMap* gptGameMap;

// The terrain point under the mouse pointer in cells; 1 when it lies on the map, else 0.
int32_t PickTerrainPoint(float& x, float& y);
