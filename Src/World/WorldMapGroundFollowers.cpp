// Stand-in: what follows the ground after a height change besides the trees and the labels. A
// city keeps its position in cells and no world object yet, and the track is not re-fitted to
// the ground, so neither moves.
#include "World/WorldMap.h"

void WorldMap::ReseatCitiesInRect(int32_t, int32_t, int32_t, int32_t) {}

void WorldMap::ReseatTrackInRect(int32_t, int32_t, int32_t, int32_t) {}
