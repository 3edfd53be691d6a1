// The hover text of the 3D view, by the map's display: the terrain painter's detail densities or
// colour at the point while its detail or colour page is chosen, the height on the every-cell grid, the city
// or the territory of the cell on their overlays, the cargo of the cell's economy zone on the
// cargo overlay, else the territory at the point on a map of two territories or more, unless the
// track-laying or the placing panel is open. Water has no city or territory text. The map
// editor's line names the cell and the first tree type around.
#include "Interface/ViewHoverText.h"

#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Editor/PaintTerrainWindow.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/NumberFormat.h"
#include "Interface/GameWindow.h"
#include "Interface/StationPlaceWindow.h"
#include "Interface/TrackLayWindow.h"
#include "World/EconomyZone.h"
#include "World/TerritoryDB.h"
#include "World/TreeTypes.h"
#include "World/WorldMap.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kEveryCellGrid = 6;
constexpr int32_t kCargoOverlay = 3;
constexpr int32_t kCityOverlay = 16;
constexpr int32_t kTerritoryOverlay = 30;
constexpr int32_t kHeightText = 515;
constexpr int32_t kZoneTotalText = 516;
constexpr int32_t kZoneTotalHeadText = 517;
constexpr int32_t kZoneCargoText = 518;
constexpr int32_t kSpecialCargoText = 519;
constexpr int32_t kCargoOverlayNoteText = 3022;
constexpr int32_t kTreeRings = 5;
constexpr int32_t kDetailText = 2810;
constexpr int32_t kDetailVariantText = 2866;
constexpr int32_t kColourText = 2811;
constexpr int32_t kColourVariantText = 2867;
constexpr int32_t kDetailPage = 3;
constexpr int32_t kColourPage = 1;

// The eight directions of a ring around the cell, clockwise from north.
constexpr int32_t kRingX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t kRingY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

std::string NameOf(const char* name, size_t capacity)
{
    return std::string(name, strnlen(name, capacity));
}

std::string Level(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%4.1f", double(value));
    return text;
}

// The cargo of the zone under the cell: every cargo's level for cargo 0, else the level (and for
// a cargo the zones do not trade, the value) of that cargo.
std::string CargoOverlayText(WorldMap& map, int32_t cx, int32_t cy)
{
    const EconomyZone* zone = map.GetEconomyZone(cx / 4, cy / 4);
    if (!zone)
        return "";
    char text[512];
    const int32_t cargo = map.GetOverlayCargo();
    const std::string total = Level(zone->GetTotalSupply());
    if (cargo == 0)
        return FormatText(text, int32_t(sizeof text), GetText(kZoneTotalText), total.c_str());
    const CargoType* type = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(cargo) : nullptr;
    if (!type || cargo >= EconomyZone::kCargoSlots)
        return "";
    const std::string name = TranslateName(NameOf(type->name, sizeof type->name).c_str());
    const std::string level = Level(zone->supply[cargo]);
    if (gpdCargoTypeDB->GetSpecialKind(cargo) != kNotSpecial) {
        char amount[32];
        FormatNumberDefault(amount, int32_t(sizeof amount), 9, double(zone->GetCargoAmount(cargo)) * 0.001, 10);
        return FormatText(text, int32_t(sizeof text), GetText(kSpecialCargoText), name.c_str(), amount, level.c_str());
    }
    std::string result = FormatText(text, int32_t(sizeof text), GetText(kZoneTotalHeadText), total.c_str());
    result += FormatText(text, int32_t(sizeof text), GetText(kZoneCargoText), name.c_str(), level.c_str());
    result += GetText(kCargoOverlayNoteText);
    return result;
}

// The track-laying or the placing panel is open: their tools say what the point means.
bool ToolPanelShown()
{
    return TrackLayWindow::GetOpen() || StationPlaceWindow::GetOpen();
}

bool Inside(const WorldMap& map, float x, float y)
{
    return x >= 0.0f && y >= 0.0f && x < float(map.GetCellsX()) && y < float(map.GetCellsY());
}

// The terrain painter's text for its detail page (the four densities at the nearest vertex) and
// its colour page (the red, green and blue bytes of the colour map there); empty otherwise.
std::string TerrainPainterText(WorldMap& map, float x, float y)
{
    const PaintTerrainWindow* panel = PaintTerrainWindow::GetOpen();
    if (!panel || !gptGameWindow || gptGameWindow->GetMode() != PaintTerrainWindow::kMode)
        return "";
    const bool variant = panel->GetFillVariant() == 1;
    char values[4][32], text[256];
    if (panel->GetPage() == kDetailPage) {
        const int32_t vx = int32_t(x + 0.5f), vy = int32_t(y + 0.5f);
        for (int32_t layer = 0; layer < 4; ++layer)
            FormatNumberDefault(values[layer], int32_t(sizeof values[layer]), 5, map.GetDetailDensity(vx, vy, layer),
                                kUnshortenedWidth);
        return FormatText(text, int32_t(sizeof text), GetText(variant ? kDetailVariantText : kDetailText), values[0],
                          values[1], values[2], values[3]);
    }
    if (panel->GetPage() == kColourPage) {
        const uint32_t colour = panel->PickColour(x, y);
        for (int32_t n = 0; n < 3; ++n)
            FormatNumberDefault(values[n], int32_t(sizeof values[n]), 1, double((colour >> (16 - 8 * n)) & 0xFFu),
                                kUnshortenedWidth);
        return FormatText(text, int32_t(sizeof text), GetText(variant ? kColourVariantText : kColourText), values[0],
                          values[1], values[2]);
    }
    return "";
}

} // namespace

std::string ComposeViewHoverText(WorldMap& map, float x, float y)
{
    if (!Inside(map, x, y))
        return "";
    const int32_t cx = int32_t(x), cy = int32_t(y);
    const std::string painter = TerrainPainterText(map, x, y);
    if (!painter.empty())
        return painter;
    if (map.GetGridDisplayKind() == kEveryCellGrid) {
        char height[32], text[256];
        // The height in whole units, never shortened to thousands or millions.
        FormatNumberDefault(height, int32_t(sizeof height), 1, map.GetHeightAtCell(x, y), kUnshortenedWidth);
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
    if (overlay == kCargoOverlay)
        return CargoOverlayText(map, cx, cy);
    if (!water && !ToolPanelShown() && gpdTerritoryDB && gpdTerritoryDB->CountFlagged() >= 2) {
        const Territory* territory = map.GetTerritoryAt(x, y);
        return territory ? NameOf(territory->name, sizeof territory->name) : "";
    }
    return "";
}

std::string ComposeEditorCellInfo(WorldMap& map, float x, float y)
{
    if (!Inside(map, x, y))
        return "";
    const int32_t cx = int32_t(x), cy = int32_t(y);
    char text[128];
    std::snprintf(text, sizeof text, "X : %d   Y: %d", cx, cy);
    std::string result = text;
    for (int32_t ring = 0; ring < kTreeRings; ++ring) {
        for (int32_t d = 0; d < 8; ++d) {
            const int32_t tx = cx + ring * kRingX[d], ty = cy + ring * kRingY[d];
            if (tx < 0 || ty < 0 || tx >= map.GetCellsX() || ty >= map.GetCellsY() || map.GetTreeCount(tx, ty) <= 0)
                continue;
            // A damaged tree byte may name no kind: the line then ends with the cell.
            const int32_t kind = map.GetTreeKind(tx, ty);
            if (kind >= 0 && kind < trees::kKinds)
                result.append(1, '\n').append(GetText(trees::Kinds()[kind].nameText));
            return result;
        }
    }
    return result;
}
