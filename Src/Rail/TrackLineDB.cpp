// Stand-in: the collection is final; lines are not built, split, merged or linked into networks
// until the track lines are built. A piece's line stays as it is set, two pieces are on one
// network only when they share a line, and nothing changes when a piece leaves its line.
#include "Rail/TrackLineDB.h"

TrackLineDB* gpdTrackLineDB = nullptr;

TrackLineDB::TrackLineDB() : flexarray(1, kRecordSize, 100, 50, 0, 0, 0) {}

int32_t TrackLineDB::BuildLineFrom(int32_t)
{
    return -1;
}

bool TrackLineDB::AreLinesConnected(int32_t lineA, int32_t lineB)
{
    return lineA > 0 && lineA == lineB;
}

void TrackLineDB::TryMergeEnds(int32_t) {}

void TrackLineDB::RemovePieceFromLine(int32_t, int32_t) {}

void TrackLineDB::RederiveElectrified(int32_t) {}

void TrackLineDB::ClearElectrified(int32_t lineId)
{
    if (TrackLine* line = GetLine(lineId))
        line->electrified = 0;
}
