// The world map's terrain brushes: heights raised, levelled, smoothed and scaled, trees painted
// and grown, territories painted; every height change ends in UpdateTerrainRect, which brings the
// terrain's derived data and what stands on the ground up to date.
#include "World/WorldMap.h"

#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/Random.h"
#include "Engine/Scene/GroundVertexInfo.h"
#include "World/GameCamera.h"
#include "World/LabelDB.h"
#include "World/TreeTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The brushes walk a square of vertices or cells clipped to the map, weight each entry by its
// distance from the centre and change the map's data in place. Height brushes write mHeights[0]
// for the whole square first and then call UpdateTerrainRect once, so the derived data is
// recomputed per stroke and not per vertex. SetVertexHeight and SmoothDryTerrain let the caller
// put that call off, and SmoothVertex leaves it to the caller altogether. The smoothing methods
// pass over vertices that SetBuildingVertex has pinned. The tree brushes take their chances from
// GetSyncRandom in row order, so a change to the walk changes which number each cell gets.
constexpr int32_t kPasses = 5;
// Upper bound on the sweeps a tree brush makes while its random draws have not yet touched a cell.
constexpr int32_t kTreeAttempts = 30;

// The weight of a height brush of radius r at grid distance d: (r - d) / r, 1 for r = 0.
float GridWeight(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t r)
{
    // Besides avoiding a division by zero, this gives a single-vertex brush its full effect.
    if (r == 0)
        return 1.0f;
    // With r = 4, distance 3 gives 0.25 and distance 4 gives 0. Farther vertices come out
    // negative, so callers must skip weights of zero or less, or the brush would work backwards in
    // the corners of its square.
    return float(r - GetGridDistance(x, y, cx, cy)) / float(r);
}

// The weight of a paint brush of radius r at the cell (x, y) around the point.
float CellWeight(int32_t x, int32_t y, float px, float py, float r)
{
    if (r == 0.0f)
        return 1.0f;
    // Distance is measured to the middle of the cell. For the point (10.5, 10.5) and r = 2, cell
    // (11, 10) has its middle one unit away and gets the weight 0.5.
    const float d = GetDistance2D(float(x) + 0.5f, float(y) + 0.5f, px, py);
    return (r - d) / r;
}

void InvalidateCamera()
{
    if (gptGameCamera)
        gptGameCamera->Invalidate();
}

} // namespace

// Callers hand over their whole brush square, even where it hangs over the map edge, and rely on
// ClampVertexRect to cut it or refuse it.
void WorldMap::UpdateTerrainRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // A suspended update is dropped, not queued: the rectangle is not recorded here, so whoever
    // suspends updates has to ask for the changed area again afterwards.
    if (mTerrainUpdateSuspended || !ClampVertexRect(x0, y0, x1, y1))
        return;
    // The derived ground data comes first, because the steps below place things on the ground it
    // describes.
    RecomputeRect(x0, y0, x1, y1);
    RefreshTreeHeights(x0, y0, x1, y1);
    RedrapeGroundQuads(x0, y0, x1, y1);
    InvalidateCamera();
    // One vertex shapes the ground on both sides of it, so things standing just outside the
    // changed rectangle must be reseated too; hence the margin.
    ReseatCitiesInRect(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
    if (gpdLabelDB)
        gpdLabelDB->ReseatInRect(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
    // Track takes a wider margin on the low side, two against one on the high side.
    ReseatTrackInRect(x0 - 2, y0 - 2, x1 + 1, y1 + 1);
}

// Stores the height as given, without rounding or a cap. With update = 0 a caller can set many
// vertices and then refresh their common rectangle once.
void WorldMap::SetVertexHeight(int32_t x, int32_t y, float height, int32_t update)
{
    const int32_t index = VertexIndex(x, y);
    if (index < 0 || !mHeights[0])
        return;
    mHeights[0][index] = height;
    if (update)
        UpdateTerrainRect(x, y, x, y);
}

// Adds the weighted amount and cuts the result to a whole number; a negative amount lowers. At
// height 100 with amount 10 and weight 0.25 the sum 102.5 becomes 102. Since the cut is toward
// zero, adding 0.5 to 100 changes nothing, while taking 0.5 away gives 99.
void WorldMap::RaiseTerrain(int32_t cx, int32_t cy, int32_t r, float amount, int32_t keepLevelWater)
{
    if (!mHeights[0])
        return;
    // The floor of the keep flag: a brush centred on level water keeps each vertex's height.
    bool onLevelWater = false;
    // Water codes belong to cells, so the centre is tested against the cell counts and not the
    // vertex counts. A centre outside them, or one without a record, counts as land.
    if (keepLevelWater && cx >= 0 && cy >= 0 && cx < mCellsX && cy < mCellsY) {
        const GroundVertexInfo* record = VertexRecord(cx, cy);
        const uint8_t code = record ? record->GetWaterCode() : uint8_t(GroundVertexInfo::kLand);
        onLevelWater = code == GroundVertexInfo::kLevelWater || code == GroundVertexInfo::kLevelWaterWithRiver;
    }
    for (int32_t y = std::max(cy - r, 0); y <= std::min(mSizeY - 1, cy + r); ++y)
        for (int32_t x = std::max(cx - r, 0); x <= std::min(mSizeX - 1, cx + r); ++x) {
            const float w = GridWeight(x, y, cx, cy, r);
            if (w <= 0.0f)
                continue;
            float& h = mHeights[0][VertexIndex(x, y)];
            const float g = w * amount + h;
            float result = std::trunc(g);
            if (keepLevelWater) {
                // Away from level water the floor is 0: a vertex at 3 lowered by 10 stops at 0,
                // and one already at -5 stays at -5 because of the min. On level water the floor
                // is the vertex's own whole height, so lowering has no effect beyond cutting off
                // the fraction.
                const float floor = onLevelWater ? std::trunc(h) : 0.0f;
                if (result < floor)
                    result = std::min(floor, std::trunc(h));
            }
            h = result;
        }
    UpdateTerrainRect(cx - r, cy - r, cx + r, cy + r);
}

// Moves each vertex part of the way to a target: the centre's height when toCentre is non-zero,
// otherwise 0. With target 100, height 60, weight 0.5 and strength 1 the vertex rises by 10 to 70.
// Heights keep their fractions here, unlike in RaiseTerrain.
void WorldMap::LevelTerrain(int32_t cx, int32_t cy, int32_t r, float toCentre, float strength)
{
    // The centre itself must lie on the map, since its height may be read as the target.
    if (!mHeights[0] || cx < 0 || cy < 0 || cx >= mSizeX || cy >= mSizeY)
        return;
    const float target = toCentre != 0.0f ? mHeights[0][VertexIndex(cx, cy)] : 0.0f;
    for (int32_t y = std::max(cy - r, 0); y <= std::min(mSizeY - 1, cy + r); ++y)
        for (int32_t x = std::max(cx - r, 0); x <= std::min(mSizeX - 1, cx + r); ++x) {
            const float w = GridWeight(x, y, cx, cy, r);
            if (w <= 0.0f)
                continue;
            float& h = mHeights[0][VertexIndex(x, y)];
            h = h + strength * (w * (target - h) * 0.5f);
        }
    UpdateTerrainRect(cx - r, cy - r, cx + r, cy + r);
}

// Reads all four neighbours without a bounds check. Callers must have heights loaded and keep x
// within 1 to mSizeX - 2 and y within 1 to mSizeY - 2.
float WorldMap::NeighbourMean(int32_t x, int32_t y) const
{
    const float* h = mHeights[0];
    return (h[VertexIndex(x - 1, y)] + h[VertexIndex(x + 1, y)] + h[VertexIndex(x, y - 1)] + h[VertexIndex(x, y + 1)]) *
           0.25f;
}

// Moves one inner vertex halfway to its neighbours' mean. The terrain is not updated here, so the
// caller must follow with UpdateTerrainRect.
void WorldMap::SmoothVertex(int32_t x, int32_t y)
{
    if (!mHeights[0] || x < 1 || y < 1 || x > mSizeX - 2 || y > mSizeY - 2 || IsVertexPinned(x, y))
        return;
    float& h = mHeights[0][VertexIndex(x, y)];
    h = h + (NeighbourMean(x, y) - h) * 0.5f;
}

// Sets or clears the pinned bit and leaves the vertex's other bits alone. x = mCellsX and y =
// mCellsY are valid, because the layer has one more vertex than cells each way.
void WorldMap::SetBuildingVertex(int32_t x, int32_t y, bool on)
{
    if (!mVertexLayer || x < 0 || y < 0 || x > mCellsX || y > mCellsY)
        return;
    uint8_t& vertex = mVertexLayer[y * (mCellsX + 1) + x];
    vertex = uint8_t(on ? vertex | kPinnedBit : vertex & ~kPinnedBit);
}

bool WorldMap::IsVertexPinned(int32_t x, int32_t y) const
{
    // The layer holds (cells + 1) x (cells + 1) vertices, row by row.
    if (!mVertexLayer || x < 0 || y < 0 || x > mCellsX || y > mCellsY)
        return false;
    return (mVertexLayer[y * (mCellsX + 1) + x] & kPinnedBit) != 0;
}

// Gives the same answers as GetVertexHeight and IsVertexPinned for each vertex of the row, but
// reads straight from the arrays when the whole run lies inside them. Both output arrays need room
// for count entries.
void WorldMap::ReadVertexRow(int32_t x, int32_t y, int32_t count, float* heights, uint8_t* marked) const
{
    const int32_t index = VertexIndex(x, y), last = VertexIndex(x + count - 1, y);
    // The first and last index must differ by exactly count - 1, for example 3 for four vertices;
    // this shows that the run is contiguous before it is read by offset.
    const bool heightsInside = count > 0 && index >= 0 && last - index == count - 1 && mHeights[0];
    const bool marksInside = count > 0 && mVertexLayer && x >= 0 && y >= 0 && y <= mCellsY && x + count - 1 <= mCellsX;
    const uint8_t* marks = marksInside ? mVertexLayer + size_t(y) * size_t(mCellsX + 1) + size_t(x) : nullptr;
    for (int32_t n = 0; n < count; ++n) {
        heights[n] = heightsInside ? mHeights[0][index + n] : GetVertexHeight(x + n, y);
        marked[n] = uint8_t(marks ? (marks[n] & kPinnedBit) != 0 : IsVertexPinned(x + n, y));
    }
}

// Each pass works in place, so a vertex sees the new heights of its upper and left neighbours and
// the old ones of the other two. The result therefore depends on the walk order. The map's
// outermost vertices are left out because they lack a neighbour.
void WorldMap::SmoothTerrain(int32_t cx, int32_t cy, int32_t r, float strength)
{
    if (!mHeights[0])
        return;
    for (int32_t pass = 0; pass < kPasses; ++pass)
        for (int32_t y = std::max(cy - r, 1); y <= std::min(mSizeY - 2, cy + r); ++y)
            for (int32_t x = std::max(cx - r, 1); x <= std::min(mSizeX - 2, cx + r); ++x) {
                const float w = GridWeight(x, y, cx, cy, r);
                if (w <= 0.0f || IsVertexPinned(x, y))
                    continue;
                float& h = mHeights[0][VertexIndex(x, y)];
                // At weight and strength 1 a pass closes half the gap: height 10 with mean 20
                // becomes 15, and five passes against an unmoving mean would reach about 19.7.
                h = h + strength * (w * (NeighbourMean(x, y) - h) * 0.5f);
            }
    UpdateTerrainRect(cx - r, cy - r, cx + r, cy + r);
}

// Unlike SmoothTerrain this has no distance weight, so the whole square is smoothed equally,
// corners included.
void WorldMap::SmoothDryTerrain(int32_t cx, int32_t cy, int32_t r, int32_t update)
{
    if (!mHeights[0])
        return;
    for (int32_t pass = 0; pass < kPasses; ++pass)
        for (int32_t y = std::max(cy - r, 1); y <= std::min(mSizeY - 2, cy + r); ++y)
            for (int32_t x = cx - r <= 0 ? 1 : cx - r; x <= std::min(mSizeX - 2, cx + r); ++x) {
                // Vertices at or beside water keep their height, which leaves the shoreline where
                // it is.
                if (IsVertexPinned(x, y) || IsWaterNear(x, y))
                    continue;
                float& h = mHeights[0][VertexIndex(x, y)];
                h = h + (NeighbourMean(x, y) - h) * 0.65f;
            }
    if (update)
        UpdateTerrainRect(cx - r, cy - r, cx + r, cy + r);
}

void WorldMap::ScaleHeights(float factor, int32_t mode)
{
    if (!mHeights[0] || mSizeX <= 0 || mSizeY <= 0)
        return;
    // Summed in double, since a float total over a large map would lose the small heights added
    // late.
    double sum = 0.0;
    for (int32_t y = 0; y < mSizeY; ++y)
        for (int32_t x = 0; x < mSizeX; ++x)
            sum += mHeights[0][VertexIndex(x, y)];
    const float mean = float(sum / (double(mSizeX) * double(mSizeY)));
    for (int32_t y = 0; y < mSizeY; ++y)
        for (int32_t x = 0; x < mSizeX; ++x) {
            float& h = mHeights[0][VertexIndex(x, y)];
            // Height relative to the mean, held within 0 to 2. The divisor is at least 1, so a
            // flat map at zero or a negative mean cannot upset the ratio.
            const float q = std::clamp(h / std::max(mean, 1.0f), 0.0f, 2.0f);
            // Mode 0 scales all heights alike, mode 1 changes high ground most and mode 2 low
            // ground most. With mean 100, height 150 and factor 0.5, q is 1.5: mode 0 gives 225,
            // mode 1 about 245.6 and mode 2 about 181.9. In modes 1 and 2 the multiplier stays at
            // 0.35 or more, so a strongly negative factor cannot turn heights over.
            switch (mode) {
            case 0: h = h * (1.0f + factor); break;
            case 1: h = h * std::max(factor * q * 0.85f + 1.0f, 0.35f); break;
            case 2: h = h * std::max(factor * (2.0f - q) * 0.85f + 1.0f, 0.35f); break;
            default: break;
            }
            h = std::min(h, 4000.0f);
        }
    UpdateTerrainRect(0, 0, 9999, 9999);
}

void WorldMap::PaintTrees(float px, float py, float r, int32_t remove, int32_t kind, int32_t stage, float density,
                          int32_t onWater)
{
    const int32_t x0 = std::max(int32_t(px - r), 0), x1 = std::min(mCellsX - 1, int32_t(px + r));
    const int32_t y0 = std::max(int32_t(py - r), 0), y1 = std::min(mCellsY - 1, int32_t(py + r));
    // Kind and stage share one byte, kind * kStages + stage, which GetTreeKind takes apart again
    // by division. Kinds past the last wrap round.
    const uint8_t type = uint8_t(stage + trees::kStages * (kind % trees::kKinds));
    // At a low density a single sweep would often plant nothing, so sweeps repeat until one
    // handles a cell.
    for (int32_t attempt = 0; attempt < kTreeAttempts; ++attempt) {
        int32_t handled = 0;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                const float w = CellWeight(x, y, px, py, r);
                if (w <= 0.0f)
                    continue;
                if (remove) {
                    RemoveTrees(x, y, 6);
                    ++handled;
                    continue;
                }
                // At weight 0.5 and density 1 the left side is 1500, a chance of about 15 in 100.
                // The number is drawn before the water test, so water does not change how many
                // draws a sweep makes.
                if (!(w * 0.3f * density * 10000.0f > float(GetSyncRandom(0, 10000))))
                    continue;
                // Counted before the water test, so a stroke that lands on water ends the sweeps
                // too.
                ++handled;
                if (IsWaterCell(x, y) && !onWater)
                    continue;
                AddTrees(x, y, type, 1);
                // Paddy cells are cut back to four trees. The loop ends because each removal
                // lowers the count.
                if (trees::CategoryOfType(type) == trees::kPaddy)
                    while (GetTreeCount(x, y) > 4)
                        RemoveTrees(x, y, 1);
            }
        if (handled)
            break;
    }
    InvalidateCamera();
}

// Moves tree stages up or down by a random whole step whose average is about the size of amount. A
// radius of 0 still covers the cells from one before to one after the point.
void WorldMap::ShiftTreeStages(float px, float py, float r, float amount)
{
    const int32_t x0 = std::max(int32_t(px - r - 1), 0), x1 = std::min(mCellsX - 1, int32_t(px + r + 1));
    const int32_t y0 = std::max(int32_t(py - r - 1), 0), y1 = std::min(mCellsY - 1, int32_t(py + r + 1));
    for (int32_t attempt = 0; attempt < kTreeAttempts; ++attempt) {
        int32_t changed = 0;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                if (r != 0.0f && CellWeight(x, y, px, py, r) <= 0.0f)
                    continue;
                // The random fraction rounds amount up or down: for 1.3 a draw of 500 gives 1 and
                // a draw of 800 gives 2. For 0.3 most draws give 0 and the cell is passed over.
                const int32_t v = int32_t((float(GetSyncRandom(0, 1000)) + std::fabs(amount) * 1000.0f) * 0.001f);
                if (v <= 0)
                    continue;
                const int32_t stage = std::clamp(GetTreeStage(x, y) + (amount < 0.0f ? -v : v), 0, 6);
                SetTreeStage(x, y, stage);
                ++changed;
            }
        if (changed)
            break;
    }
}

// With radius 0 just the cell holding the point is painted; otherwise each cell whose middle lies
// inside the circle. The square walked is a little larger than needed, and the weight decides.
void WorldMap::PaintTerritory(float px, float py, float r, int32_t territoryId)
{
    if (r == 0.0f) {
        SetTerritoryIdAt(int32_t(px), int32_t(py), territoryId);
        return;
    }
    const int32_t x0 = std::max(int32_t(px - r - 1), 0), x1 = std::min(mCellsX - 1, int32_t(px + r + 1));
    const int32_t y0 = std::max(int32_t(py - r - 1), 0), y1 = std::min(mCellsY - 1, int32_t(py + r + 1));
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            if (CellWeight(x, y, px, py, r) > 0.0f)
                SetTerritoryIdAt(x, y, territoryId);
}
