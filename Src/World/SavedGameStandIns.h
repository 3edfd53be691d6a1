#pragma once
// Stand-ins for the saved forms of the databases whose own blocks are not there yet: each writes
// the saved form of an empty collection of the database's layout and, on loading, checks that such
// a form is there and drops what it holds. The particle objects and the flying objects write the
// same empty form until their databases save themselves.

#include <cstdint>

class flexarray;

bool SaveStandInCollection(int32_t slot, const flexarray* like);
bool LoadStandInCollection(int32_t slot, const flexarray* like);
bool SaveParticleObjectBlock(int32_t slot);
bool LoadParticleObjectBlock(int32_t slot);
bool SaveFlyingObjectBlock(int32_t slot);
bool LoadFlyingObjectBlock(int32_t slot);

class WorldMap;
// After a game is read: the ground texture of the whole map is rebuilt when the map's colour-map
// flag is clear (and the engine's ground-colour option off) or the file is of version 9604 or
// older. Stand-in: the ground texture rebuild and the colour-map flag come with the terrain tools;
// nothing is rebuilt yet.
void RebuildGroundTextureAfterLoad(WorldMap& map, int32_t fileVersion);
