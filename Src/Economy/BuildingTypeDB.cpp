// Stand-in: the collection is final; no building type file is read yet.
#include "Economy/BuildingTypeDB.h"

BuildingTypeDB* gpdBuildingTypeDB = nullptr;

BuildingTypeDB::BuildingTypeDB() : flexarray(1, kRecordSize, 10, 5, 1, 0, 0) {}
