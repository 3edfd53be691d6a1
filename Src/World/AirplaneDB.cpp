// Stand-in: the collection is final; no airplane or bird flock flies until the flying objects are
// built.
#include "World/AirplaneDB.h"

AirplaneDB* gpdAirplaneDB = nullptr;

AirplaneDB::AirplaneDB() : flexarray(0, kRecordSize, 5, 10, 0, 0, 0) {}

void AirplaneDB::SpawnAirplanes(float) {}

void AirplaneDB::SpawnGooseFlock(float, int32_t) {}

void AirplaneDB::Update(float) {}
