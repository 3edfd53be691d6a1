// The questions the condition variables ask of the track, the stations and the cities. The piece
// counters and the travelled pieces come from the track database, the station counts and the
// joined areas from the stations. Stand-in for the cities: no route joins two cities yet.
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
    return gpdStationDB ? gpdStationDB->CountTrainStations(servedOnly != 0) : 0;
}

int32_t AreStationsConnected(int32_t a, int32_t b, int32_t aIsTerritory, int32_t bIsTerritory, int32_t companyId)
{
    return gpdStationDB && gpdStationDB->AreAreasConnected(a, b, aIsTerritory != 0, bIsTerritory != 0, companyId) ? 1 : 0;
}

int32_t CountLinkedCities(int32_t)
{
    return 0;
}
