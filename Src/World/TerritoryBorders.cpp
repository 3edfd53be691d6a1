// The territories on the map: the land cells of each id, and the border strips draped on the
// ground between land cells of different top-level territories.
#include "World/TerritoryDB.h"

#include "Engine/Core/MapUnits.h"
#include "World/WorldMap.h"

namespace {

// Half the width of a border strip, in world units.
constexpr float kBorderHalfWidth = 9.2f;
constexpr uint8_t kBorderLift = 2;

} // namespace

void TerritoryDB::RecountCells()
{
    int32_t cells[kCellIds] = {};
    if (gptGameMap && gptGameMap->GetTerritoryBytes()) {
        for (int32_t y = 0; y < gptGameMap->GetCellsY(); ++y) {
            for (int32_t x = 0; x < gptGameMap->GetCellsX(); ++x) {
                if (!gptGameMap->IsWaterCell(x, y))
                    ++cells[gptGameMap->GetTerritoryIdAt(float(x), float(y))];
            }
        }
    }
    // A territory whose id no cell can hold (a saved game's record beyond 31) has no cells.
    for (int32_t n = 0; n < Count(); ++n) {
        Territory* territory = GetTerritory(IdAt(n, 0));
        if (!territory)
            continue;
        const int32_t id = IdAt(n, 0);
        territory->cellCount = id >= 0 && id < kCellIds ? cells[id] : 0;
        territory->subTerritoryCells = 0;
    }
    for (int32_t n = 0; n < Count(); ++n) {
        const Territory* territory = GetTerritory(IdAt(n, 0));
        if (!territory || territory->topLevel)
            continue;
        if (Territory* parent = GetTerritory(territory->parent); parent && parent != territory)
            parent->subTerritoryCells += territory->cellCount;
    }
    DrawBorders();
}

void TerritoryDB::DrawBorders()
{
    WorldMap* map = gptGameMap;
    if (!map)
        return;
    map->FreeGroundQuads();
    int32_t withLand = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const Territory* territory = GetTerritory(IdAt(n, 0));
        if (territory && territory->topLevel && territory->cellCount + territory->subTerritoryCells > 0)
            ++withLand;
    }
    if (withLand < 2 || !map->GetTerritoryBytes())
        return;

    // Each cell's id to its top-level id; records beyond the table keep no entry.
    int32_t topOf[kTopLevelIds];
    for (int32_t id = 0; id < kTopLevelIds; ++id)
        topOf[id] = id;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const Territory* territory = GetTerritory(id);
        if (territory && id >= 0 && id < kTopLevelIds)
            topOf[id] = territory->GetTopLevelId();
    }
    const auto topAt = [&](int32_t x, int32_t y) { return topOf[map->GetTerritoryIdAt(float(x), float(y))]; };
    const float cell = MapUnits::kCellSizeF;
    for (int32_t y = 0; y < map->GetCellsY(); ++y) {
        for (int32_t x = 0; x < map->GetCellsX(); ++x) {
            if (map->IsWaterOrShore(x, y))
                continue;
            const int32_t top = topAt(x, y);
            const float left = float(x) * cell, upper = float(y) * cell;
            if (x > 0 && !map->IsWaterOrShore(x - 1, y) && topAt(x - 1, y) != top)
                map->AddGroundQuad(left - kBorderHalfWidth, 0.0f, upper, left + kBorderHalfWidth, 0.0f, upper,
                                   left + kBorderHalfWidth, 0.0f, upper + cell, left - kBorderHalfWidth, 0.0f,
                                   upper + cell, kBorderLift);
            if (y > 0 && !map->IsWaterOrShore(x, y - 1) && topAt(x, y - 1) != top)
                map->AddGroundQuad(left, 0.0f, upper - kBorderHalfWidth, left + cell, 0.0f, upper - kBorderHalfWidth,
                                   left + cell, 0.0f, upper + kBorderHalfWidth, left, 0.0f, upper + kBorderHalfWidth,
                                   kBorderLift);
        }
    }
}
