// Stand-in: the collection is final; stations keep no cargo, owner or statistics until the economy
// is built.
#include "Economy/StationDB.h"

StationDB* gpdStationDB = nullptr;

int32_t Station::GetOwner() const
{
    return 0;
}

void Station::MonthTick() {}

void Station::RollMonth() {}

StationDB::StationDB() : flexarray(1, kRecordSize, 10, 20, 0, 0, 0) {}

void StationDB::MonthTick() {}

void StationDB::Validate() {}
