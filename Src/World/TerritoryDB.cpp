// Stand-in: the collection and its record are final; territories are not read, painted or rolled
// yearly until the territories are built.
#include "World/TerritoryDB.h"

TerritoryDB* gpdTerritoryDB = nullptr;

void Territory::YearTick() {}

TerritoryDB::TerritoryDB() : flexarray(0, kRecordSize, 10, 20, 0, 0, 0) {}

Territory* TerritoryDB::GetTerritory(int32_t id) const
{
    return GetLength(id) >= kRecordSize ? static_cast<Territory*>(GetById(id)) : nullptr;
}
