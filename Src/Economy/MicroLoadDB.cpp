// Stand-in: the collection is final; loads do not move until the economy is built.
#include "Economy/MicroLoadDB.h"

MicroLoadDB* gpdMicroLoadDB = nullptr;

MicroLoadDB::MicroLoadDB() : flexarray(1, kRecordSize, 100, 100, 0, 0, 0) {}

void MicroLoadDB::WeekTick() {}

void MicroLoadDB::RebuildSpecialCargoLevels() {}

int32_t MicroLoadDB::CountWaitingOffTrain(int32_t) const
{
    return 0;
}
