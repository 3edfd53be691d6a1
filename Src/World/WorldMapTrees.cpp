// Stand-in: the world map's tree types. No tree types file is read, so the map keeps no tree
// tables: each tree stands where the terrain's own lookup puts it, and the quadrants that buildings
// and track hide are not kept. The tree stage of a cell (its type byte mod 7) is real.
#include "World/WorldMap.h"

void WorldMap::LoadTreeTypes()
{
    mTreeTypesLoaded = 0;
    mTreeTypeCount = 0;
}

void WorldMap::FreeTreeTypes()
{
    mTreeTypesLoaded = 0;
    mTreeTypeCount = 0;
}

void WorldMap::RefreshTreeQuadrants(int32_t, int32_t) {}

void WorldMap::OnCellsChanged(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            RefreshTreeQuadrants(x, y);
}

int32_t WorldMap::GetTreeInstance(int32_t cellX, int32_t cellY, int32_t n, int32_t treeType, float* x, float* z,
                                  ModelInstance** model, uint8_t* flag)
{
    return Ground::GetTreeInstance(cellX, cellY, n, treeType, x, z, model, flag);
}
