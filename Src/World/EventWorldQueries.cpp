// The questions the condition variables ask of the track, the stations and the cities. The piece
// counters and the travelled pieces come from the track database. Stand-in for the rest while the
// stations and cities do not know their rail network: the stations count as served by no train,
// and no route joins two places or two cities.
#include "World/EventWorldQueries.h"

#include "Economy/StationDB.h"
#include "Rail/TrackDB.h"

TrackPieceCounts CountTrackPieces()
{
    TrackPieceCounts counts;
    if (!gpdTrackDB)
        return counts;
    const TrackDB& db = *gpdTrackDB;
    counts.single = db.countSingle;
    counts.doubled = db.countDouble;
    counts.transition = db.countTransition;
    counts.electrified = db.countElectrified;
    counts.kind3 = db.countOverpass;
    counts.kind1 = db.countBridge;
    counts.kind2 = db.countTunnel;
    return counts;
}

int32_t CountFlaggedTrackPieces()
{
    return gpdTrackDB ? gpdTrackDB->CountTravelledPieces() : 0;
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
