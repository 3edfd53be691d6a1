// Stand-in: the collection is final; lines are not linked into networks until the track is built.
#include "Rail/TrackLineDB.h"

TrackLineDB* gpdTrackLineDB = nullptr;

TrackLineDB::TrackLineDB() : flexarray(1, kRecordSize, 100, 50, 0, 0, 0) {}
