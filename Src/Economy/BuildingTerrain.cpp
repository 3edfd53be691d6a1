// The terrain around buildings: the smoothing of the ground a city builds on, buildings set on the
// ground again after a height change, and the track rebuilt around a changed rectangle.
#include "Economy/BuildingTypeDB.h"

#include "Economy/BuildingDB.h"
#include "Rail/TrackDB.h"
#include "World/GameHost.h"
#include "World/WorldMap.h"

#include <algorithm>

namespace {

// Adjusts what stands on or next to changed ground: it smooths terrain vertices around a point,
// sets buildings down again and has track rebuilt. Each job clips its area to the map and does
// nothing when the map is absent. The jobs do not call one another, so a caller that changes
// heights has to ask for the reseating and the track itself.
constexpr int32_t kSmoothingPassesOption = 379;
constexpr float kEvenEnough = 110.0f;

} // namespace

void BuildingTypeDB::SmoothAround(int32_t x, int32_t y, int32_t r)
{
    WorldMap* map = gptGameMap;
    if (!map || r < 0)
        return;
    // A negative option counts as 0; an option of 3 gives at most 6 passes.
    const int32_t passes = 2 * std::max(GetGameHost().ReadGameOption(kSmoothingPassesOption), 0);
    const int32_t x0 = std::max(x - r, 0), y0 = std::max(y - r, 0);
    // Vertices run up to and including the cell count, one more than the cells in each direction.
    const int32_t x1 = std::min(x + r, map->GetCellsX()), y1 = std::min(y + r, map->GetCellsY());
    for (int32_t pass = 0; pass < passes; ++pass) {
        for (int32_t vy = y0; vy <= y1; ++vy)
            for (int32_t vx = x0; vx <= x1; ++vx) {
                const float h = map->GetVertexHeight(vx, vy);
                lowestHeight = std::min(lowestHeight, h);
                highestHeight = std::max(highestHeight, h);
            }
        if (highestHeight - lowestHeight <= kEvenEnough)
            return;
        for (int32_t vy = y0; vy <= y1; ++vy)
            for (int32_t vx = x0; vx <= x1; ++vx)
                map->SmoothVertex(vx, vy);
        // Cells bordering the square share its outer vertices, so the update reaches one further
        // on each side.
        map->UpdateTerrainRect(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
    }
}

void BuildingTypeDB::ReseatBuildingsIn(int32_t x, int32_t y, int32_t r)
{
    const WorldMap* map = gptGameMap;
    if (!map || !gpdBuildingDB || r < 0)
        return;
    // These are cells, not vertices, so the last index is the count less one.
    const int32_t x0 = std::max(x - r, 0), y0 = std::max(y - r, 0);
    const int32_t x1 = std::min(x + r, map->GetCellsX() - 1), y1 = std::min(y + r, map->GetCellsY() - 1);
    for (int32_t cy = y0; cy <= y1; ++cy)
        for (int32_t cx = x0; cx <= x1; ++cx) {
            const std::vector<BuildingFootprint*>* list = GetCellFootprints(cx, cy);
            if (!list)
                continue;
            // Setting a building down leaves the hash as it is; the list is copied all the same.
            const std::vector<BuildingFootprint*> footprints = *list;
            // Each building goes down at its footprint's own x and y, so it does not move across
            // the map. Footprints whose building is not found are passed over.
            for (const BuildingFootprint* footprint : footprints)
                if (Building* building = gpdBuildingDB->GetBuilding(footprint->buildingId))
                    building->SetPosition(footprint->x, footprint->y, 0.0f);
        }
}

void BuildingTypeDB::RebuildTrackRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const WorldMap* map = gptGameMap;
    if (!map || !gpdTrackDB)
        return;
    // The rectangle grows by one cell before clipping, so track beside the changed ground is
    // included.
    x0 = std::max(x0 - 1, 0);
    y0 = std::max(y0 - 1, 0);
    x1 = std::min(x1 + 1, map->GetCellsX() - 1);
    y1 = std::min(y1 + 1, map->GetCellsY() - 1);
    // A rectangle beyond the map comes out reversed and is dropped: on 100 cells, 105..110 becomes
    // 104..99. RebuildArea takes both x bounds first, then both y bounds.
    if (x1 >= x0 && y1 >= y0)
        gpdTrackDB->RebuildArea(x0, x1, y0, y1);
}

void ReseatBuildingsInSquare(int32_t x, int32_t z, int32_t radius)
{
    // Does nothing while the type database does not exist.
    if (gpdBuildingTypeDB)
        gpdBuildingTypeDB->ReseatBuildingsIn(x, z, radius);
}
