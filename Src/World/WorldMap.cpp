// Stand-in for the world map: it keeps the values the detail settings give it and has no grid,
// no databases and no terrain to rebuild. The world map proper replaces it.
#include "World/WorldMap.h"

WorldMap* gptGameMap = nullptr;

WorldMap::WorldMap(int32_t cellsX, int32_t cellsY) : mCellsX(cellsX), mCellsY(cellsY)
{
    mSizeX = cellsX;
    mSizeY = cellsY;
    gptGameMap = this;
}

WorldMap::~WorldMap()
{
    if (gptGameMap == this)
        gptGameMap = nullptr;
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
