// Stand-in: the collection is final; pieces have no geometry, usage or cell index until the track
// is built.
#include "Rail/TrackDB.h"

TrackDB* gpdTrackDB = nullptr;

void TrackPiece::UpdateTint() {}

void TrackPiece::ClearObjectTints(int32_t, int32_t, int32_t) {}

TrackDB::TrackDB(int32_t, int32_t) : flexarray(0, kRecordSize, 1000, 500, 0, 0, 0) {}

void TrackDB::DecayUsage() {}

void TrackDB::VerifyCellIndex() {}
