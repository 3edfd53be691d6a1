// The questions the condition variables ask of the track, the stations and the cities. The piece
// counters and the travelled pieces come from the track database; the routes between places and
// the linked cities from the stations' rail networks. Stand-in while trains keep no routes: the
// stations count as served by no train.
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
    if (servedOnly)
        return 0;
    int32_t count = 0;
    for (int32_t n = 0; gpdStationDB && n < gpdStationDB->Count(); ++n) {
        const Station* station = gpdStationDB->GetStation(gpdStationDB->IdAt(n, 0));
        count += station && station->IsTrainStation() ? 1 : 0;
    }
    return count;
}

namespace {

// The station stands in the place: a territory (its cell's territory or the one above it) or a
// city (its economy zone lists the station).
bool StationIsIn(int32_t stationId, const Station& station, int32_t place, int32_t isTerritory)
{
    if (isTerritory)
        return station.GetTerritoryId() == place || station.GetOwningTerritoryId() == place;
    const City* city = gpdCityDB ? gpdCityDB->GetCity(place) : nullptr;
    return city && city->HasStationInZone(stationId);
}

} // namespace

int32_t AreStationsConnected(int32_t a, int32_t b, int32_t aIsTerritory, int32_t bIsTerritory, int32_t companyId)
{
    if (!gpdStationDB)
        return 0;
    for (int32_t n = 0; n < gpdStationDB->Count(); ++n) {
        const int32_t fromId = gpdStationDB->IdAt(n, 0);
        const Station* from = gpdStationDB->GetStation(fromId);
        if (!from || !from->IsTrainStation() || (companyId != -1 && from->GetOwner() != companyId) ||
            !StationIsIn(fromId, *from, a, aIsTerritory))
            continue;
        for (int32_t m = 0; m < gpdStationDB->Count(); ++m) {
            const int32_t toId = gpdStationDB->IdAt(m, 0);
            const Station* to = gpdStationDB->GetStation(toId);
            if (to && toId != fromId && to->IsTrainStation() && StationIsIn(toId, *to, b, bIsTerritory) &&
                from->IsConnectedToStation(*to))
                return 1;
        }
    }
    return 0;
}

int32_t CountLinkedCities(int32_t companyId)
{
    return gpdCityDB ? gpdCityDB->CountConnectedCities(companyId == -1 ? 0 : companyId) : 0;
}
