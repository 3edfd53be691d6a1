// Stand-in: structure runs keep their models when their style changes, and the chain heights
// are not smoothed, until the structures and the height smoothing are built.
#include "Rail/TrackDB.h"

void TrackDB::SetStructureRunDouble(int32_t) {}

void TrackDB::SetStructureSingle(int32_t) {}

void TrackDB::SmoothChainHeights(int32_t, int32_t) {}
