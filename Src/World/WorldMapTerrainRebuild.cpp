// Stand-in: the terrain made anew for a change of the terrain detail factor. The factor is kept
// (GetTerrainDetailFactor), but the terrain keeps the levels of detail it was built with.
#include "World/WorldMap.h"

void WorldMap::RebuildTerrain() {}
