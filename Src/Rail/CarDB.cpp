// Stand-in: the collection is final; cars carry no cargo until the track and trains are built.
#include "Rail/CarDB.h"

CarDB* gpdCarDB = nullptr;

void RailCar::AgeCargo() {}

CarDB::CarDB() : flexarray(0, kRecordSize, 10, 20, 0, 0, 0) {}
