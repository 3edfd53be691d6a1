#pragma once
// The world map of a running game (gptGameMap): the game grid over the terrain. It owns the
// map-level databases (cities, buildings, micro loads, stations, rail cars, track, track lines,
// territories, scenario events) and the game camera, and makes and frees them with itself.

#include <cstdint>

class WorldMap {
public:
    WorldMap(int32_t cellsX, int32_t cellsY);
    ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    int32_t GetCellsX() const { return mCellsX; }
    int32_t GetCellsY() const { return mCellsY; }

    // The periodic steps that the clock runs.
    void QuarterDayStep();
    void DailyStep();
    void YearTick();
    // Redraws the map overlay of the whole map.
    void DrawOverlay();

private:
    void CreateDatabases();
    void DestroyDatabases();

    int32_t mCellsX;
    int32_t mCellsY;
};

extern WorldMap* gptGameMap;
