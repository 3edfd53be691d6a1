// The ambient sounds of the landscape start with a map and stop when it is freed. Stand-in: the
// tutorial's pointers on the map do not exist yet, so the map clears none.
#include "World/AmbientSound.h"
#include "World/WorldMap.h"

void WorldMap::StartAmbientSounds()
{
    AmbientSound::Start();
}

void WorldMap::StopAmbientSounds()
{
    AmbientSound::Stop();
}

void WorldMap::ClearTutorialPointers() {}
