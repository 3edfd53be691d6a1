/*
 * Draws the world map into a caller's 32-bit pixel buffer, layer by layer. The map is first fitted
 * to the buffer, and that fitting sits in a Canvas which the drawing helpers share. Ground is
 * painted pixel by pixel, by asking which cell lies under each pixel; track and cities go the
 * other way, from cell to pixel, and are painted over it. The territory picture replaces the land
 * and gets neither track nor cities. Map rows count upwards and buffer rows downwards, so each
 * conversion between the two flips y.
 */
#include "World/MapOverviewPixels.h"

#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Engine/Core/TextHelpers.h"
#include "Rail/TrackDB.h"
#include "World/ForEachRecord.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <vector>
#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kPlainWater = 0xFF000000u | 41u << 16 | 64u << 8 | 96u;
constexpr uint32_t kLevelWater = 0xFF000000u | 31u << 16 | 59u << 8 | 86u;
constexpr uint32_t kTerritoryOwn = 0xFF28B111u, kTerritoryOwnHovered = 0xFF5AE343u;
constexpr uint32_t kTerritoryOther = 0xFFC7808Du, kTerritoryOtherHovered = 0xFFF9B2BFu;
constexpr uint32_t kTerritoryPlainWater = 0xFF8FA9CEu, kTerritoryLevelWater = 0xFF7B95BAu;
constexpr uint32_t kTerritoryBorder = 0xFF000000u;
constexpr uint32_t kPushedStyles = kMapStyleTrainRoute | kMapStyleBuyRoute | kMapStyleCityMarker;

uint8_t Channel(uint32_t colour, int32_t shift)
{
    return uint8_t(colour >> shift & 0xFFu);
}

// Alpha arrives already in the top byte. The channels are clamped before the cast, because a
// negative or too large value would spill into the bits of its neighbours.
uint32_t Pack(uint32_t alpha, int32_t r, int32_t g, int32_t b)
{
    return alpha | uint32_t(std::clamp(r, 0, 255)) << 16 | uint32_t(std::clamp(g, 0, 255)) << 8 |
           uint32_t(std::clamp(b, 0, 255));
}

// The buffer and the fitting of one drawing.
struct Canvas {
    uint32_t* pixels;
    int32_t width, height;
    MapOverviewFit fit;
    int32_t mapWidth, mapHeight;

    // The pixel of a cell's lower left corner; the map's row 0 lies in the lowest row.
    int32_t PixelX(int32_t x) const { return int32_t(fit.left + float(x) / fit.cellsPerPixelX); }
    // With 100 rows, one cell per pixel and no margin, row 0 lands on pixel row 99 and row 99 on
    // pixel row 0.
    int32_t PixelY(int32_t y) const { return int32_t(fit.top + float(mapHeight - 1 - y) / fit.cellsPerPixelY); }
    // Drops points outside the buffer, so lines, cells and city crosses may run over its edge
    // without a check of their own.
    void Plot(int32_t px, int32_t py, uint32_t colour) const
    {
        if (px >= 0 && py >= 0 && px < width && py < height)
            pixels[size_t(py) * size_t(width) + size_t(px)] = colour;
    }
    // Every pixel the cell covers (at least the one of its corner).
    void PlotCell(int32_t x, int32_t y, uint32_t colour) const
    {
        const int32_t x0 = PixelX(x), y0 = PixelY(y);
        // The end is the pixel where the next cell starts, exclusive. At 0.5 cells per pixel and
        // no margin, cell 3 covers pixels 6 and 7; at 4 cells per pixel start and end can
        // coincide, and the max still leaves one pixel.
        const int32_t x1 = std::max(x0 + 1, int32_t(fit.left + float(x + 1) / fit.cellsPerPixelX));
        const int32_t y1 = std::max(y0 + 1, int32_t(fit.top + float(mapHeight - y) / fit.cellsPerPixelY));
        for (int32_t py = y0; py < y1; ++py)
            for (int32_t px = x0; px < x1; ++px)
                Plot(px, py, colour);
    }
    // Bresenham's line in whole numbers, both ends included. dy is kept negative so that one error
    // term serves both axes: from (0,0) to (3,1) it plots (0,0), (1,0), (2,1) and (3,1).
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) const
    {
        const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int32_t error = dx + dy;
        for (;;) {
            Plot(x0, y0, colour);
            if (x0 == x1 && y0 == y1)
                return;
            // Taken once, before either step changes the error: both tests must see the same
            // value, and both may pass, which gives a diagonal step.
            const int32_t e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }
};

// Water is decided first and gets a flat colour; only land reads the colour map and is shaded.
// Both colour map sizes must be positive, which DrawMapOverview checks before it draws.
uint32_t CellColour(const WorldMap& map, const uint32_t* colourMap, int32_t colourWidth, int32_t colourHeight,
                    int32_t x, int32_t y)
{
    if (map.IsPlainWaterVertex(x, y))
        return kPlainWater;
    if (map.IsLevelWaterVertex(x, y) || map.IsRiverbankCell(x, y))
        return kLevelWater;
    // Scales the cell to the colour map's own size, in 64 bits so that the product cannot
    // overflow. On a map 400 wide with 256 colour columns, x = 399 gives 102144 / 400 = column
    // 255.
    const int32_t cx = std::min(colourWidth - 1, int32_t(int64_t(x) * colourWidth / std::max(map.GetSizeX(), 1)));
    const int32_t cy = std::min(colourHeight - 1, int32_t(int64_t(y) * colourHeight / std::max(map.GetSizeY(), 1)));
    const uint32_t colour = colourMap[size_t(cy) * size_t(colourWidth) + size_t(cx)];
    // The slope is normally measured from the lower left neighbour. The first row and column have
    // none, so they use the step to the upper right instead.
    if (x == 0 || y == 0)
        return ShadeLandColour(colour, map.GetVertexHeight(x, y), map.GetVertexHeight(x + 1, y + 1));
    return ShadeLandColour(colour, map.GetVertexHeight(x - 1, y - 1), map.GetVertexHeight(x, y));
}

uint32_t TerritoryColour(const WorldMap& map, const Territory* territory, const Company* company, int32_t hovered,
                         int32_t x, int32_t y)
{
    if (map.IsPlainWaterVertex(x, y))
        return kTerritoryPlainWater;
    if (map.IsLevelWaterVertex(x, y))
        return kTerritoryLevelWater;
    const int32_t id = territory ? territory->id : 0;
    // With a company its own rights decide; without one the territory's restricted flag does, and
    // ground in no territory then counts as open.
    const bool mayBuild = company ? !company->IsTerritoryRestricted(id) : !(territory && territory->restricted);
    // Id 0 stands for both "nothing hovered" and "no territory", so it must be excluded or all
    // ground outside the territories would light up.
    const bool lit = hovered != 0 && id == hovered;
    if (mayBuild)
        return lit ? kTerritoryOwnHovered : kTerritoryOwn;
    return lit ? kTerritoryOtherHovered : kTerritoryOther;
}

int32_t TopTerritoryId(const WorldMap& map, int32_t x, int32_t y)
{
    const Territory* territory = map.GetTerritoryAt(float(x), float(y));
    return territory ? territory->id : 0;
}

// The cell under the pixel; false outside the map.
bool CellOfPixel(const Canvas& canvas, int32_t px, int32_t py, int32_t& x, int32_t& y)
{
    const float fx = (float(px) - canvas.fit.left) * canvas.fit.cellsPerPixelX;
    const float fy = (float(py) - canvas.fit.top) * canvas.fit.cellsPerPixelY;
    // Tested before the casts, which cut towards zero: -0.5 would otherwise become cell 0 and
    // smear the map's edge into the margin.
    if (fx < 0.0f || fy < 0.0f)
        return false;
    x = int32_t(fx);
    const int32_t row = int32_t(fy);
    y = canvas.mapHeight - 1 - row;
    return x < canvas.mapWidth && y >= 0;
}

void DrawTerritories(const Canvas& canvas, const WorldMap& map, const MapOverviewRequest& request)
{
    const Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(request.companyId) : nullptr;
    for (int32_t py = 0; py < canvas.height; ++py) {
        for (int32_t px = 0; px < canvas.width; ++px) {
            int32_t x, y;
            if (!CellOfPixel(canvas, px, py, x, y))
                continue;
            const int32_t id = TopTerritoryId(map, x, y);
            int32_t nx, ny;
            // Only the left and upper pixels are compared, so a border is one pixel wide and not
            // drawn from both sides. A neighbour in the margin doesn't count, so the map's outer
            // edge gets no line.
            const bool border = (px > 0 && CellOfPixel(canvas, px - 1, py, nx, ny) && TopTerritoryId(map, nx, ny) != id) ||
                                (py > 0 && CellOfPixel(canvas, px, py - 1, nx, ny) && TopTerritoryId(map, nx, ny) != id);
            const Territory* territory = map.GetTerritoryAt(float(x), float(y));
            canvas.Plot(px, py, border ? kTerritoryBorder : TerritoryColour(map, territory, company, request.hoveredTerritory, x, y));
        }
    }
}

// Going by pixels leaves no holes when a cell covers several of them; when a pixel spans several
// cells, one of them gives its colour. Margin pixels are left as they are.
void DrawLand(const Canvas& canvas, const WorldMap& map, const uint32_t* colourMap, int32_t colourWidth,
              int32_t colourHeight, bool pushed)
{
    for (int32_t py = 0; py < canvas.height; ++py) {
        for (int32_t px = 0; px < canvas.width; ++px) {
            int32_t x, y;
            if (!CellOfPixel(canvas, px, py, x, y))
                continue;
            const uint32_t colour = CellColour(map, colourMap, colourWidth, colourHeight, x, y);
            canvas.Plot(px, py, pushed ? PushColourFromGrey(colour) : colour);
        }
    }
}

// Goes by cells, not pixels, so that a narrow track isn't missed between the sampled cells when
// the map is shrunk.
void DrawTrack(const Canvas& canvas, const std::vector<uint8_t>& cells)
{
    // At one cell per pixel or less on both axes, PlotCell fills whole cells and neighbours
    // already touch, so no lines are needed.
    const bool joined = canvas.fit.cellsPerPixelX > 1.0f || canvas.fit.cellsPerPixelY > 1.0f;
    // Each pair of neighbours once: right, up-right, up and down-right.
    static const int32_t kNeighbours[4][2] = {{1, 0}, {1, 1}, {0, 1}, {1, -1}};
    for (int32_t y = 0; y < canvas.mapHeight; ++y) {
        for (int32_t x = 0; x < canvas.mapWidth; ++x) {
            const uint8_t mark = cells[size_t(y) * size_t(canvas.mapWidth) + size_t(x)];
            if (mark == kTrackCellNone)
                continue;
            const uint32_t colour = TrackCellColour(mark);
            canvas.PlotCell(x, y, colour);
            if (!joined)
                continue;
            for (const auto& d : kNeighbours) {
                const int32_t nx = x + d[0], ny = y + d[1];
                // The bounds come first, since the index is only valid for a neighbour inside the
                // map.
                if (nx < 0 || ny < 0 || nx >= canvas.mapWidth || ny >= canvas.mapHeight ||
                    cells[size_t(ny) * size_t(canvas.mapWidth) + size_t(nx)] == kTrackCellNone)
                    continue;
                canvas.Line(canvas.PixelX(x), canvas.PixelY(y), canvas.PixelX(nx), canvas.PixelY(ny), colour);
            }
        }
    }
}

void DrawCities(const Canvas& canvas)
{
    ForEachRecord<City>(gpdCityDB, [&canvas](City& city) {
        if (city.IsPlaceholder())
            return;
        const int32_t x = int32_t(city.GetTileX()), y = int32_t(city.GetTileY());
        // The city's cell must lie on the map; the arms of its cross may still leave the buffer,
        // where Plot drops them.
        if (x < 0 || y < 0 || x >= canvas.mapWidth || y >= canvas.mapHeight)
            return;
        const int32_t px = canvas.PixelX(x), py = canvas.PixelY(y);
        canvas.Plot(px, py, kWhite);
        canvas.Plot(px - 1, py, kWhite);
        canvas.Plot(px + 1, py, kWhite);
        canvas.Plot(px, py - 1, kWhite);
        canvas.Plot(px, py + 1, kWhite);
    });
}

} // namespace

// For a 200 x 100 map in 128 x 128 pixels the map covers 128 x 64 with a top margin of 32, so v
// runs from 0.25 to 0.75 and u from 0 to 1.
MapOverviewRect MapOverviewFit::Rect(int32_t textureWidth, int32_t textureHeight) const
{
    MapOverviewRect rect;
    rect.firstU = left / float(std::max(textureWidth, 1));
    rect.lastU = (left + width) / float(std::max(textureWidth, 1));
    rect.firstV = top / float(std::max(textureHeight, 1));
    rect.lastV = (top + height) / float(std::max(textureHeight, 1));
    return rect;
}

MapOverviewFit FitMapOverview(int32_t mapWidth, int32_t mapHeight, int32_t textureWidth, int32_t textureHeight)
{
    MapOverviewFit fit;
    // The longer side fills the texture on both axes, so the shorter one gets the margins. In a
    // texture that isn't square the two scales differ: 256 cells into 256 x 128 pixels give 1
    // across and 2 down. The minimum of 1 keeps later divisions away from zero.
    const float side = float(std::max({mapWidth, mapHeight, 1}));
    fit.cellsPerPixelX = side / float(std::max(textureWidth, 1));
    fit.cellsPerPixelY = side / float(std::max(textureHeight, 1));
    fit.width = float(mapWidth) / fit.cellsPerPixelX;
    fit.height = float(mapHeight) / fit.cellsPerPixelY;
    fit.left = (float(textureWidth) - fit.width) * 0.5f;
    fit.top = (float(textureHeight) - fit.height) * 0.5f;
    return fit;
}

// Ground that falls from the first height to the second gets lighter, rising ground darker. Level
// ground has l = 127 and a shade of about 0.995, so a channel of 200 becomes 199; at l = 0 it
// becomes 80, and at l = 255 about 319, which Pack cuts to 255.
uint32_t ShadeLandColour(uint32_t colour, float heightBefore, float height)
{
    // Heights that are no number (a damaged map) shade as level ground.
    const float rise = heightBefore - height;
    const float l = std::isfinite(rise) ? std::clamp(127.0f + rise, 0.0f, 255.0f) : 127.0f;
    const float shade = 0.4f + 0.6f * l / 128.0f;
    return Pack(colour & 0xFF000000u, int32_t(float(Channel(colour, 16)) * shade),
                int32_t(float(Channel(colour, 8)) * shade), int32_t(float(Channel(colour, 0)) * shade));
}

// Channels 100, 130, 160 have the mean 130 and become 76, 130, 184. A grey stays as it is, and
// results beyond 0..255 are clamped by Pack.
uint32_t PushColourFromGrey(uint32_t colour)
{
    const int32_t r = Channel(colour, 16), g = Channel(colour, 8), b = Channel(colour, 0);
    const float mean = float(r + g + b) / 3.0f;
    auto push = [mean](int32_t c) { return int32_t(mean + (float(c) - mean) * 1.8f); };
    return Pack(colour & 0xFF000000u, push(r), push(g), push(b));
}

uint32_t TrackCellColour(uint8_t mark)
{
    switch (mark) {
    case kTrackCellOwn: return 0xFF00000Bu;
    case kTrackCellOwnElectric: return 0xFF00006Fu;
    case kTrackCellOther: return 0xFFCF0F0Fu;
    case kTrackCellOtherElectric: return 0xFFFF3F3Fu;
    default: return 0;
    }
}

void CollectTrackCells(std::vector<uint8_t>& cells, int32_t mapWidth, int32_t mapHeight, int32_t localCompany)
{
    // Sized for the whole map before the track is looked up, so callers can index each cell even
    // when there is no track database.
    cells.assign(size_t(std::max(mapWidth, 0)) * size_t(std::max(mapHeight, 0)), kTrackCellNone);
    TrackDB* track = gpdTrackDB;
    if (!track)
        return;
    const int32_t width = std::min(mapWidth, track->GetCellsX()), height = std::min(mapHeight, track->GetCellsY());
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            int32_t owner = 0, electrified = 0;
            if (!track->GetCellTrackInfo(x, y, owner, electrified))
                continue;
            // Company 0 means no local company; without this test track whose owner is 0 would be
            // marked as its own.
            const bool own = localCompany != 0 && owner == localCompany;
            // The row stride is the map's width, not the clipped one, to match how DrawTrack reads
            // the cells.
            cells[size_t(y) * size_t(mapWidth) + size_t(x)] =
                own ? (electrified ? kTrackCellOwnElectric : kTrackCellOwn) : (electrified ? kTrackCellOtherElectric : kTrackCellOther);
        }
    }
}

int32_t DrawMapOverview(uint32_t* pixels, int32_t width, const MapOverviewRequest& request, MapOverviewRect& rect)
{
    WorldMap* map = gptGameMap;
    if (!pixels || width <= 0 || request.height <= 0 || !map || map->GetSizeX() <= 0 || map->GetSizeY() <= 0)
        return 0;
    const bool territories = (request.style & kMapStyleTerritories) != 0;
    // The territory picture has no track layer to redo, so this succeeds with the buffer and
    // `rect` untouched.
    if (request.trackOnly && territories)
        return 1;

    Canvas canvas{pixels, width, request.height, FitMapOverview(map->GetSizeX(), map->GetSizeY(), width, request.height),
                  map->GetSizeX(), map->GetSizeY()};
    rect = canvas.fit.Rect(width, request.height);

    int32_t colourWidth = 0, colourHeight = 0;
    // The terrain painter holds the colour map locked while it is open: its pixels are drawn.
    std::vector<uint32_t> colourMap;
    // Needed in each mode that gets this far, even where the colours go unused. A failure returns
    // before any pixel is written, though `rect` is already set.
    if (!map->CopyColorMap(colourMap, colourWidth, colourHeight) || colourWidth <= 0 || colourHeight <= 0)
        return 0;
    // A track-only call skips the fill and the ground, so the buffer must still hold an earlier
    // picture of the same size and map.
    if (!request.trackOnly) {
        FillWords(pixels, kBlack, width * request.height);
        if (territories)
            DrawTerritories(canvas, *map, request);
        else
            DrawLand(canvas, *map, colourMap.data(), colourWidth, colourHeight, (request.style & kPushedStyles) != 0);
    }
    if (territories)
        return 1;

    std::vector<uint8_t> cells;
    // Without a session the company is 0, and all track is drawn as another company's.
    CollectTrackCells(cells, canvas.mapWidth, canvas.mapHeight, gptGameSession ? gptGameSession->GetCurrentCompanyId() : 0);
    DrawTrack(canvas, cells);
    // After the track, so that the crosses stay visible where lines run through a city.
    DrawCities(canvas);
    return 1;
}
