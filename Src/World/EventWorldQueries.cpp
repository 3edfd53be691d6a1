// The questions the condition variables ask of the track, the stations and the cities. The piece
// counters and the travelled pieces come from the track database; the station counts, the joined
// areas and the linked cities from the stations' rail networks. Stand-in while trains keep no
// routes: the stations count as served by no train.
#include "World/EventWorldQueries.h"

#include "Economy/CityDB.h"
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

int32_t CountLinkedCities(int32_t companyId)
{
    return gpdCityDB ? gpdCityDB->CountConnectedCities(companyId == -1 ? 0 : companyId) : 0;
}
