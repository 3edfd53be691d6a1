// The world map's water: which cells are water, shore or river bank, the water level and the
// distance to land near a point, the calm-water bit, turning cells into water and back, and the
// count of land cells.
#include "World/WorldMap.h"

#include "Engine/Core/MapUnits.h"
#include "Engine/Core/MathHelpers.h"
#include "World/GameCamera.h"

#include <algorithm>

namespace {

// Reads and changes the water code and the wet and calm bits in the ground records. The searches
// probe outward along fixed directions rather than scanning an area, except GetDistanceToLand,
// which scans a small square. The setters keep the water code, ground type, trees and camera view
// in step, so water should be changed through them and not in the record alone. They leave
// mLandCells as it was; CountLandCells has to run again for a current count.
constexpr int32_t kRingX[4] = {0, 1, 0, -1};
constexpr int32_t kRingY[4] = {-1, 0, 1, 0};
constexpr uint8_t kCalmBit = 0x10;

void InvalidateCamera()
{
    if (gptGameCamera)
        gptGameCamera->Invalidate();
}

} // namespace

// A place without a record counts as dry, so callers may ask beyond the map.
int32_t WorldMap::IsWaterCell(int32_t x, int32_t y) const
{
    const GroundVertexInfo* record = VertexRecord(x, y);
    return record && record->GetWaterCode() != GroundVertexInfo::kLand ? 1 : 0;
}

// Bit n stands for cell x + n: for four cells from x = 5 with water at 5 and 7 the result is
// binary 0101.
uint32_t WorldMap::GetWaterCellRowBits(int32_t x, int32_t y, int32_t count) const
{
    // The result has 32 bits, and a shift by 32 or more would be undefined.
    count = std::clamp(count, 0, 32);
    uint32_t bits = 0;
    const GroundVertexInfo* first = count ? VertexRecord(x, y) : nullptr;
    const GroundVertexInfo* last = count ? VertexRecord(x + count - 1, y) : nullptr;
    // Both ends must exist and lie count - 1 records apart before the run is read by offset.
    if (first && last && last - first == count - 1) {
        // The records of one row lie side by side.
        for (int32_t n = 0; n < count; ++n)
            bits |= uint32_t(first[n].GetWaterCode() != GroundVertexInfo::kLand) << n;
        return bits;
    }
    // A run that leaves the map is asked cell by cell, and the cells outside give 0.
    for (int32_t n = 0; n < count; ++n)
        bits |= uint32_t(IsWaterCell(x + n, y) != 0) << n;
    return bits;
}

// Unlike IsWaterCell this also accepts dry cells that carry the wet bit.
int32_t WorldMap::IsWaterOrShore(int32_t x, int32_t y) const
{
    const GroundVertexInfo* record = VertexRecord(x, y);
    return record && (record->GetWaterCode() != GroundVertexInfo::kLand || record->GetWetBit()) ? 1 : 0;
}

// Looks at the cell and its direct neighbours. SmoothDryTerrain uses it to keep away from the
// shoreline.
int32_t WorldMap::IsWaterNear(int32_t x, int32_t y) const
{
    if (IsWaterCell(x, y))
        return 1;
    for (int32_t d = 0; d < EconomyZone::kDirections; ++d) {
        const int32_t nx = x + EconomyZone::kDirectionX[d], ny = y + EconomyZone::kDirectionY[d];
        if (nx >= 0 && ny >= 0 && nx < mCellsX && ny < mCellsY && IsWaterCell(nx, ny))
            return 1;
    }
    return 0;
}

// Steps 1 to n cells out along each direction, so water lying between the rays is not found.
// Larger n makes the gaps between the rays wider.
int32_t WorldMap::IsWaterWithin(int32_t x, int32_t y, int32_t n) const
{
    if (IsWaterVertex(x, y))
        return 1;
    for (int32_t k = 1; k <= n; ++k) {
        for (int32_t d = 0; d < EconomyZone::kDirections; ++d) {
            const int32_t nx = x + k * EconomyZone::kDirectionX[d], ny = y + k * EconomyZone::kDirectionY[d];
            if (nx >= 0 && ny >= 0 && nx < mCellsX && ny < mCellsY && IsWaterVertex(nx, ny))
                return 1;
        }
    }
    return 0;
}

// The wet bit is required first. After that the place must be water itself or have a river on one
// of its four sides; a river touching it at a corner does not count.
int32_t WorldMap::IsRiverbankCell(int32_t x, int32_t y) const
{
    if (!GetVertexWetBit(x, y))
        return 0;
    if (IsWaterVertex(x, y))
        return 1;
    for (int32_t d = 0; d < 4; ++d) {
        const int32_t nx = x + kRingX[d], ny = y + kRingY[d];
        if (nx >= 0 && ny >= 0 && nx < mCellsX && ny < mCellsY && IsRiverVertex(nx, ny))
            return 1;
    }
    return 0;
}

// Returns the ground height at the middle of the first water found, trying all four sides at
// distance i before going farther, so nearer water wins. Finding none gives 0, which a caller
// cannot tell from water at level 0.
float WorldMap::GetWaterLevelNear(int32_t x, int32_t y, int32_t n) const
{
    // Turns a cell into world units at its middle: cell 3 becomes 3.5 cell sizes.
    const auto surface = [this](int32_t cx, int32_t cy) {
        return GetHeightAt((float(cx) + 0.5f) * MapUnits::kCellSizeF, (float(cy) + 0.5f) * MapUnits::kCellSizeF);
    };
    if (IsWaterVertex(x, y))
        return surface(x, y);
    for (int32_t i = 1; i <= n; ++i) {
        for (int32_t d = 0; d < 4; ++d) {
            const int32_t cx = x + i * kRingX[d], cy = y + i * kRingY[d];
            if (cx >= 0 && cy >= 0 && cx < mCellsX && cy < mCellsY && IsWaterVertex(cx, cy))
                return surface(cx, cy);
        }
    }
    return 0.0f;
}

// Works in cells and looks about four cells each way, so 4 also means that no land is near.
// Whatever IsPlainWaterVertex refuses counts as land here.
float WorldMap::GetDistanceToLand(float x, float y) const
{
    int32_t i0 = Ground::TruncateToInt(x - 4.0f), j0 = Ground::TruncateToInt(y - 4.0f);
    int32_t i1 = Ground::TruncateToInt(x + 4.0f), j1 = Ground::TruncateToInt(y + 4.0f);
    // The square is cut to the map, so the outside does not count as land.
    i0 = i0 < 0 ? 0 : i0;
    j0 = j0 < 0 ? 0 : j0;
    i1 = i1 > mCellsX - 1 ? mCellsX - 1 : i1;
    j1 = j1 > mCellsY - 1 ? mCellsY - 1 : j1;
    float nearest = 4.0f;
    for (int32_t j = j0; j <= j1; ++j) {
        for (int32_t i = i0; i <= i1; ++i) {
            if (IsPlainWaterVertex(i, j))
                continue;
            // Half a cell is taken off to measure roughly to the cell's edge. From (10.5, 10.5) to
            // land in cell (12, 10) the middle is 2 away and the result 1.5. Right in the middle
            // of a land cell it is -0.5.
            const float distance = GetDistance2D(x, y, float(i) + 0.5f, float(j) + 0.5f) - 0.5f;
            nearest = distance < nearest ? distance : nearest;
        }
    }
    return nearest;
}

int32_t WorldMap::IsCalmWater(int32_t x, int32_t y) const
{
    const GroundVertexInfo* record = VertexRecord(x, y);
    return record ? record->GetCalmBit() : 0;
}

// Sets one bit and keeps the rest of the byte, which holds other data of the record.
void WorldMap::SetCalmWater(int32_t x, int32_t y)
{
    if (GroundVertexInfo* record = GetVertexInfo(x, y))
        record->bytes[2] = uint8_t(record->bytes[2] | kCalmBit);
    InvalidateCamera();
}

void WorldMap::ClearCalmWater(int32_t x, int32_t y)
{
    if (GroundVertexInfo* record = GetVertexInfo(x, y))
        record->bytes[2] = uint8_t(record->bytes[2] & ~kCalmBit);
    InvalidateCamera();
}

// Turns a cell into plain water. A cell that already is plain water is left entirely alone, trees
// and ground type included.
void WorldMap::SetCellWater(int32_t x, int32_t y)
{
    GroundVertexInfo* record = GetVertexInfo(x, y);
    if (!record || record->IsPlainWater())
        return;
    // The record was checked first, so the index belongs to a place that exists.
    mGroundType[VertexIndex(x, y)] = 0;
    // A river cell gets the combined code, so the river is still known under the new water.
    record->SetWaterCode(record->GetWaterCode() == GroundVertexInfo::kRiver ? GroundVertexInfo::kWaterWithRiver
                                                                            : GroundVertexInfo::kWater);
    RemoveTrees(x, y, 6);
    InvalidateCamera();
}

// Works like SetCellWater but with the level water codes, which RaiseTerrain looks for when it is
// told to keep level water.
void WorldMap::SetCellLevelWater(int32_t x, int32_t y)
{
    GroundVertexInfo* record = GetVertexInfo(x, y);
    if (!record || record->IsLevelWater())
        return;
    mGroundType[VertexIndex(x, y)] = 0;
    record->SetWaterCode(record->GetWaterCode() == GroundVertexInfo::kRiver ? GroundVertexInfo::kLevelWaterWithRiver
                                                                            : GroundVertexInfo::kLevelWater);
    RemoveTrees(x, y, 6);
    InvalidateCamera();
}

// Makes the cell land with the map's base ground type, whatever water code it had, so a river goes
// as well. Trees removed by the setters do not come back. There is no early return for land: a dry
// cell also has its ground type reset.
void WorldMap::ClearCellWater(int32_t x, int32_t y)
{
    GroundVertexInfo* record = GetVertexInfo(x, y);
    if (!record)
        return;
    mGroundType[VertexIndex(x, y)] = uint8_t(GetBaseGroundType());
    record->SetWaterCode(GroundVertexInfo::kLand);
    InvalidateCamera();
}

// Stores the count in mLandCells besides returning it. It walks the whole map, so callers wanting
// the last count again can spare the walk by using the stored value.
int32_t WorldMap::CountLandCells()
{
    int32_t land = 0;
    for (int32_t y = 0; y < mCellsY; ++y)
        for (int32_t x = 0; x < mCellsX; ++x)
            land += IsWaterVertex(x, y) ? 0 : 1;
    mLandCells = land;
    return land;
}
