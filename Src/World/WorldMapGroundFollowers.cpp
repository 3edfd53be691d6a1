// What follows the ground after a height change besides the trees and the labels: the cities'
// markers and the track.
#include "World/WorldMap.h"

#include "Economy/CityDB.h"
#include "Rail/TrackDB.h"

void WorldMap::ReseatCitiesInRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (gpdCityDB)
        gpdCityDB->RefreshInRect(x0, y0, x1, y1);
}

void WorldMap::ReseatTrackInRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (gpdTrackDB)
        gpdTrackDB->RebuildArea(x0, x1, y0, y1);
}
