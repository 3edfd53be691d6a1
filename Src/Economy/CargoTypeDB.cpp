// Stand-in: the collection and its name search are final; no cargo file is read yet and the
// periodic steps do nothing until the economy is built.
#include "Economy/CargoTypeDB.h"

#include "Economy/RecordNames.h"

CargoTypeDB* gpdCargoTypeDB = nullptr;

CargoTypeDB::CargoTypeDB() : flexarray(1, kRecordSize, 10, 5, 1, 0, 0) {}

int32_t CargoTypeDB::FindIdByName(const char* name)
{
    return FindIdByRecordName<CargoType>(*this, name);
}

void CargoTypeDB::RefreshAvailability() {}

void CargoTypeDB::UpdateZoneAverages(int32_t) {}
