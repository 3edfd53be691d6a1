// The ambient sounds of the landscape start with a map and stop when it is freed.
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
