// Stand-in for the questions the condition variables ask of the track, the stations and the
// cities while those do not know their rail network: the piece counters and the flagged pieces
// come from the track database's pieces, the stations count as served by no train, and no route
// joins two places or two cities.
#include "World/EventWorldQueries.h"

#include "Economy/StationDB.h"
#include "Rail/TrackDB.h"

namespace {

constexpr uint8_t kFlaggedPieceBit = 0x40;

} // namespace

TrackPieceCounts CountTrackPieces()
{
    TrackPieceCounts counts;
    for (int32_t n = 0; gpdTrackDB && n < gpdTrackDB->Count(); ++n) {
        const TrackPiece* piece = gpdTrackDB->GetPiece(gpdTrackDB->IdAt(n, 0));
        if (!piece || piece->buildState != kTrackCommitted)
            continue;
        if (piece->style == kTrackStyleSingle)
            ++counts.single;
        else if (piece->style == kTrackStyleTransition)
            ++counts.transition;
        else
            ++counts.doubled;
        counts.kind3 += piece->structureKind == 3 ? 1 : 0;
        counts.kind1 += piece->structureKind == 1 ? 1 : 0;
        counts.kind2 += piece->structureKind == 2 ? 1 : 0;
    }
    return counts;
}

int32_t CountFlaggedTrackPieces()
{
    int32_t count = 0;
    for (int32_t n = 0; gpdTrackDB && n < gpdTrackDB->Count(); ++n) {
        const TrackPiece* piece = gpdTrackDB->GetPiece(gpdTrackDB->IdAt(n, 0));
        count += piece && (piece->flags & kFlaggedPieceBit) ? 1 : 0;
    }
    return count;
}

int32_t CountTrainStations(int32_t servedOnly)
{
    if (servedOnly)
        return 0;
    int32_t count = 0;
    for (int32_t n = 0; gpdStationDB && n < gpdStationDB->Count(); ++n) {
        const Station* station = gpdStationDB->GetStation(gpdStationDB->IdAt(n, 0));
        count += station && station->IsTrainStation() ? 1 : 0;
    }
    return count;
}

int32_t AreStationsConnected(int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t CountLinkedCities(int32_t)
{
    return 0;
}
