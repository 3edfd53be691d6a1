// The economy zones as a whole: the crossing costs between neighbouring zones from the ground
// between their centres, the water and coast flags, the city flags, the cargo bits, and the
// checksum by which multiplayer machines compare their economies.
#include "World/WorldMap.h"

#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/TypeFiles.h"

#include <cmath>

// Maintains the grid of economy zones, each four by four cells, and fills crossingCost by walking
// four steps from a zone's centre to each neighbour's centre, adding up ground, slope and shore
// costs. The costs read the river, water and next-to-land flags, so those flags must be current
// before this runs. Climbing costs more than descending, so the two directions between a pair of
// zones may differ and each zone stores its own. The other methods walk the same array to refresh
// flags, mark cities, recompute links or sum the cargo, and do nothing to zones when mZones is
// null.
void WorldMap::LinkEconomyZones()
{
    for (int32_t zy = 0; mZones && zy < mZonesY; ++zy) {
        for (int32_t zx = 0; zx < mZonesX; ++zx) {
            EconomyZone& zone = mZones[zy * mZonesX + zx];
            // Zone 3 spans cells 12 to 15, and its centre is taken as cell 14.
            const int32_t cx = 4 * zx + 2, cy = 4 * zy + 2;
            const bool centreLand = !IsPlainWaterVertex(cx, cy);
            for (int32_t d = 0; d < EconomyZone::kDirections; ++d) {
                const int32_t dx = EconomyZone::kDirectionX[d], dy = EconomyZone::kDirectionY[d];
                const int32_t tx = cx + 4 * dx, ty = cy + 4 * dy;
                const EconomyZone* neighbour = GetEconomyZone(zx + dx, zy + dy);
                // Toward the map edge the cost stays as it was.
                if (tx < 0 || ty < 0 || tx >= mCellsX || ty >= mCellsY || !neighbour)
                    continue;
                // The base cost of a step over water, lower near land: 0.09 for open water, 0.072
                // if one of the two zones is next to land, and about 0.058 if both are.
                float w = (neighbour->flags & EconomyZone::kNextToLand) ? float(0.072) : float(0.09);
                if (zone.flags & EconomyZone::kNextToLand)
                    w = float(double(w) * 0.8);
                const bool diagonal = dx != 0 && dy != 0;
                float sum = 0.0f;
                int32_t x = cx, y = cy;
                for (int32_t step = 0; step < 4; ++step) {
                    const int32_t nx = x + dx, ny = y + dy;
                    const bool nextLand = !IsPlainWaterVertex(nx, ny);
                    // The water cost applies just when the step's end and the starting centre are
                    // both water; otherwise the step costs as land.
                    float a = nextLand || centreLand ? float(0.4) : w;
                    float s = GetVertexHeight(nx, ny) - GetVertexHeight(x, y);
                    // A diagonal step is longer by the square root of 2, so its slope is gentler
                    // and its length cost higher.
                    if (diagonal) {
                        s = float(double(s) * 0.7072135785007072);
                        a = float(double(a) * 1.414);
                    }
                    s = float(double(s) * 0.06666666666666667);
                    // Going down counts a third of going up. Over land a flat straight step costs
                    // 0.4, a climb of 30 about 1.73 and a descent of 30 about 0.55.
                    if (s < 0.0f)
                        s = float(double(std::fabs(s)) * 0.3333333333333333);
                    float t = float((double(s * s) + 1.2) * 0.8333333333333334 * double(a) + double(sum));
                    // Compared with the starting centre, not the previous step: if the shore is
                    // crossed on the second step and not recrossed, steps two to four each pay the
                    // extra 0.8.
                    if (nextLand != centreLand)
                        t = float(double(t) + 0.8);
                    sum = t;
                    x = nx;
                    y = ny;
                }
                const bool riverHere = zone.flags & EconomyZone::kRiverZone;
                const bool riverThere = neighbour->flags & EconomyZone::kRiverZone;
                const bool waterHere = zone.flags & EconomyZone::kWaterZone;
                const bool waterThere = neighbour->flags & EconomyZone::kWaterZone;
                // Following a river is cheap. Passing between a river zone and one without costs
                // half as much again unless either is a water zone, and two zones without a river
                // pay 1.12.
                if (riverHere && riverThere)
                    sum = float(double(sum) * 0.4);
                else if (riverHere != riverThere)
                    sum = !waterHere && !waterThere ? float(double(sum) * 1.5) : sum;
                else
                    sum = float(double(sum) * 1.12);
                // Four flat land steps sum to 1.6; without rivers 1.6 * 1.12 * 336 is stored as
                // 602, between two river zones 1.6 * 0.4 * 336 as 215. The cap keeps the value
                // within 16 bits.
                const float cost = sum * 336.0f;
                zone.crossingCost[d] = uint16_t(TruncateToInt(double(cost < 65000.0f ? cost : 65000.0f)));
            }
        }
    }
}

// Two separate passes, so each zone's water flags are renewed before the first coast flag is
// worked out.
void WorldMap::RefreshZoneWaterFlags()
{
    for (int32_t n = 0; mZones && n < mZonesX * mZonesY; ++n)
        mZones[n].UpdateWaterFlags();
    for (int32_t n = 0; mZones && n < mZonesX * mZonesY; ++n)
        mZones[n].UpdateCoastFlag();
}

void WorldMap::MarkCityZones()
{
    // Cleared everywhere first, so a zone whose city is gone does not keep the flag. Without a
    // city database all zones end up unmarked.
    for (int32_t n = 0; mZones && n < mZonesX * mZonesY; ++n)
        mZones[n].flags = uint8_t(mZones[n].flags & ~EconomyZone::kCityZone);
    for (int32_t n = 0; gpdCityDB && n < gpdCityDB->Count(); ++n) {
        const City* city = gpdCityDB->GetCity(gpdCityDB->IdAt(n, 0));
        if (!city || city->IsPlaceholder())
            continue;
        // A quarter of the tile position gives the zone: tile 13 becomes 3.25 and so zone 3.
        EconomyZone* zone = GetEconomyZone(Ground::TruncateToInt(city->GetTileX() * 0.25f),
                                           Ground::TruncateToInt(city->GetTileY() * 0.25f));
        if (zone)
            zone->flags = uint8_t(zone->flags | EconomyZone::kCityZone);
    }
}

void WorldMap::RecomputeZoneLinks()
{
    for (int32_t n = 0; mZones && n < mZonesX * mZonesY; ++n)
        mZones[n].RecomputeLinks();
}

// Adds amount and supply of each available cargo over the zones. Float sums depend on the order of
// adding, so machines must walk zones and slots alike and pass the same sparse setting to get
// comparable results.
float WorldMap::GetEconomyChecksum(int32_t sparse) const
{
    // A sparse sum takes every fourth zone both ways, about one in sixteen, which is quicker but
    // misses differences in the zones between.
    const int32_t step = sparse ? 4 : 1;
    float sum = 0.0f;
    for (int32_t zy = 0; mZones && zy < mZonesY; zy += step) {
        for (int32_t zx = 0; zx < mZonesX; zx += step) {
            const EconomyZone& zone = mZones[zy * mZonesX + zx];
            for (int32_t n = 0; n < EconomyZone::kCargoSlots; ++n) {
                if (gpdCargoTypeDB && gpdCargoTypeDB->IsIdAvailable(n))
                    sum += float(zone.GetCargoAmount(n)) + zone.supply[n];
            }
        }
    }
    return sum;
}
