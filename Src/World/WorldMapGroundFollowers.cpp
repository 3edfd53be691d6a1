// Stand-in: what follows the ground after a height change besides the trees, the labels and the
// track. A city keeps its position in cells and no world object yet, so it does not move.
#include "World/WorldMap.h"

#include "Rail/TrackDB.h"

void WorldMap::ReseatCitiesInRect(int32_t, int32_t, int32_t, int32_t) {}

void WorldMap::ReseatTrackInRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (gpdTrackDB)
        gpdTrackDB->RebuildArea(x0, x1, y0, y1);
}
