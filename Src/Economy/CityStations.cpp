// A city's stations: those listed by the economy zone under the city, the filters the bonus and
// the events ask, and the station factor that follows the first train station's age.
#include "Economy/CityDB.h"

#include "Economy/Building.h"
#include "Economy/EconomySession.h"
#include "Economy/StationDB.h"
#include "World/EconomyZone.h"
#include "World/WorldMap.h"

namespace {

// Zones are 4 tiles wide, so a city at tile 50 lies in zone 12. Gives null without a map, which
// the callers test for.
EconomyZone* ZoneOf(const City& city)
{
    if (!gptGameMap)
        return nullptr;
    return gptGameMap->GetEconomyZone(int32_t(city.tileX * 0.25f), int32_t(city.tileY * 0.25f));
}

// With builtOnly, a station that has no building record fails too.
bool Passes(const Station& station, bool trainOnly, bool builtOnly)
{
    if (trainOnly && !station.IsTrainStation())
        return false;
    const Building* building = station.GetBuilding();
    return !builtOnly || (building && building->IsBuilt());
}

// The station lies in the zone of some real city other than the one asking.
bool InAnotherRealCity(int32_t stationId, const City& asking)
{
    // The asking city is left out by id, so a station in its own zone does not count as a link to
    // elsewhere.
    for (int32_t n = 0; gpdCityDB && n < gpdCityDB->Count(); ++n) {
        const City* city = gpdCityDB->GetCity(gpdCityDB->IdAt(n, 0));
        if (city && city->kind == 0 && city->id != asking.id && city->HasStationInZone(stationId))
            return true;
    }
    return false;
}

} // namespace

bool City::HasStationInZone(int32_t stationId) const
{
    const EconomyZone* zone = ZoneOf(*this);
    return zone && stationId > 0 && zone->HasStation(stationId);
}

// Returns the first match in the collection's order, not the nearest or best, and 0 if there is
// none. The requireActive flag is answered by the built test in Passes.
int32_t City::FindServingStation(int32_t requireActive, int32_t requireTrainStation)
{
    const EconomyZone* zone = ZoneOf(*this);
    for (int32_t n = 0; zone && gpdStationDB && n < gpdStationDB->Count(); ++n) {
        const int32_t stationId = gpdStationDB->IdAt(n, 0);
        const Station* station = gpdStationDB->GetStation(stationId);
        if (station && zone->HasStation(stationId) && Passes(*station, requireTrainStation != 0, requireActive != 0))
            return stationId;
    }
    return 0;
}

// A company of 0 accepts any owner. With requireLink, a matching station must also be connected to
// a second one outside this zone that lies in the zone of another real city; the company is asked
// only of the first station.
bool City::IsServed(int32_t requireActive, int32_t requireTrainStation, int32_t requireLink, int32_t company)
{
    const EconomyZone* zone = ZoneOf(*this);
    if (!zone || !gpdStationDB)
        return false;
    for (int32_t n = 0; n < gpdStationDB->Count(); ++n) {
        const int32_t stationId = gpdStationDB->IdAt(n, 0);
        const Station* station = gpdStationDB->GetStation(stationId);
        if (!station || !zone->HasStation(stationId) || !Passes(*station, requireTrainStation != 0, requireActive != 0))
            continue;
        if (company && station->GetOwner() != company)
            continue;
        if (!requireLink)
            return true;
        for (int32_t m = 0; m < gpdStationDB->Count(); ++m) {
            const int32_t otherId = gpdStationDB->IdAt(m, 0);
            const Station* other = gpdStationDB->GetStation(otherId);
            if (!other || otherId == stationId || zone->HasStation(otherId) ||
                !Passes(*other, requireTrainStation != 0, requireActive != 0))
                continue;
            // Both conditions must hold. The connection is tested first, which spares the walk
            // over all cities for unconnected pairs.
            if (station->IsConnectedToStation(*other) && InAnotherRealCity(otherId, *this))
                return true;
        }
    }
    return false;
}

// Only the first call sets the year; later calls merely refresh the factor.
void City::MarkFirstStation()
{
    if (firstStationYear == 0)
        firstStationYear = EconomySession::CurrentYear();
    UpdateStationFactor();
}

void City::UpdateStationFactor()
{
    float factor = 1.0f;
    if (firstStationYear != 0) {
        int32_t n = EconomySession::CurrentYear() - firstStationYear;
        if (n < 0)
            n = 0;
        // The factor is 1.3 in the first year, then 1.2 and 1.1, and 1.0 from year 3 to 6. From
        // there it falls evenly to about 0.8 in year 20 and stays at that value.
        if (n <= 2)
            factor = 1.0f + float(3 - n) * 0.1f;
        else if (n <= 5)
            factor = 1.0f;
        else if (n <= 20)
            factor = 1.0f - float(n - 6) * 0.01428f;
        else
            factor = 1.0f - 14.0f * 0.01428f;
    }
    // Other kinds feel half the effect: 1.3 becomes 1.15 and 0.8 becomes 0.9.
    if (kind != 0)
        factor = (factor + 1.0f) * 0.5f;
    stationFactor = factor;
}

// Counts cities of kind 0 that have a built train station of the company linked to another real
// city; a company of 0 counts any owner's.
int32_t CityDB::CountConnectedCities(int32_t company)
{
    int32_t count = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        City* city = GetCity(IdAt(n, 0));
        if (city && city->kind == 0 && city->IsServed(1, 1, 1, company))
            ++count;
    }
    return count;
}
