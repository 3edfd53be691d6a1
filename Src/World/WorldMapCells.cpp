// The world map's cells as the rest of the game reads them: heights by cell, the occupancy bitmaps
// of the sub-cells, the territory bytes, the cities of the zones, the vertex record fields the map
// owns, the label height and the roughness of the terrain.
#include "World/WorldMap.h"

#include "Economy/CityDB.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/MathHelpers.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/GameOptions.h"
#include "World/TerritoryDB.h"

#include <cmath>
#include <cstdlib>

namespace {

// Answers questions about single places on the map and changes them, in several units: world units
// for heights, cells, four sub-cells to a cell along each axis, and clusters of four by four
// cells. Most accessors turn a position into an index, test it, and give a neutral answer or do
// nothing when it is outside or the array is absent. Territory and city lookups go from a stored
// id to the record in its database. Writing a sub-cell can also refresh the trees of the cells
// around it, and the terrain roughness is worked out once and kept.
constexpr int32_t kDefaultStyle = 5;

int32_t ClampTo(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

} // namespace

// The far edges are excluded: on a map 64 cells wide, 63.9 is inside and 64.0 is not.
int32_t WorldMap::IsPositionInside(float x, float y) const
{
    return x >= 0.0f && x < float(mCellsX) && y >= 0.0f && y < float(mCellsY) ? 1 : 0;
}

float WorldMap::GetHeightAtCell(float x, float y) const
{
    return GetHeightAt(x * MapUnits::kCellSizeF, y * MapUnits::kCellSizeF);
}

// Gives 0 for a vertex outside the map or without heights, which a caller cannot tell from real
// ground at height 0.
float WorldMap::GetVertexHeight(int32_t x, int32_t y) const
{
    const int32_t index = VertexIndex(x, y);
    return index >= 0 && mHeights[0] ? mHeights[0][index] : 0.0f;
}

// Outside the grid, or before the bitmaps exist, the answer is blocked for any kind; inside, an
// unknown kind is free. Only mBitmapA is tested for null, so the three bitmaps must be allocated
// and freed together.
int32_t WorldMap::IsSubCellBlocked(int32_t sx, int32_t sy, int32_t kind) const
{
    const int64_t b = int64_t(sx) + int64_t(sy) * mSubCellsX;
    if (b < 0 || b >= int64_t(mSubCellsX) * mSubCellsY || !mBitmapA)
        return 1;
    // Eight sub-cells to a byte, lowest bit first. On a grid 256 sub-cells wide, (5, 2) is bit
    // 517: byte 64, bit 5.
    const auto bit = [b](const uint8_t* bitmap) { return (bitmap[b >> 3] >> (b & 7)) & 1; };
    switch (kind) {
    case kLayersAandB: return bit(mBitmapA) | bit(mBitmapB);
    case kLayerB: return bit(mBitmapB);
    case kLayerA: return bit(mBitmapA);
    case kLayerCityBlocking: return bit(mCityBlocking);
    default: return 0;
    }
}

// Bit n of the result is sub-cell sx + n, so a whole run can be tested at once. A count above 32
// is cut to 32.
uint32_t WorldMap::GetSubCellRowBits(int32_t sx, int32_t sy, int32_t count, int32_t kind) const
{
    count = ClampTo(count, 0, 32);
    const bool inside = sx >= 0 && sy >= 0 && sy < mSubCellsY && int64_t(sx) + count <= mSubCellsX;
    if (!inside || !mBitmapA || count == 0) {
        // A run that leaves the grid is put together bit by bit, so its outside parts get the same
        // answers as IsSubCellBlocked gives.
        uint32_t bits = 0;
        for (int32_t n = 0; n < count; ++n)
            bits |= uint32_t(IsSubCellBlocked(sx + n, sy, kind) != 0) << n;
        return bits;
    }
    // The row's bits lie in at most five bytes of each bitmap, lowest bit first.
    const int64_t b = int64_t(sx) + int64_t(sy) * mSubCellsX;
    const int64_t first = b >> 3, last = (b + count - 1) >> 3;
    // Gathers the bytes into 64 bits, since 32 bits starting at bit 7 of a byte reach 39 bits. For
    // b = 13 and count = 8 it takes bytes 1 and 2 and shifts right by 5.
    const auto row = [&](const uint8_t* bitmap) {
        uint64_t word = 0;
        for (int64_t k = first; k <= last; ++k)
            word |= uint64_t(bitmap[k]) << (8 * (k - first));
        return uint32_t(word >> (b & 7));
    };
    // Shifting a 32-bit value by 32 is undefined, so the full width has its own mask.
    const uint32_t mask = count == 32 ? 0xFFFFFFFFu : (1u << count) - 1u;
    switch (kind) {
    case kLayersAandB: return (row(mBitmapA) | row(mBitmapB)) & mask;
    case kLayerB: return row(mBitmapB) & mask;
    case kLayerA: return row(mBitmapA) & mask;
    case kLayerCityBlocking: return row(mCityBlocking) & mask;
    default: return 0;
    }
}

// Writes the bit in the layers that kind names, then, if refresh is set, updates the tree
// quadrants near it. Positions outside the grid are ignored.
void WorldMap::SetSubCellBlocked(int32_t sx, int32_t sy, int32_t set, int32_t kind, int32_t refresh)
{
    const int64_t b = int64_t(sx) + int64_t(sy) * mSubCellsX;
    if (b < 0 || b >= int64_t(mSubCellsX) * mSubCellsY || !mBitmapA)
        return;
    const auto write = [b, set](uint8_t* bitmap) {
        const uint8_t mask = uint8_t(1 << (b & 7));
        bitmap[b >> 3] = set ? uint8_t(bitmap[b >> 3] | mask) : uint8_t(bitmap[b >> 3] & ~mask);
    };
    if (kind == kLayersAandB || kind == kLayerA)
        write(mBitmapA);
    if (kind == kLayersAandB || kind == kLayerB)
        write(mBitmapB);
    if (kind == kLayerCityBlocking)
        write(mCityBlocking);
    // The first row and column of cells are never refreshed from here.
    if (!refresh || sx <= 3 || sy <= 3)
        return;
    const int32_t cx = sx >> 2, cy = sy >> 2;
    if (cx >= mCellsX || cy >= mCellsY)
        return;
    RefreshTreeQuadrants(cx, cy);
    // Cells in the last row or column refresh only themselves, so the cx + 1 and cy + 1 below stay
    // inside the grid.
    if (cx >= mCellsX - 1 || cy >= mCellsY - 1)
        return;
    // The neighbour cells whose tree quadrants can see this sub-cell.
    const int32_t qx = sx & 3, qy = sy & 3;
    // Only a sub-cell on the rim of its cell touches neighbours, and -1 means none in y. Sub-cell
    // (8, 11) lies in cell (2, 2) with qx = 0 and qy = 3, so cells (1, 2), (2, 3) and (1, 3) are
    // refreshed as well.
    const int32_t gy = qy == 0 ? cy - 1 : qy == 3 ? cy + 1 : -1;
    if (qx == 0 || qx == 3) {
        const int32_t gx = qx == 0 ? cx - 1 : cx + 1;
        RefreshTreeQuadrants(gx, cy);
        if (gy >= 0) {
            RefreshTreeQuadrants(cx, gy);
            RefreshTreeQuadrants(gx, gy);
        }
    } else if (gy >= 0) {
        RefreshTreeQuadrants(cx, gy);
    }
}

// The shared bounds test of the territory accessors: -1 means no such cell or no array, and
// callers must check it before indexing.
int32_t WorldMap::TerritoryByteIndex(float x, float y) const
{
    const int32_t cx = Ground::TruncateToInt(x), cy = Ground::TruncateToInt(y);
    if (!mTerritoryBytes || cx < 0 || cy < 0 || cx >= mCellsX || cy >= mCellsY)
        return -1;
    return cy * mCellsX + cx;
}

bool WorldMap::CellHasBuildingParts(int32_t x, int32_t y) const
{
    const int32_t index = TerritoryByteIndex(float(x), float(y));
    return index >= 0 && (mTerritoryBytes[index] & 1) != 0;
}

// The mask keeps the caller's bits out of the territory id, which shares the byte with the flags.
void WorldMap::SetCellOccupancyBits(float x, float y, uint8_t bits, int32_t set)
{
    const int32_t index = TerritoryByteIndex(x, y);
    if (index < 0)
        return;
    bits &= kTerritoryFlagMask;
    mTerritoryBytes[index] = uint8_t(set ? mTerritoryBytes[index] | bits : mTerritoryBytes[index] & ~bits);
}

int32_t WorldMap::GetTerritoryIdAt(float x, float y) const
{
    const int32_t index = TerritoryByteIndex(x, y);
    return index < 0 ? 0 : mTerritoryBytes[index] >> kTerritoryShift;
}

// Replaces the id and keeps the flags. An id with bits outside kMaxTerritoryId loses them without
// notice.
void WorldMap::SetTerritoryIdAt(int32_t x, int32_t y, int32_t territoryId)
{
    const int32_t index = TerritoryByteIndex(float(x), float(y));
    if (index < 0)
        return;
    uint8_t& cell = mTerritoryBytes[index];
    cell = uint8_t((cell & kTerritoryFlagMask) | ((territoryId & kMaxTerritoryId) << kTerritoryShift));
}

Territory* WorldMap::GetTerritoryRecordAt(float x, float y) const
{
    return gpdTerritoryDB ? gpdTerritoryDB->GetTerritory(GetTerritoryIdAt(x, y)) : nullptr;
}

// Gives the parent of a territory that is not top level, going up one step only. If the parent has
// no record, the territory itself is returned.
Territory* WorldMap::GetTerritoryAt(float x, float y) const
{
    Territory* territory = GetTerritoryRecordAt(x, y);
    if (territory && !territory->topLevel) {
        if (Territory* parent = gpdTerritoryDB->GetTerritory(territory->parent))
            return parent;
    }
    return territory;
}

// Works on ids, so unlike GetTerritoryAt it returns the parent's id without looking up whether
// that record exists. With no record for the cell, the raw id comes back.
int32_t WorldMap::GetOwningTerritoryIdAt(float x, float y) const
{
    const int32_t id = GetTerritoryIdAt(x, y);
    const Territory* territory = gpdTerritoryDB ? gpdTerritoryDB->GetTerritory(id) : nullptr;
    return territory && !territory->topLevel ? territory->parent : id;
}

// Not const because a pending reassignment is carried out first, though only in the map editor. A
// covering city takes precedence over the region's city; 0 means no city.
int32_t WorldMap::GetCityOfZone(int32_t zoneX, int32_t zoneY)
{
    if (mZoneReassignmentPending && IsMapEditorActive() && gpdCityDB)
        gpdCityDB->AssignZonesToCities();
    const ClusterRecord* cluster = GetCluster(zoneX, zoneY);
    if (!cluster)
        return 0;
    return cluster->coveringCity ? cluster->coveringCity : cluster->regionCity;
}

int32_t WorldMap::GetStyleAtPoint(float x, float y)
{
    // Points off the map take the style of the nearest edge cluster. Inside, x = 9.5 falls in
    // cluster 2.
    const int32_t zx = ClampTo(Ground::TruncateToInt(x / 4.0f), 0, mClustersX - 1);
    const int32_t zy = ClampTo(Ground::TruncateToInt(y / 4.0f), 0, mClustersY - 1);
    const ClusterRecord* cluster = GetCluster(zx, zy);
    if (!cluster || !gpdCityDB)
        return kDefaultStyle;
    const City* city = gpdCityDB->GetCity(cluster->coveringCity ? cluster->coveringCity : cluster->regionCity);
    return city ? city->style : kDefaultStyle;
}

int32_t FindNearestCity(int32_t x, int32_t y)
{
    if (!gpdCityDB)
        return 0;
    int32_t nearest = 0;
    float best = 0.0f;
    for (int32_t n = 0; n < gpdCityDB->Count(); ++n) {
        const int32_t id = gpdCityDB->IdAt(n, 0);
        const City* city = gpdCityDB->GetCity(id);
        if (!city || city->IsPlaceholder())
            continue;
        const float dx = float(x - Ground::TruncateToInt(city->GetTileX()));
        const float dy = float(y - Ground::TruncateToInt(city->GetTileY()));
        const float distance = std::sqrt(dx * dx + dy * dy);
        // The first usable city is taken whatever its distance; after that only a strictly nearer
        // one replaces it, so on a tie the earlier city stays. If there is none, 0 is returned.
        if (!nearest || distance < best) {
            nearest = id;
            best = distance;
        }
    }
    return nearest;
}

// Trims the rectangle in place, corners included, and returns 0 if nothing is left. With 64 cells,
// -3..70 becomes 0..63, while 70..80 becomes 70..63 and is refused; the caller's values are
// changed even then.
int32_t WorldMap::ClampCellRect(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
{
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 > mCellsX - 1 ? mCellsX - 1 : x1;
    y1 = y1 > mCellsY - 1 ? mCellsY - 1 : y1;
    return 0 <= x0 && x0 <= x1 && 0 <= y0 && y0 <= y1 ? 1 : 0;
}

// As ClampCellRect, but a row of cells has one more vertex than cells, so mCellsX and mCellsY are
// themselves valid.
int32_t WorldMap::ClampVertexRect(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
{
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 > mCellsX ? mCellsX : x1;
    y1 = y1 > mCellsY ? mCellsY : y1;
    return 0 <= x0 && x0 <= x1 && 0 <= y0 && y0 <= y1 ? 1 : 0;
}

void WorldMap::SetCoarseMaskByte(int32_t x, int32_t y, uint8_t value)
{
    // One entry per block of 2^mLevelShift samples and one more for the far edge: a size of 257
    // with a shift of 3 gives 32 + 1 = 33.
    const int32_t width = (mSizeX >> mLevelShift) + 1;
    const int32_t height = (mSizeY >> mLevelShift) + 1;
    if (mLodBias && x >= 0 && y >= 0 && x < width && y < height)
        mLodBias[y * width + x] = value;
}

int32_t WorldMap::GetCellAuxCode(int32_t x, int32_t y) const
{
    const GroundVertexInfo* record = VertexRecord(x, y);
    return record ? record->GetAuxCode() : 0;
}

void WorldMap::SetCellAuxCode(int32_t x, int32_t y, int32_t code)
{
    // Only the low four bits belong to the code; the high four are kept.
    if (GroundVertexInfo* record = GetVertexInfo(x, y))
        record->bytes[2] = uint8_t((record->bytes[2] & 0xF0) | (code & 0x0F));
}

int32_t WorldMap::GetFlowX(int32_t x, int32_t y) const
{
    const int32_t index = VertexIndex(x, y);
    return index >= 0 && mFlowX ? mFlowX[index] : 0;
}

int32_t WorldMap::GetFlowZ(int32_t x, int32_t y) const
{
    const int32_t index = VertexIndex(x, y);
    return index >= 0 && mFlowZ ? mFlowZ[index] : 0;
}

void WorldMap::SetFlowX(int32_t x, int32_t y, int32_t value)
{
    const int32_t index = VertexIndex(x, y);
    // Stored in a signed byte, so only values from -128 to 127 come back unchanged.
    if (index >= 0 && mFlowX)
        mFlowX[index] = int8_t(value);
}

void WorldMap::SetFlowZ(int32_t x, int32_t y, int32_t value)
{
    const int32_t index = VertexIndex(x, y);
    if (index >= 0 && mFlowZ)
        mFlowZ[index] = int8_t(value);
}

int32_t WorldMap::GetTreeStage(int32_t x, int32_t y)
{
    return GetTreeType(x, y) % 7;
}

// Types come in groups of seven stages: type 16 is group 2, stage 2, and setting stage 5 gives 19.
// The stage must be 0 to 6, since 7 would give 21, the first stage of the next group.
void WorldMap::SetTreeStage(int32_t x, int32_t y, int32_t stage)
{
    SetTreeType(x, y, uint8_t(7 * (GetTreeType(x, y) / 7) + stage));
}

// The result is relative to the ground at (x, y). It adds up a share for distance, one for higher
// ground nearby, one for a high camera, and a fixed 140.
int32_t WorldMap::GetLabelHeight(int32_t x, int32_t y) const
{
    float eyeX = 0.0f, eyeY = 0.0f, eyeZ = 0.0f;
    if (gptGameCamera)
        gptGameCamera->GetEye(eyeX, eyeY, eyeZ);
    const int32_t d0 = GetGridDistance(x, y, Ground::TruncateToInt(eyeX / MapUnits::kCellSizeF),
                                       Ground::TruncateToInt(eyeZ / MapUnits::kCellSizeF));
    // Nothing up to a distance of 50, then 0.6 per cell until 200: a distance of 100 adds 30, and
    // 200 or more adds 90.
    int32_t d = d0 <= 50 ? 0 : int32_t((float(d0 < 200 ? d0 : 200) - 50.0f) * 0.6f);
    const int32_t h0 = Ground::TruncateToInt(GetVertexHeight(x, y));
    int32_t peak = h0;
    static constexpr int32_t kDx[4] = {0, 1, 0, -1};
    static constexpr int32_t kDy[4] = {-1, 0, 1, 0};
    // Samples the ground 7 and 14 cells away in four directions, so a label also clears a nearby
    // hill. As peak starts at h0, lower ground never pulls it down.
    for (int32_t k = 1; k <= 2; ++k) {
        for (int32_t n = 0; n < 4; ++n) {
            const int32_t vx = x + 7 * k * kDx[n], vy = y + 7 * k * kDy[n];
            if (vx < 0 || vy < 0 || vx >= mCellsX || vy >= mCellsY)
                continue;
            const int32_t h = Ground::TruncateToInt(GetVertexHeight(vx, vy));
            peak = h > peak ? h : peak;
        }
    }
    d = d + peak - h0;
    // An eye at 8000 adds about 5000 * 0.06 = 300.
    if (eyeY > 3000.0f)
        d = int32_t((eyeY - 3000.0f) * 0.06f + float(d));
    const int32_t setting = ReadGameOption(GameOption::kLabelsAtAltitude);
    // Setting 2 holds at any eye height, 0 never does, and other values only from 15000 up.
    const bool atAltitude = setting == 2 || (setting != 0 && eyeY >= 15000.0f);
    return d + 140 + (atAltitude ? 50 : 0);
}

// A stored 0 means not worked out yet. Once there is another value, changes to the heights have no
// effect on the result until mRoughness is set back to 0.
float WorldMap::GetTerrainRoughness()
{
    if (mRoughness != 0.0f)
        return mRoughness;
    if (!mHeights[0])
        return 0.0f;
    double sum = 0.0;
    for (int32_t j = 0; j < mSizeY; ++j) {
        // Each row starts from 0, so its first sample adds its full height: 10, 12, 11 add 10 + 2
        // + 1 = 13.
        float previous = 0.0f;
        for (int32_t i = 0; i < mSizeX; ++i) {
            const float h = mHeights[0][i + j * mRowStride];
            sum += std::fabs(double(previous) - double(h));
            previous = h;
        }
    }
    const int64_t cells = int64_t(mSizeX) * mSizeY;
    mRoughness = float(sum / double(cells > 1 ? cells : 1) * (1.0 / 15.0));
    return mRoughness;
}
