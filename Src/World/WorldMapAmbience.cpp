// Stand-in: the ambient sounds of the landscape and the tutorial's pointers on the map. Neither
// exists yet, so the map starts, stops and clears nothing.
#include "World/WorldMap.h"

void WorldMap::StartAmbientSounds() {}

void WorldMap::StopAmbientSounds() {}

void WorldMap::ClearTutorialPointers() {}
