// The cities on the map: the economy zones each city owns, the placeholder cities that own the
// countryside, and each real city's street pattern and clearing stamped on the world map.
#include "Economy/CityDB.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/LoadingPump.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Works out which city each economy zone belongs to and prints real cities onto the world map.
// Zones are dealt out from scratch on every run: real cities claim the zones within reach, the
// nearer city winning, and the remaining land zones go to the city named in the zone's own record.
// Creating the placeholder cities ends with such a run, while the refresh after loading only
// stamps streets and clearings again. All of it works on the global map and does nothing when
// there is none.
constexpr int32_t kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Read with kStepX this gives eight directions in turning order, starting at (0, -1). Even indices
// are the main directions, and index + 2 (mod 8) is the one at right angles.
constexpr int32_t kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Takes sub-cells, four to a cell each way. Off-map positions are dropped here, so the stamping
// loops need no edge checks of their own.
void MarkSubCell(WorldMap& map, int32_t sx, int32_t sy)
{
    if (sx < 0 || sy < 0 || sx >= map.GetSubCellsX() || sy >= map.GetSubCellsY())
        return;
    if (map.IsWaterVertex(sx / 4, sy / 4))
        return;
    map.SetSubCellBlocked(sx, sy, 1, WorldMap::kLayerCityBlocking, 1);
}

} // namespace

// Safe to repeat, as owners, counts and bounds are all reset before anything is claimed.
void CityDB::AssignZonesToCities()
{
    WorldMap* map = gptGameMap;
    if (!map)
        return;
    map->SetZoneReassignmentPending(0);
    const int32_t zonesX = map->GetClustersX(), zonesY = map->GetClustersY();
    for (int32_t zy = 0; zy < zonesY; ++zy)
        for (int32_t zx = 0; zx < zonesX; ++zx)
            map->GetCluster(zx, zy)->coveringCity = 0;
    for (int32_t n = 0; n < Count(); ++n)
        if (City* city = GetCity(IdAt(n, 0))) {
            city->zoneCount = 0;
            // The minimums start high and the maximums at 0, so the first zone counted sets all
            // four. A city without zones keeps 9999 as its minimum and 0 as its maximum.
            city->zoneBounds[0] = city->zoneBounds[1] = 9999;
            city->zoneBounds[2] = city->zoneBounds[3] = 0;
        }
    for (int32_t n = 0; n < Count(); ++n) {
        const City* city = GetCity(IdAt(n, 0));
        if (!city || city->kind != 0)
            continue;
        // Cells become zones of four cells. Radius 6 gives a reach of 8.5 * 0.25 = 2.125 zones.
        const float reach = (float(city->radius) + 2.5f) * 0.25f;
        // A zone is measured at its middle, cell 4 * z + 2, hence the 2 taken off. A city at cell
        // 20 lies at 4.5 on the zone scale.
        const float cx = (city->tileX - 2.0f) * 0.25f, cy = (city->tileY - 2.0f) * 0.25f;
        const int32_t x0 = std::max(int32_t(std::floor(cx - reach)), 0);
        const int32_t y0 = std::max(int32_t(std::floor(cy - reach)), 0);
        const int32_t x1 = std::min(int32_t(std::floor(cx + reach + 1.0f)), zonesX - 1);
        const int32_t y1 = std::min(int32_t(std::floor(cy + reach + 1.0f)), zonesY - 1);
        for (int32_t zy = y0; zy <= y1; ++zy)
            for (int32_t zx = x0; zx <= x1; ++zx) {
                const float dx = float(zx) - cx, dy = float(zy) - cy;
                const float d = dx * dx + dy * dy;
                if (d >= reach * reach)
                    continue;
                ClusterRecord* cluster = map->GetCluster(zx, zy);
                const City* holder = cluster->coveringCity ? GetCity(cluster->coveringCity) : nullptr;
                if (holder) {
                    const float hx = float(zx) - (holder->tileX - 2.0f) * 0.25f;
                    const float hy = float(zy) - (holder->tileY - 2.0f) * 0.25f;
                    // On equal distance the earlier city keeps the zone, so the result depends on
                    // collection order.
                    if (hx * hx + hy * hy <= d)
                        continue;
                }
                cluster->coveringCity = uint16_t(city->id);
            }
    }
    for (int32_t zy = 0; zy < zonesY; ++zy)
        for (int32_t zx = 0; zx < zonesX; ++zx) {
            // A zone whose middle is plain water counts for nobody, though its coveringCity from
            // the first pass stays set.
            if (map->IsPlainWaterVertex(4 * zx + 2, 4 * zy + 2))
                continue;
            const ClusterRecord* cluster = map->GetCluster(zx, zy);
            City* city = GetCity(cluster->coveringCity ? cluster->coveringCity : cluster->regionCity);
            if (!city)
                continue;
            // The fields are packed: compared by value.
            ++city->zoneCount;
            const int32_t x0 = city->zoneBounds[0], y0 = city->zoneBounds[1];
            const int32_t x1 = city->zoneBounds[2], y1 = city->zoneBounds[3];
            city->zoneBounds[0] = std::min(x0, zx);
            city->zoneBounds[1] = std::min(y0, zy);
            city->zoneBounds[2] = std::max(x1, zx);
            city->zoneBounds[3] = std::max(y1, zy);
        }
}

void CityDB::CreatePlaceholderCities()
{
    for (int32_t n = 0; n < 24; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", n);
        char name[64];
        FormatText(name, int32_t(sizeof name), GetText(2908), number);
        // The 24 cities stand in one column at x = 4, with y = 1, 3, 5 up to 47.
        CreateCity(4.0f, float(1 + 2 * n), name, 1);
        RunLoadingPump();
    }
    // Once is enough, after the last city exists, because each run rebuilds the whole assignment.
    AssignZonesToCities();
}

void CityDB::RefreshAfterLoad()
{
    for (int32_t n = 0; n < Count(); ++n)
        if (City* city = GetCity(IdAt(n, 0)))
            city->StampOnMap();
}

void City::StampOnMap()
{
    WorldMap* map = gptGameMap;
    // Written as !(x >= 0) so that a NaN position is turned away as well.
    if (!map || kind != 0 || !(tileX >= 0.0f) || !(tileY >= 0.0f))
        return;
    const int32_t X = int32_t(tileX * 4.0f), Y = int32_t(tileY * 4.0f);
    // The centre's sub-cell sum picks one of four layouts. Cell (10.25, 7.5) gives X = 41, Y = 30
    // and p = 71 % 4 = 3.
    const int32_t p = (X + Y) % 4;
    // Streets: four main directions, each with cross streets that widen away from the centre.
    for (int32_t i = 0; i <= 42; ++i)
        for (int32_t j = 0; j < 8; j += 2) {
            const int32_t f = (j + 2) % 8;
            const int32_t bx = X + i * kStepX[j], by = Y + i * kStepY[j];
            int32_t m = i <= 24 ? 0 : i <= 26 ? 1 : i <= 28 ? 2 : i <= 30 ? 4 : 6;
            int32_t o = m + 2;
            // Decides which side of the centre line gets the extra sub-cell. Opposite arms get
            // opposite answers, so their strips line up: for p = 0 both cover offsets -2 to 1.
            const bool low = p == 0 ? (f == 0 || f == 6) : p == 1 ? (f == 4 || f == 6) : p == 2 ? (f == 2 || f == 4) : (f == 0 || f == 2);
            if (low)
                o = m + 3;
            else
                m += 1;
            // The strip is 2 * m + 4 sub-cells wide by the m first chosen: 4 up to step 24, then
            // 6, 8, 12 and finally 16.
            for (int32_t t = -m - 1; t <= o - 1; ++t)
                MarkSubCell(*map, bx + t * kStepX[f], by + t * kStepY[f]);
        }
    // The corner block.
    const int32_t signA = p == 2 || p == 3 ? -1 : 1;
    // The signs point to the side where the street strips are one sub-cell narrower; for p = 0
    // that is +x and +y.
    const int32_t signB = p == 1 || p == 2 ? -1 : 1;
    for (int32_t a = -1; a <= 11; ++a)
        for (int32_t b = 1; b <= 6; ++b) {
            MarkSubCell(*map, X + signA * a, Y + signB * b);
            MarkSubCell(*map, X + signA * b, Y + signB * a);
        }
    // The clearing: no trees near the centre, fewer trees out to ten cells.
    const int32_t cx = int32_t(tileX), cy = int32_t(tileY);
    for (int32_t y = std::max(cy - 10, 0); y <= std::min(cy + 10, map->GetCellsY() - 1); ++y)
        for (int32_t x = std::max(cx - 10, 0); x <= std::min(cx + 10, map->GetCellsX() - 1); ++x) {
            const float d = std::sqrt(float((x - cx) * (x - cx) + (y - cy) * (y - cy)));
            if (d > 10.0f)
                continue;
            // Trees allowed rise with distance: 2 at d = 5 and 8 at d = 10. The added 0.1 keeps 7
            // * 1.142857, just under 8, from being cut to 7.
            const int32_t cap = d <= 3.0f ? 0 : int32_t((d - 3.0f) * 1.142857f + 0.1f);
            const int32_t count = map->GetTreeCount(x, y);
            if (count <= cap)
                continue;
            const int32_t state = map->GetTreeState(x, y);
            map->RemoveTrees(x, y, count - cap);
            // Puts back the state read before the removal, so only the number of trees changes.
            map->SetTreeState(x, y, state);
        }
}
