// Stand-in: the ambient sounds of the landscape. They do not exist yet, so the map starts and
// stops nothing.
#include "World/WorldMap.h"

void WorldMap::StartAmbientSounds() {}

void WorldMap::StopAmbientSounds() {}
