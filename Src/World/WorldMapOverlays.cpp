// The world map's overlays: the texture laid over the ground in which each texel stands for one
// zone, 16-cell block, cluster, cell or sub-cell, coloured by what the chosen mode (1..48) shows;
// the default 4-cell checker kept on while no other mode is; the cell information grid; the
// engine counters that tell the renderer which extra drawing the overlay state asks for; and the
// detail values the settings give the map.
#include "World/WorldMap.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/EconomySession.h"
#include "Engine/Core/ColorRamps.h"
#include "Engine/Core/MathHelpers.h"
#include "Engine/Scene/GroundVertexInfo.h"
#include "Engine/Shell/World.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/OverlayDrawCounts.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

// Keeps one overlay mode and its settings for the map and paints that mode into a texture, one
// colour per map square. SetOverlay stores the mode, cargo, station and rectangle, then
// DrawOverlay sizes the texture and asks GetOverlayTexelColour for each texel; the later setters
// change one value and draw again. The hide, show and grid calls also step counters on the
// listener declared here. Those steps must stay paired, so each change of mode, grid or camera
// distance undoes what the old state had counted. While the default overlay is enabled, clearing a
// mode falls back to mode 21 instead of to nothing.
OverlayDrawCountListener* gpOverlayDrawCountListener = nullptr;

namespace {

enum Resolution : uint8_t { kNone, kZones, kBlocks, kClusters, kCells, kSubCells };

struct ModeInfo {
    Resolution resolution;
    uint8_t filter;
    uint8_t counter; // the overlay-texture counter runs while the mode is shown
};

constexpr int32_t kModeCount = 49;
constexpr int32_t kDefaultMode = 21;
constexpr int32_t kDefaultRectEnd = 99999;
constexpr float kFarEyeHeight = 12000.0f;

constexpr ModeInfo Info(int32_t mode)
{
    if (mode <= 0 || mode >= kModeCount)
        return {kNone, 0, 0};
    if (mode <= 9)
        return {kZones, 0, uint8_t(mode >= 2 && mode <= 5 ? 1 : 0)};
    if (mode <= 14)
        return {kBlocks, 0, 0};
    if (mode <= 20)
        return {kClusters, 0, 0};
    if (mode <= 39)
        return {kCells, uint8_t(mode == 22 ? 1 : 0), 0};
    return {kSubCells, 0, 0};
}

// Indexed with the low five bits of a city or territory id, so ids 32 apart share a colour: 33
// looks like 1.
constexpr uint32_t kRegionPalette[32] = {
    0x18FF0000, 0x1800FF00, 0x180000FF, 0x18FFFF00, 0x18FF00FF, 0x1800FFFF, 0x187F0000, 0x18007F00,
    0x1800007F, 0x187FFF00, 0x187F00FF, 0x18007FFF, 0x18FF7F00, 0x18FF007F, 0x1800FF7F, 0x18FF7F7F,
    0x187FFF7F, 0x18F7FFFF, 0x183F7F7F, 0x187F3F7F, 0x18F7FF3F, 0x18AF0000, 0x1800AF00, 0x180000AF,
    0x28FFFF00, 0x28FF00FF, 0x2800FFFF, 0x287F0000, 0x28007F00, 0x2800007F, 0x287FFF00, 0x287F00FF,
};
constexpr uint32_t kAmbientPalette[5] = {0x3827D122, 0x384F5183, 0x381B581A, 0x389DDEEA, 0x38CFD090};
// The colour a highlighted station's zones are tinted with (alpha added by the mode).
constexpr uint32_t kStationHighlight = 0x00FFFF00;

bool Odd(int32_t i, int32_t j) { return ((i + j) & 1) != 0; }
uint32_t Checker(int32_t i, int32_t j) { return Odd(i, j) ? 0x18000000u : 0x18FFFFFFu; }
uint32_t Marking(int32_t i, int32_t j) { return Odd(i, j) ? 0xEF4E0968u : 0xCF9414C4u; }
// Takes x before y, the reverse of Checker and Marking. Cell (5, 2) lies in block (1, 0), whose
// sum is odd, so it gets one of the green pair; blocks with an even sum get black or white.
uint32_t FourCellChecker(int32_t j, int32_t i)
{
    if ((((j >> 2) + (i >> 2)) & 1) != 0)
        return Odd(i, j) ? 0x16008F00u : 0x168FFF8Fu;
    return Odd(i, j) ? 0x0E000000u : 0x0EFFFFFFu;
}
// The sub-cell grid's 4-sub-cell checker laid over a colour: blue up by 0xFF (within its byte)
// and alpha up by 0x10.
uint32_t CellChecker(uint32_t colour, int32_t sx, int32_t sy)
{
    if ((((sy >> 2) + ((sx >> 2) & 63)) & 1) == 0)
        return colour;
    // Adding 0xFF within a byte lowers blue by one and turns 0 into 0xFF, so black 0x18000000
    // becomes 0x280000FF while white 0x18FFFFFF becomes 0x28FFFFFE. The highest alpha passed in is
    // 0xEF, which ends at 0xFF; a higher one would wrap round to nearly transparent.
    const uint32_t blue = ((colour & 0xFF) + 0xFF) & 0xFF;
    return ((colour & 0xFFFFFF00u) | blue) + 0x10000000u;
}

// A water zone that is also a port zone counts as land, so it is coloured and enters the scale of
// mode 3.
bool IsLandZone(const EconomyZone& zone)
{
    return !(zone.flags & EconomyZone::kWaterZone) || (zone.flags & EconomyZone::kPortZone);
}

bool IsOrdinaryCargo(int32_t cargo)
{
    return gpdCargoTypeDB && gpdCargoTypeDB->GetSpecialKind(cargo) == kNotSpecial;
}

// Steps made while no listener is set are dropped, not kept for a later one.
void Count(OverlayDrawCount count, int32_t step)
{
    if (gpOverlayDrawCountListener)
        gpOverlayDrawCountListener->Step(count, step);
}

void CountFarGrid(int32_t step)
{
    Count(OverlayDrawCount::kFarGridC, step);
    Count(OverlayDrawCount::kFarGridD, step);
}

void CountCargoView(int32_t step)
{
    Count(OverlayDrawCount::kCargoViewA, step);
    Count(OverlayDrawCount::kCargoViewB, step);
}

void CountOverlayTexture(int32_t mode, int32_t step)
{
    if (Info(mode).counter)
        Count(OverlayDrawCount::kOverlayTexture, step);
}

} // namespace

// The far-grid counters run only while the grid is shown and the camera is far. The early return
// keeps a repeated call from counting twice. Pass 0 or 1, because the values are compared as they
// are and two different non-zero values would count as a change.
void WorldMap::SetGridShown(int32_t shown)
{
    if (shown == mGridShown)
        return;
    mGridShown = shown;
    if (mCameraFar)
        CountFarGrid(shown ? 1 : -1);
}

void WorldMap::ShowBuildingsForCargo(int32_t cargo)
{
    if (!gpdBuildingDB)
        return;
    for (int32_t n = 0; n < gpdBuildingDB->Count(); ++n) {
        const int32_t id = gpdBuildingDB->IdAt(n, 0);
        const Building* building = gpdBuildingDB->GetBuilding(id);
        BuildingObject* object = gpdBuildingDB->GetObject(id);
        if (!building || !object)
            continue;
        BuildingClass* type = building->GetBuildingClass();
        // Cargo -1 shows every building, 0 leaves only train stations, and any other cargo shows
        // the stations and the buildings whose class handles it.
        const bool shown = cargo == -1 || (cargo != 0 && type && type->HandlesCargo(cargo)) ||
                           building->IsTrainStationBuilding();
        if (shown)
            object->Show();
        else
            object->Hide();
    }
}

// Station 0 matches any entry, so it marks each zone served by some station. A match always
// carries alpha 0x2C and so is never 0, which lets mode 3 take 0 as "not covered" and go on to the
// cargo colour.
uint32_t WorldMap::GetStationSupplyColour(int32_t zoneX, int32_t zoneY, int32_t stationId)
{
    const EconomyZone* zone = GetEconomyZone(zoneX, zoneY);
    if (!zone || !zone->entries)
        return 0;
    for (int32_t n = 0; n < zone->entryCount; ++n)
        if (stationId == 0 || zone->entries[n].stationId == stationId)
            return ((gptGameSession ? gptGameSession->highlightColour : kStationHighlight) & 0x00FFFFFFu) | 0x2C000000u;
    return 0;
}

// Finds the value range that mode 3 spreads over the colour ramp. It starts from the smallest and
// largest amount in the land zones, may raise the lower end, then widens a narrow range.
// DrawOverlay calls it before each drawing of mode 3, so the colours follow the present amounts.
void WorldMap::UpdateOverlayScale()
{
    const int32_t k = mOverlayCargo % 53;
    float minimum = 0, maximum = 0, sum = 0, smallestSupplied = 0;
    int32_t count = 0;
    bool supplied = false;
    for (int32_t n = 0; mZones && n < mZonesX * mZonesY; ++n) {
        const EconomyZone& zone = mZones[n];
        if (!IsLandZone(zone))
            continue;
        const float v = k == 0 ? 200.0f : float(zone.GetCargoAmount(k));
        minimum = count == 0 ? v : std::min(minimum, v);
        maximum = count == 0 ? v : std::max(maximum, v);
        sum += v;
        ++count;
        if (zone.HasSupplyOf(k)) {
            smallestSupplied = supplied ? std::min(smallestSupplied, v) : v;
            supplied = true;
        }
    }
    if (count == 0)
        minimum = maximum = 10000.0f;
    const float mean = sum / float(std::max(count, 1));
    const float margin = mean < 50000.0f    ? 15000.0f
                         : mean < 80000.0f  ? 20000.0f
                         : mean < 110000.0f ? 25000.0f
                         : mean < 150000.0f ? 30000.0f
                         : mean < 200000.0f ? 35000.0f
                                            : 40000.0f;
    if (supplied) {
        // Raises the lower end towards the zones that have supply, so that a few very low zones do
        // not flatten the rest. With a mean of 60000 the margin is 20000; if the smallest supplied
        // zone has 70000 and the minimum is 10000, that is below both 50000 and 45000, so the
        // scale starts at 50000.
        const float d = smallestSupplied - margin;
        if (minimum < d && minimum < mean - 0.75f * margin)
            minimum = d;
    }
    // A range under 125000 is widened about its middle, so small differences do not take the whole
    // ramp and the later division never meets zero. If all zones hold 200, the ends become -62300
    // and 62700, and the shift out of the negative makes them 0 and 125000.
    if (maximum - minimum < 125000.0f) {
        const float middle = (maximum + minimum) * 0.5f;
        minimum = middle - 62500.0f;
        maximum = middle + 62500.0f;
        if (minimum < 0.0f) {
            maximum += -minimum;
            minimum = 0.0f;
        }
    }
    mOverlayScaleMin = minimum;
    mOverlayScaleRange = std::max(maximum - minimum, 1.0f);
}

// Gives the colour of texel (j, i), with j along x and i along y, in the units of the mode's
// resolution; 0 leaves it clear. What `argument` points to depends on the mode: an id to highlight
// in 16 and 30, one byte per cell in 23. The other modes ignore it.
uint32_t WorldMap::GetOverlayTexelColour(int32_t j, int32_t i, const void* argument)
{
    const int32_t mode = mMapOverlayMode;
    const auto* firstValue = static_cast<const int32_t*>(argument);
    const auto zone = [&]() -> const EconomyZone* { return GetEconomyZone(j, i); };
    const auto cargoSlot = [&]() { return ((mOverlayCargo % 53) + 53) % 53; };
    switch (mode) {
    case 2: {
        const EconomyZone* z = zone();
        if (!z || !IsLandZone(*z))
            return 0;
        float v = 0;
        // Cargo 0 shows the mean of the eight crossing costs, and 1 to 8 pick one of them. A
        // higher cost gives a lower ramp value: cost 0 gives 1.0 and cost 672 gives 225/255, about
        // 0.88.
        if (mOverlayCargo == 0) {
            for (uint16_t cost : z->crossingCost)
                v += float(cost);
            v /= 8.0f;
        } else {
            v = float(z->crossingCost[(mOverlayCargo - 1) & 7]);
        }
        return GetRedGreenRampColor((255.0f - v / 672.0f * 30.0f) / 255.0f);
    }
    case 3: {
        // The station's coverage is tested before the land test, so a covered water zone is tinted
        // too.
        if (mHighlightedObject != 0) {
            const uint32_t coverage = GetStationSupplyColour(j, i, mHighlightedObject);
            if (coverage)
                return coverage;
        }
        const EconomyZone* z = zone();
        if (!z || !IsLandZone(*z))
            return 0;
        // Special cargo, a missing cargo database or scenario flag 30 gives flat grey instead of a
        // ramp.
        if (IsOrdinaryCargo(mOverlayCargo) && !EconomySession::ScenarioFlag(30))
            return GetRedGreenRampColor((float(z->GetCargoAmount(cargoSlot())) - mOverlayScaleMin) / mOverlayScaleRange);
        return 0x8FCCCCCC;
    }
    case 4: {
        const EconomyZone* z = zone();
        // The ramp value reaches 1.0 at a supply of 25.5. Mode 5 divides demand by 1024 first, so
        // it gets there at 26112.
        return z && IsLandZone(*z) ? GetRedGreenRampColor(z->supply[cargoSlot()] * 10.0f / 255.0f) : 0;
    }
    case 5: {
        const EconomyZone* z = zone();
        return z && IsLandZone(*z) ? GetRedGreenRampColor(float(z->demand[cargoSlot()]) / 1024.0f * 10.0f / 255.0f)
                                   : 0;
    }
    case 6: return GetStationSupplyColour(j, i, mOverlayCargo);
    case 16: {
        const ClusterRecord* cluster = GetCluster(j, i);
        if (!cluster)
            return 0;
        // A city's covered clusters stay blue even inside the highlighted region, because this
        // test comes first.
        if (cluster->coveringCity != 0)
            return 0x480000FF;
        if (firstValue && cluster->regionCity == *firstValue)
            return 0xA8FFFF00;
        return kRegionPalette[cluster->regionCity & 31];
    }
    case 17: {
        const ClusterRecord* cluster = GetCluster(j, i);
        // A cluster is four cells wide, so the cell two in from its corner stands for the whole
        // cluster in the water test.
        if (!cluster || IsWaterCell(j * 4 + 2, i * 4 + 2))
            return 0;
        if (cluster->soundKind == mOverlayCargo)
            return 0x7FFFFF00;
        // The kind comes from map files: any value past the palette takes its last entry.
        return kAmbientPalette[std::min<int32_t>(cluster->soundKind, 4)];
    }
    case 18: {
        const ClusterRecord* cluster = GetCluster(j, i);
        return cluster && cluster->coveringCity == mOverlayCargo ? 0x4800FF00 : 0;
    }
    case 21:
    case 37:
    case 38:
    case 39: return FourCellChecker(j, i);
    case 22: {
        // One grey step stands for ten units of height: 1000 gives 100, or 0xFF646464. Heights
        // below 0 are black and those from 2550 up are white.
        const float height = GetHeightAt(float(j) * kCellSize, float(i) * kCellSize) * 0.1f;
        const uint32_t g = uint32_t(std::clamp(height, 0.0f, 255.0f));
        return 0xFF000000u + g * 0x010101u;
    }
    case 23: {
        const auto* bytes = static_cast<const uint8_t*>(argument);
        // The array must hold mCellsX * mCellsY bytes, row by row. Without it the overlay is
        // empty.
        return bytes && bytes[i * mCellsX + j] ? 0x38FFFFFF : 0;
    }
    case 24: {
        const GroundVertexInfo* record = VertexRecord(j, i);
        if (record && record->IsRiver())
            return record->GetSteepBit() ? 0x2FFF0000u : Odd(i, j) ? 0x2F6E9988u : 0x24A4A4E4u;
        if (record && record->GetWetBit())
            return Odd(i, j) ? 0x284E0968u : 0x209414C4u;
        return Odd(i, j) ? 0x08000000u : 0x08FFFFFFu;
    }
    case 25: return IsPlainWaterVertex(j, i) ? Marking(i, j) : 0;
    case 26: return IsWaterCell(j, i) ? 0 : Marking(i, j);
    case 27: {
        // The bias array is coarser than the cells and has one sample more than its steps along
        // each axis. The test on j matters because a larger j would read from the next row; texels
        // outside get bias 0.
        const int32_t width = (mSizeX >> mLevelShift) + 1;
        const uint8_t b = mLodBias && j < width && i <= (mSizeY >> mLevelShift) ? mLodBias[i * width + j] : 0;
        return 0x7F000000u + uint32_t(b) * 0x10000u;
    }
    case 28: return IsLevelWaterVertex(j, i) ? Marking(i, j) : 0;
    case 29: return IsCalmWater(j, i) ? Marking(i, j) : 0;
    case 30: {
        if (IsWaterCell(j, i))
            return 0;
        const int32_t id = GetTerritoryIdAt(float(j), float(i));
        if (firstValue && id == *firstValue)
            return 0xA8FFFF00;
        return kRegionPalette[id & 31];
    }
    case 31: {
        // Multiplies the bare shares of the first three layers, so 1 - p is the ground they cover
        // together. Densities 0.5, 0.5 and 0 leave 0.25 bare and give 0.75; the fourth layer adds
        // at most a fifth of its own density.
        float p = 1.0f;
        for (int32_t layer = 0; layer < 3; ++layer)
            p *= 1.0f - GetDetailDensity(j, i, layer);
        return GetRedGreenRampColor(GetDetailDensity(j, i, 3) * 0.2f + 1.0f - p);
    }
    case 32:
    case 33:
    case 34:
    case 35: return GetRedGreenRampColor(GetDetailDensity(j, i, mode - 32));
    case 36:
        return GetTerritoryIdAt(float(j), float(i)) == mOverlayCargo && !IsWaterCell(j, i) ? 0xC35AE343u : 0u;
    default: break;
    }
    if (mode >= 40 && mode <= 48) {
        // Over 512 cells on either axis a texel stands for two sub-cells each way, and only the
        // first of them is looked up. This must match the halved size and q = 0.5 in DrawOverlay.
        const int32_t scale = mCellsX > 512 || mCellsY > 512 ? 2 : 1;
        const int32_t sx = j * scale, sy = i * scale;
        const uint32_t plain = CellChecker(Checker(i, j), sx, sy);
        const bool a = IsSubCellBlocked(sx, sy, kLayerA) != 0, b = IsSubCellBlocked(sx, sy, kLayerB) != 0;
        const bool city = IsSubCellBlocked(sx, sy, kLayerCityBlocking) != 0;
        const uint32_t colourA = Odd(i, j) ? 0x7FCF1F1Fu : 0x9FCF1F1Fu;
        const uint32_t colourB = Odd(i, j) ? 0xCF1F1FFFu : 0xEF1F1FFFu;
        switch (mode) {
        case 41:
            if (a && b)
                return Odd(i, j) ? 0xAFFF1F1Fu : 0xCFFF1F1Fu;
            return a ? colourA : b ? colourB : city ? Marking(i, j) : plain;
        case 42: return b ? colourB : plain;
        case 43: return a ? colourA : plain;
        case 44: return city ? Marking(i, j) : plain;
        case 45: {
            // Picks one of four tree bits of a cell, two sub-cells to a quadrant along each axis.
            // Sub-cell (6, 3) is in cell (1, 0); its x gives 1 and its y gives 2, so bit 3 is
            // tested.
            const int32_t quadrant = ((sx >> 1) & 1) | (sy & 2);
            if ((GetTreeState(sx / 4, sy / 4) >> quadrant) & 1)
                return CellChecker(Odd(i, j) ? 0xEFFF0000u : 0xBFFF0000u, sx, sy);
            return plain;
        }
        default: return plain;
        }
    }
    // Modes 1, 7-15, 19 and 20: the plain checker.
    return Checker(i, j);
}

// Paints the current mode into the overlay texture and shows it. It cuts the rectangle to the grid
// and the texture limit, picks the texture size, fills the texels and uploads them. It returns
// early, leaving the shown overlay as it was, when there is no mode, no map arrays or no pixels.
void WorldMap::DrawOverlay(const void* argument)
{
    const int32_t mode = mMapOverlayMode;
    if (mode <= 0 || mode >= kModeCount || !mArraysAllocated)
        return;
    if (mode == 3)
        UpdateOverlayScale();

    const ModeInfo info = Info(mode);
    const bool bigMap = mCellsX > 512 || mCellsY > 512;
    int32_t wx = 0, wy = 0;
    float q = 1.0f;
    // wx and wy are the size of the grid in texels, and q is the number of cells one texel spans,
    // used to turn the rectangle back into cells at the end.
    switch (info.resolution) {
    case kZones: wx = mZonesX, wy = mZonesY, q = 4.0f; break;
    case kBlocks: wx = mCellsX / 16, wy = mCellsY / 16, q = 16.0f; break;
    case kClusters: wx = mClustersX, wy = mClustersY, q = 4.0f; break;
    case kCells: wx = mCellsX, wy = mCellsY, q = 1.0f; break;
    case kSubCells:
        wx = bigMap ? mSubCellsX / 2 : mSubCellsX;
        wy = bigMap ? mSubCellsY / 2 : mSubCellsY;
        q = bigMap ? 0.5f : 0.25f;
        break;
    default: return;
    }
    if (wx <= 0 || wy <= 0)
        return;

    // These are references, so the cut rectangle is stored: an end of 99999 becomes the last
    // texel, and later redraws start from the cut values.
    int32_t& x0 = mMapOverlayRect[0];
    int32_t& y0 = mMapOverlayRect[1];
    int32_t& x1 = mMapOverlayRect[2];
    int32_t& y1 = mMapOverlayRect[3];
    // A rectangle that starts outside the texel grid shows nothing.
    x0 = std::clamp(x0, 0, wx - 1);
    y0 = std::clamp(y0, 0, wy - 1);
    x1 = std::min(x1, wx - 1);
    y1 = std::min(y1, wy - 1);
    int32_t tx = 2048, ty = 2048;
    if (gptWorld && gptWorld->deviceFacts.maxTextureWidth > 0)
        tx = std::min(gptWorld->deviceFacts.maxTextureWidth, 2048);
    if (gptWorld && gptWorld->deviceFacts.maxTextureHeight > 0)
        ty = std::min(gptWorld->deviceFacts.maxTextureHeight, 2048);
    // A span wider than the texture keeps its start and loses its far end.
    x1 = std::min(x1, x0 + tx - 1);
    y1 = std::min(y1, y0 + ty - 1);
    if (x1 < x0 || y1 < y0)
        return;
    const int32_t spanX = x1 - x0 + 1, spanY = y1 - y0 + 1;
    // Halves the texture while the half still holds the span: 100 texels take 2048 down to 128, as
    // 64 would be too small. From 2048 the smallest size is 4, so only spans of one or two texels
    // get blocks larger than one pixel.
    while (tx > 7 && tx / 2 >= spanX)
        tx /= 2;
    while (ty > 7 && ty / 2 >= spanY)
        ty /= 2;
    const int32_t blockW = std::max(tx / spanX, 1), blockH = std::max(ty / spanY, 1);

    int32_t width = 0, height = 0;
    GetOverlay(nullptr, width, height);
    if (GetOverlayTexture() && (width != tx || height != ty))
        FreeOverlayTexture();
    uint32_t* pixels = GetOverlayPixels(tx, ty);
    if (!pixels)
        return;

    int32_t rx0 = x0, ry0 = y0, rx1 = x1, ry1 = y1;
    // In these modes the argument is a rectangle to repaint, and pixels outside it keep their old
    // colours. The other modes clear the whole texture first, since the loop never writes the part
    // beyond the span.
    const bool rectArgument = mode == 24 || mode == 25 || mode == 26 || mode == 28 || mode == 29 || mode == 44;
    const void* colourArgument = argument;
    if (argument && rectArgument) {
        const auto* rect = static_cast<const int32_t*>(argument);
        // Mode 44 is given its rectangle in sub-cells, so on a big map sub-cell 10 becomes texel
        // 5.
        const int32_t shift = mode == 44 && bigMap ? 1 : 0;
        rx0 = std::max(rx0, rect[0] >> shift);
        ry0 = std::max(ry0, rect[1] >> shift);
        rx1 = std::min(rx1, rect[2] >> shift);
        ry1 = std::min(ry1, rect[3] >> shift);
        colourArgument = nullptr;
    } else {
        std::fill(pixels, pixels + size_t(tx) * size_t(ty), 0u);
    }
    for (int32_t i = ry0; i <= ry1; ++i)
        for (int32_t j = rx0; j <= rx1; ++j) {
            const uint32_t colour = GetOverlayTexelColour(j, i, colourArgument);
            for (int32_t row = 0; row < blockH; ++row) {
                const int32_t py = (i - y0) * blockH + row;
                if (py >= ty)
                    break;
                uint32_t* out = pixels + size_t(py) * size_t(tx) + size_t((j - x0) * blockW);
                for (int32_t column = 0; column < blockW && (j - x0) * blockW + column < tx; ++column)
                    out[column] = colour;
            }
        }

    SetOverlayMode(info.filter);
    // The rectangle covers the full texture, including the unused part past x1. A zone overlay
    // starting at 10 with 128 texels spans cells 40 to 552.
    SetOverlayRect(int32_t(float(x0) * q), int32_t(float(y0) * q), int32_t(float(x0 + tx) * q),
                   int32_t(float(y0 + ty) * q));
    UploadOverlay();
    ShowOverlay();
}

// Call it only while mode 24, 25, 26, 28, 29 or 44 is shown. Other modes take the argument
// differently: 16 and 30 would read x0 as an id, and 23 would read the four numbers as its byte
// array.
void WorldMap::RedrawOverlayRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const int32_t rect[4] = {x0, y0, x1, y1};
    DrawOverlay(rect);
}

// Switches to a mode and replaces all its settings. The side effects of the old mode are undone
// first, while its number is still known, and the new fields are stored before DrawOverlay, which
// reads them.
void WorldMap::SetOverlay(int32_t mode, int32_t cargo, int32_t parameter, int32_t station, const void* argument,
                          int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    FreeOverlayTexture();
    const int32_t old = mMapOverlayMode;
    // Building tints follow the station views; buildings have no tint to reset yet.
    if (old == 3 && mode != 3) {
        CountCargoView(-1);
        ShowBuildingsForCargo(-1);
        SetGridShown(0);
    } else if (old == 3 && mode == 3) {
        // Going from mode 3 to mode 3 changes only which buildings are hidden; counting the view
        // again would leave it one too high after ClearOverlay.
        ShowBuildingsForCargo(cargo);
    } else if (mode == 3) {
        CountCargoView(1);
        ShowBuildingsForCargo(cargo);
        SetGridShown(1);
    }
    CountOverlayTexture(old, -1);
    CountOverlayTexture(mode, 1);

    mMapOverlayMode = mode;
    mOverlayCargo = cargo;
    mOverlayParameter = parameter;
    mHighlightedObject = station;
    mMapOverlayRect[0] = x0;
    mMapOverlayRect[1] = y0;
    mMapOverlayRect[2] = x1;
    mMapOverlayRect[3] = y1;
    DrawOverlay(argument);

    // With zone numbers on, modes 2 to 5 use their own number as the grid kind. With them off,
    // only mode 3 keeps a grid, of kind 1. Any other case removes the grid.
    const bool economyNumbers = ReadGameOption(GameOption::kShowZoneNumbers) != 0;
    if (economyNumbers && mode >= 2 && mode <= 5) {
        SetGridDisplay(mode);
        return;
    }
    if (!economyNumbers && mode == 3) {
        SetGridDisplay(1);
        return;
    }
    ClearGridDisplay();
}

// Undoes the current mode before setting it to 0, since the counters and buildings depend on the
// old number. Mode 21 is not counted, so the fallback can set it directly without upsetting the
// counters.
void WorldMap::ClearOverlay()
{
    if (mMapOverlayMode == 3) {
        CountCargoView(-1);
        ShowBuildingsForCargo(-1);
        SetGridShown(0);
    }
    CountOverlayTexture(mMapOverlayMode, -1);
    if (mGridDisplayKind == 1)
        SetGridShown(0);
    mGridDisplayKind = 0;
    ClearOverlayGrid();
    HideOverlay();
    FreeOverlayTexture();
    mMapOverlayMode = 0;
    if (mDefaultOverlay) {
        mMapOverlayMode = kDefaultMode;
        mOverlayCargo = mOverlayParameter = mHighlightedObject = 0;
        mMapOverlayRect[0] = mMapOverlayRect[1] = 0;
        mMapOverlayRect[2] = mMapOverlayRect[3] = kDefaultRectEnd;
        DrawOverlay(nullptr);
        ClearGridDisplay();
    } else {
        for (int32_t& edge : mMapOverlayRect)
            edge = -1;
    }
}

void WorldMap::EnableDefaultOverlay()
{
    if (mDefaultOverlay)
        return;
    mDefaultOverlay = 1;
    // Another mode stays on screen; the checker appears when ClearOverlay ends it.
    if (mMapOverlayMode != 0)
        return;
    FreeOverlayTexture();
    mMapOverlayMode = kDefaultMode;
    mOverlayCargo = mOverlayParameter = mHighlightedObject = 0;
    mMapOverlayRect[0] = mMapOverlayRect[1] = 0;
    mMapOverlayRect[2] = mMapOverlayRect[3] = kDefaultRectEnd;
    DrawOverlay(nullptr);
    ClearGridDisplay();
}

void WorldMap::DisableDefaultOverlay()
{
    if (!mDefaultOverlay)
        return;
    // Must be cleared before ClearOverlay, which would otherwise turn the checker on again.
    mDefaultOverlay = 0;
    if (mMapOverlayMode == kDefaultMode)
        ClearOverlay();
}

// Redraws without an argument, so a highlight given to mode 16 or 30, or the bytes given to mode
// 23, must be passed again through SetOverlay.
void WorldMap::SetOverlayParameter(int32_t value)
{
    mOverlayParameter = value;
    if (mMapOverlayMode != 0)
        DrawOverlay(nullptr);
}

// In mode 3 the hidden buildings follow the new cargo as well, and the redraw works out the scale
// anew.
void WorldMap::SetOverlayCargo(int32_t cargo)
{
    if (mMapOverlayMode == 3)
        ShowBuildingsForCargo(cargo);
    mOverlayCargo = cargo;
    if (mMapOverlayMode != 0)
        DrawOverlay(nullptr);
}

void WorldMap::SetOverlayHighlightBuilding(int32_t stationId)
{
    mHighlightedObject = stationId;
    if (mMapOverlayMode != 0)
        DrawOverlay(nullptr);
}

void WorldMap::SetGridDisplay(int32_t kind)
{
    if (kind == 1)
        SetGridShown(1);
    mGridDisplayKind = kind;
    // Kinds 1 to 5 place a mark every 4 cells starting at 2, the middle of a zone. Kind 6 marks
    // every cell from 0, and any other kind every 64 cells from 32.
    const int32_t spacing = kind >= 1 && kind <= 5 ? 4 : kind == 6 ? 1 : 64;
    SetOverlayGrid(spacing / 2, spacing / 2, mCellsX, mCellsY, spacing, spacing, 9999);
}

void WorldMap::ClearGridDisplay()
{
    if (mGridDisplayKind == 1)
        SetGridShown(0);
    mGridDisplayKind = 0;
    ClearOverlayGrid();
}

// Returns 0 when there is no brush, 'X' at full strength, 'o' at part strength and '.' outside.
char WorldMap::GetBrushGridMark(int32_t x, int32_t y) const
{
    float bx = 0.0f, by = 0.0f, r = 0.0f;
    if (!GetGameHost().GetEditorBrush(bx, by, r))
        return 0;
    // The brush works on the vertex nearest its centre, as the height tool applies it.
    const int32_t cx = int32_t(bx + 0.5f), cy = int32_t(by + 0.5f);
    const int32_t radius = int32_t(r);
    if (x == cx && y == cy)
        return 'X';
    if (radius <= 0 || std::abs(x - cx) > radius || std::abs(y - cy) > radius)
        return '.';
    // The strength falls evenly from the centre to the radius: with radius 4, distance 1 gives
    // 0.75 and 'o', and distance 4 gives 0 and '.'.
    const float weight = float(radius - GetGridDistance(x, y, cx, cy)) / float(radius);
    return weight >= 0.999f ? 'X' : weight > 0.0f ? 'o' : '.';
}

// The counterpart of SetGridShown: it steps the same counters when the camera crosses the height
// limit while the grid is shown. An eye exactly at the limit is still near.
void WorldMap::UpdateCameraFarFlag()
{
    if (!gptGameCamera)
        return;
    float x, y, z;
    gptGameCamera->GetEye(x, y, z);
    const int32_t far = y > kFarEyeHeight ? 1 : 0;
    if (far == mCameraFar)
        return;
    mCameraFar = far;
    if (mGridShown)
        CountFarGrid(far ? 1 : -1);
}

// Index 0 has its own slot; every other index shares the second one.
void WorldMap::SetDistanceValue(int32_t index, float value)
{
    mDistanceValues[index == 0 ? 0 : 1] = value;
}

float WorldMap::GetDistanceValue(int32_t index) const
{
    return mDistanceValues[index == 0 ? 0 : 1];
}

// Channel 6 has its own slot, and all other channels overwrite each other in the second.
void WorldMap::SetTerrainValue(int32_t channel, int32_t value)
{
    mTerrainValues[channel == 6 ? 0 : 1] = value;
}

int32_t WorldMap::GetTerrainValue(int32_t channel) const
{
    return mTerrainValues[channel == 6 ? 0 : 1];
}

// The null buffer makes RebuildGroundTexture use the colour map if it is already locked, or else
// lock and release it itself.
void WorldMap::RefreshEditedGroundTextures()
{
    // The editor keeps no record of the zones it touched: the whole map is repainted.
    RebuildGroundTexture(0, 0, 9999, 9999, nullptr);
}
