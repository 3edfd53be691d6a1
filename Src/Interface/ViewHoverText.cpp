// The hover text of the 3D view, by the map's display: the height on the every-cell grid, the city
// or the territory of the cell on their overlays, else the territory at the point on a map of two
// territories or more. Water has no city or territory text.
#include "Interface/ViewHoverText.h"

#include "Economy/CityDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <cstring>

namespace {

constexpr int32_t kEveryCellGrid = 6;
constexpr int32_t kCityOverlay = 16;
constexpr int32_t kTerritoryOverlay = 30;
constexpr int32_t kHeightText = 515;

std::string NameOf(const char* name, size_t capacity)
{
    return std::string(name, strnlen(name, capacity));
}

} // namespace

std::string ComposeViewHoverText(WorldMap& map, float x, float y)
{
    if (!(x >= 0.0f && y >= 0.0f && x < float(map.GetCellsX()) && y < float(map.GetCellsY())))
        return "";
    const int32_t cx = int32_t(x), cy = int32_t(y);
    if (map.GetGridDisplayKind() == kEveryCellGrid) {
        char height[32], text[256];
        FormatNumberDefault(height, int32_t(sizeof height), 1, map.GetHeightAtCell(x, y), 0);
        return FormatText(text, int32_t(sizeof text), GetText(kHeightText), height);
    }
    const bool water = map.IsWaterCell(cx, cy) != 0;
    const int32_t overlay = map.GetOverlayModeShown();
    if (overlay == kCityOverlay) {
        const City* city = !water && gpdCityDB ? gpdCityDB->GetCity(map.GetCityAtCell(cx, cy)) : nullptr;
        return city ? NameOf(city->name, sizeof city->name) : "";
    }
    if (overlay == kTerritoryOverlay) {
        const Territory* territory = water ? nullptr : map.GetTerritoryRecordAt(x, y);
        return territory ? NameOf(territory->name, sizeof territory->name) : "";
    }
    if (!water && gpdTerritoryDB && gpdTerritoryDB->CountFlagged() >= 2) {
        const Territory* territory = map.GetTerritoryAt(x, y);
        return territory ? NameOf(territory->name, sizeof territory->name) : "";
    }
    return "";
}
