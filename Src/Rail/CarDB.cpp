// Stand-in: the collection is final; cars carry no cargo until the track and trains are built.
#include "Rail/CarDB.h"

#include <cstring>

CarDB* gpdCarDB = nullptr;

void RailCar::AgeCargo() {}

int32_t RailCar::GetPieceId() const
{
    int32_t id = -1;
    std::memcpy(&id, bytes + kPieceOffset, 4);
    return id;
}

int32_t RailCar::GetTrainId() const
{
    int32_t id = -1;
    std::memcpy(&id, bytes + kTrainOffset, 4);
    return id;
}

// Stand-in: the cars keep no follow slots until the trains are built.
int32_t RailCar::GetFollowCar(int32_t) const
{
    return -1;
}

CarDB::CarDB() : flexarray(0, kRecordSize, 10, 20, 0, 0, 0) {}
