// The terrain painting tool's pages that change the ground's own data: the detail layers (3),
// rivers (4), water (5), city blocking (6) and the no-waves flag (7).
#include "Editor/PaintTerrainTables.h"
#include "Editor/PaintTerrainWindow.h"
#include "Engine/Core/MathHelpers.h"
#include "Engine/Scene/GroundVertexInfo.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace paint_terrain;

namespace {

// Shore tints of rivers and lakes: palette textures and weights.
constexpr int32_t kLakeShoreTexture = 28;
// Reached at a depth change of 3; a change of 2 gives 2 / 3 * 0.35, about 0.23.
constexpr float kLakeShoreWeight = 0.35f;
constexpr int32_t kDeepRiverTexture = 0;
constexpr int32_t kRiverBankTexture = 12;
// This and the next value must match the depth codes WalkWater writes for rivers (5, 2 and 1), or
// the tint picks the wrong texture and weight.
constexpr int32_t kDeepRiverDepth = 5;
constexpr int32_t kBankDepth = 2;
// Height taken from a corner for each step of depth gained: going from 0 to 5 passes -18.75 for
// each of the cell's corners. Neighbouring cells share corners, so those receive several drops.
constexpr float kCarvePerDepth = 3.75f;
constexpr int32_t kMaxSpeedClass = 6;
constexpr int32_t kNoWavesReach = 20;
constexpr int32_t kRebuildMargin = 4;
// Compared with |dx| + |dz|, not with the straight distance.
constexpr float kLeastRiverStep = 0.25f;

int32_t Sign(int32_t v)
{
    return (v > 0) - (v < 0);
}

// The four vertices of a cell.
constexpr int32_t kCornerX[4] = {0, 1, 0, 1};
// Read in pairs with kCornerX: entry 1 is (1, 0) and entry 2 is (0, 1).
constexpr int32_t kCornerZ[4] = {0, 0, 1, 1};

} // namespace

// An empty stroke leaves the bounds inverted at 1e30 and -1e30. The callers convert them to
// int32_t, which cannot hold such values, so the stroke needs at least one point.
void PaintTerrainWindow::GetStrokeBounds(float& minX, float& minZ, float& maxX, float& maxZ) const
{
    minX = minZ = 1e30f;
    maxX = maxZ = -1e30f;
    for (size_t k = 0; k < mStrokeX.size(); ++k) {
        minX = std::min(minX, mStrokeX[k]), maxX = std::max(maxX, mStrokeX[k]);
        minZ = std::min(minZ, mStrokeZ[k]), maxZ = std::max(maxZ, mStrokeZ[k]);
    }
}

void PaintTerrainWindow::PaintDetail(float x, float z)
{
    WorldMap* map = gptGameMap;
    if (!map)
        return;
    const float radius = kDetailRadii[mBrushSize];
    map->PaintDetailBrush(x, z, radius, kStrengths[mStrength], mBrushType == 0 ? 1 : 0, mDetailMode, DetailSet(0),
                          DetailSet(1), mDetailMask.data());
    const int32_t overlay = map->GetOverlayModeShown();
    // These are the modes for which the painted area is redrawn; under another overlay the brush
    // leaves the overlay alone.
    if (overlay >= 31 && overlay <= 35) {
        // One cell wider than the brush on each side: x = 50 with radius 4 gives 45 to 55.
        const int32_t rect[4] = {int32_t(x - radius) - 1, int32_t(z - radius) - 1, int32_t(x + radius) + 1,
                                 int32_t(z + radius) + 1};
        map->DrawOverlay(rect);
    }
}

// Works in sub-cells, four to a cell along each axis, so position, radius and map size are all
// multiplied by 4 before use: x = 10.3 becomes sub-cell 41.
void PaintTerrainWindow::PaintCityBlocking(float x, float z)
{
    WorldMap* map = gptGameMap;
    if (!map)
        return;
    const int32_t cx = int32_t(x * 4.0f), cz = int32_t(z * 4.0f);
    const int32_t c = int32_t(kCityBlockRadii[mBrushSize] * 4.0f);
    const int32_t subX = map->GetCellsX() * 4, subZ = map->GetCellsY() * 4;
    const int32_t x0 = std::max(cx - c - 1, 0), x1 = std::min(cx + c + 1, subX - 1);
    const int32_t z0 = std::max(cz - c - 1, 0), z1 = std::min(cz + c + 1, subZ - 1);
    // The choice is inverted: mCityBlock 0 blocks, other values unblock.
    const int32_t wanted = mCityBlock == 0 ? 1 : 0;
    bool changed = false;
    for (int32_t sz = z0; sz <= z1; ++sz)
        for (int32_t sx = x0; sx <= x1; ++sx) {
            if (GetGridDistance(sx, sz, cx, cz) > c)
                continue;
            // Sub-cells already in the wanted state are skipped, so dragging over finished ground
            // triggers no redraw.
            if ((map->IsSubCellBlocked(sx, sz, WorldMap::kLayerCityBlocking) != 0) == (wanted != 0))
                continue;
            map->SetSubCellBlocked(sx, sz, wanted, WorldMap::kLayerCityBlocking, 1);
            changed = true;
        }
    if (changed)
        map->RedrawOverlayRect(x0, z0, x1, z1);
}

// Sets or clears the calm water flag within the brush. The flag and the choice are both reduced to
// true or false before comparing, as a non-zero flag need not be 1.
void PaintTerrainWindow::PaintNoWaves(float x, float z)
{
    WorldMap* map = gptGameMap;
    if (!map)
        return;
    const int32_t e = int32_t(kNoWavesRadii[mBrushSize]);
    const int32_t cx = int32_t(x), cz = int32_t(z);
    const int32_t x0 = std::max(cx - e - 1, 0), x1 = std::min(cx + e + 1, map->GetCellsX() - 1);
    const int32_t z0 = std::max(cz - e - 1, 0), z1 = std::min(cz + e + 1, map->GetCellsY() - 1);
    bool changed = false;
    for (int32_t j = z0; j <= z1; ++j)
        for (int32_t i = x0; i <= x1; ++i) {
            if (GetGridDistance(i, j, cx, cz) > e || (map->IsCalmWater(i, j) != 0) == (mNoWaves != 0))
                continue;
            if (mNoWaves)
                map->SetCalmWater(i, j);
            else
                map->ClearCalmWater(i, j);
            changed = true;
        }
    if (!changed)
        return;
    map->RedrawOverlayRect(x0, z0, x1, z1);
    // Reaches 20 cells past the scanned box on each side, so surroundings whose own flag did not
    // change are recomputed too. The bounds are passed unclamped: x0 = 5 gives -15.
    map->RecomputeRect(x0 - kNoWavesReach, z0 - kNoWavesReach, x1 + kNoWavesReach, z1 + kNoWavesReach);
}

void PaintTerrainWindow::PaintWaterCells(int32_t px, int32_t pz)
{
    WorldMap* map = gptGameMap;
    const float pxX = float(mWidth) / float(map->GetCellsX()), pxZ = float(mHeight) / float(map->GetCellsY());
    // Every cell the pixel covers, inside the map but for its last row and column.
    const int32_t i0 = int32_t(float(px) / pxX), j0 = int32_t(float(pz) / pxZ);
    // Matters when the map has more cells than pixels. At half a pixel per cell, pixel 3 covers
    // cells 6 and 7; at 4 pixels per cell, pixel 10 stays in cell 2, and the max keeps the range
    // from being empty.
    const int32_t i1 = std::max(i0, int32_t(std::ceil(float(px + 1) / pxX)) - 1);
    const int32_t j1 = std::max(j0, int32_t(std::ceil(float(pz + 1) / pxZ)) - 1);
    for (int32_t j = j0; j <= std::min(j1, map->GetCellsY() - 2); ++j)
        for (int32_t i = i0; i <= std::min(i1, map->GetCellsX() - 2); ++i) {
            switch (mWaterKind) {
            case 0:
                map->SetCellWater(i, j);
                if (mWaterHeight)
                    for (int32_t k = 0; k < 4; ++k) {
                        // RaiseTerrain takes a difference, so -h brings the corner to 0. The
                        // height is read afresh for each corner, so one that a neighbouring cell
                        // has already lowered is skipped.
                        const float h = map->GetVertexHeight(i + kCornerX[k], j + kCornerZ[k]);
                        if (h != 0.0f)
                            map->RaiseTerrain(i + kCornerX[k], j + kCornerZ[k], 1, -h, 0);
                    }
                break;
            case 1: map->ClearCellWater(i, j); break;
            default: map->SetCellLevelWater(i, j); break;
            }
        }
}

// Walks the recorded stroke in order, setting depth codes and, by page and choice, heights, flow
// or the steep bit. Afterwards it tints the cells whose depth code differs from the snapshot. The
// depth codes it writes only raise a cell's value, so overlapping brush circles keep the deepest
// one.
void PaintTerrainWindow::WalkWater(float radius)
{
    WorldMap* map = gptGameMap;
    const int32_t cellsX = map->GetCellsX(), cellsY = map->GetCellsY();
    // The snapshot's row length; the tint below must index with the same stride, not with cellsX.
    const int32_t stride = map->GetSizeX() + 1;
    const bool lakes = mPage == 5;
    // Taken once per stroke and before any depth code is written, otherwise the tint would compare
    // the new depths with themselves.
    if (!mDepthTaken) {
        // The depth codes at the start of the stroke, for the shore tint.
        for (int32_t j = 0; j <= map->GetSizeY() && size_t(j) * size_t(stride) < mDepthSnapshot.size(); ++j)
            for (int32_t i = 0; i < stride; ++i)
                mDepthSnapshot[size_t(j) * size_t(stride) + size_t(i)] = uint8_t(map->GetCellAuxCode(i, j));
        mDepthTaken = true;
    }
    const int32_t rr = int32_t(radius + 1.0f);
    const float picked = GetPickedHeight();
    float lastX = 0.0f, lastZ = 0.0f;
    bool any = false;
    for (size_t k = 0; k < mStrokeX.size(); ++k) {
        const float x = mStrokeX[k], z = mStrokeZ[k];
        // Points too close to the last one used are dropped: steps of 0.1 and 0.1 add up to 0.2.
        // The any flag lets the first point through, whatever its position.
        if (any && std::fabs(x - lastX) + std::fabs(z - lastZ) < kLeastRiverStep)
            continue;
        any = true;
        lastX = x, lastZ = z;
        const int32_t cx = int32_t(x), cz = int32_t(z);
        for (int32_t j = cz - rr; j <= cz + rr; ++j)
            for (int32_t i = cx - rr; i <= cx + rr; ++i) {
                if (i < 0 || j < 0 || i >= cellsX - 1 || j >= cellsY - 1)
                    continue;
                const int32_t d = GetGridDistance(i, j, cx, cz);
                if (d > rr)
                    continue;
                if (lakes) {
                    // Depth grows inwards from the rim and stops at 3: with rr = 5, distance 5
                    // gives 0, distance 4 gives 1, and distance 2 or less gives 3.
                    const int32_t t = std::min(std::abs(d - rr), 3);
                    if (map->GetCellAuxCode(i, j) < t)
                        map->SetCellAuxCode(i, j, t);
                    // The outermost ring has t = 0 and is not levelled itself, though it shares
                    // corners with the ring inside. Without a picked height there is no level to
                    // move to.
                    if (t > 0 && mWaterHeight && picked != float(kNoPickedHeight))
                        for (int32_t c = 0; c < 4; ++c) {
                            const int32_t vx = i + kCornerX[c], vz = j + kCornerZ[c];
                            map->RaiseTerrain(vx, vz, 1, picked - map->GetVertexHeight(vx, vz), 0);
                        }
                    continue;
                }
                GroundVertexInfo* record = map->GetVertexInfo(i, j);
                if (!record)
                    continue;
                // This choice flips the steep bit of the cell under the point and leaves depth and
                // flow alone.
                if (mRiverChoice == 2) {
                    if (d == 0)
                        record->SetSteepBit(record->GetSteepBit() ? 0 : 1);
                    continue;
                }
                if (d == 0 && mRiverChoice == 1)
                    map->RemoveRiverCell(i, j);
                if (d == 0 && mRiverChoice == 0) {
                    // The old state has to be read before AddRiverCell, because the flow fallback
                    // below depends on what the cell held earlier.
                    const bool wasRiver = record->IsRiver();
                    const int32_t flowX = map->GetFlowX(i, j), flowZ = map->GetFlowZ(i, j);
                    map->AddRiverCell(i, j);
                    // Fetched again so that the writes below go to the cell's record as it stands
                    // after the addition.
                    record = map->GetVertexInfo(i, j);
                    NoteRiverCell(i, j);
                    record->SetSpeedClass(uint8_t(std::min(mBrushSize, kMaxSpeedClass)));
                    // A cell that was a river before keeps its steep bit when painted over.
                    if (!wasRiver)
                        record->SetSteepBit(0);
                    // The flow follows the stroke: the step from the nearest earlier point in
                    // another cell.
                    int32_t fx = 0, fz = 0;
                    // Counts down from k - 1 to 0 and does not run for the first point. Moving
                    // from cell (8, 5) to (10, 4) gives a flow of (1, -1).
                    for (size_t back = k; back-- > 0;) {
                        const int32_t bx = int32_t(mStrokeX[back]), bz = int32_t(mStrokeZ[back]);
                        if (bx == cx && bz == cz)
                            continue;
                        fx = Sign(cx - bx), fz = Sign(cz - bz);
                        break;
                    }
                    // No earlier cell to take a direction from, as at the start of a stroke. The
                    // cell's own former flow comes first, then the last flow used, then (1, 0), so
                    // the flow written is not (0, 0).
                    if (fx == 0 && fz == 0) {
                        if (wasRiver && (flowX != 0 || flowZ != 0))
                            fx = flowX, fz = flowZ;
                        else if (mFlowX != 0 || mFlowZ != 0)
                            fx = mFlowX, fz = mFlowZ;
                        else
                            fx = 1, fz = 0;
                    }
                    mFlowX = fx, mFlowZ = fz;
                    map->SetFlowX(i, j, fx);
                    map->SetFlowZ(i, j, fz);
                }
                // The depth step: deeper towards the middle of the brush.
                const int32_t t = rr - d >= 2 ? 5 : rr - d == 1 ? 2 : 1;
                const bool edge = i == 0 || j == 0 || i == cellsX - 1 || j == cellsY - 1;
                // The gain over the present depth, where 0 leaves the cell alone, as on the map's
                // edge. From 2 to 5 it is 3, so carving passes -11.25; a cell already at its depth
                // is not dug again.
                const int32_t increase = edge ? 0 : t - map->GetCellAuxCode(i, j);
                if (mRiverChoice != 0 || increase <= 0)
                    continue;
                if (mRiverCarve)
                    for (int32_t c = 0; c < 4; ++c)
                        map->RaiseTerrain(i + kCornerX[c], j + kCornerZ[c], 1, -kCarvePerDepth * float(increase), 1);
                map->SetCellAuxCode(i, j, t);
            }
    }

    // The shore tint where the depth changed in this stroke.
    const bool tint = lakes ? mLakeShore != 0 : mRiverChoice == 0 && mRiverShore != 0;
    // River tint belongs to river choice 0 alone, while lakes depend just on their own shore
    // switch.
    if (!tint)
        return;
    float minX, minZ, maxX, maxZ;
    GetStrokeBounds(minX, minZ, maxX, maxZ);
    // The same extra cell that rr adds, so the tint covers the outermost cells the walk could
    // reach.
    const float widen = radius + 1.0f;
    const int32_t x0 = std::max(int32_t(minX - widen), 0), x1 = std::min(int32_t(maxX + widen), cellsX - 1);
    const int32_t z0 = std::max(int32_t(minZ - widen), 0), z1 = std::min(int32_t(maxZ + widen), cellsY - 1);
    const float pxX = float(mWidth) / float(cellsX), pxZ = float(mHeight) / float(cellsY);
    for (int32_t j = z0; j <= z1; ++j)
        for (int32_t i = x0; i <= x1; ++i) {
            const int32_t depth = map->GetCellAuxCode(i, j);
            const int32_t delta = std::abs(depth - int32_t(mDepthSnapshot[size_t(j) * size_t(stride) + size_t(i)]));
            if (delta == 0)
                continue;
            // Starting values for the shallowest river depth; deeper codes replace the weight, and
            // the deepest also the texture.
            int32_t texture = kRiverBankTexture;
            float w = 0.1f;
            if (lakes)
                texture = kLakeShoreTexture, w = float(delta) / 3.0f * kLakeShoreWeight;
            else if (depth == kDeepRiverDepth)
                texture = kDeepRiverTexture, w = 0.33f;
            else if (depth == kBankDepth)
                w = 0.21f;
            // The pixels of the cell.
            const int32_t p0 = int32_t(float(i) * pxX), p1 = std::max(p0, int32_t(float(i + 1) * pxX) - 1);
            // At 4 pixels per cell, cell 2 covers pixels 8 to 11. With less than one pixel per
            // cell the max still leaves one pixel to tint.
            const int32_t q0 = int32_t(float(j) * pxZ), q1 = std::max(q0, int32_t(float(j + 1) * pxZ) - 1);
            for (int32_t q = q0; q <= q1; ++q)
                for (int32_t p = p0; p <= p1; ++p)
                    BlendPaletteTile(p, q, texture, w, false);
        }
}

// Rebuilds what the stroke touched. The ground texture follows mDirty, which holds pixels and is
// converted to cells here, while the overlay and the terrain follow the stroke's bounds, already
// in cells.
void PaintTerrainWindow::FinishWater(float radius)
{
    WorldMap* map = gptGameMap;
    const float pxX = float(mWidth) / float(map->GetCellsX()), pxZ = float(mHeight) / float(map->GetCellsY());
    const int32_t cx0 = int32_t(float(mDirty[0]) / pxX), cz0 = int32_t(float(mDirty[1]) / pxZ);
    // The 1 is added before dividing to include the last pixel's far side: at 4 pixels per cell,
    // pixel 39 gives cell 10.
    const int32_t cx1 = int32_t(float(mDirty[2] + 1) / pxX), cz1 = int32_t(float(mDirty[3] + 1) / pxZ);
    map->RebuildGroundTexture(cx0 - kRebuildMargin, cz0 - kRebuildMargin, cx1 + kRebuildMargin,
                              cz1 + kRebuildMargin, nullptr);
    float minX, minZ, maxX, maxZ;
    GetStrokeBounds(minX, minZ, maxX, maxZ);
    const int32_t x0 = int32_t(minX - radius), z0 = int32_t(minZ - radius);
    const int32_t x1 = int32_t(maxX + radius) + 1, z1 = int32_t(maxZ + radius) + 1;
    map->RedrawOverlayRect(std::max(x0, 0), std::max(z0, 0), x1, z1);
    // Rivers always get the terrain update; on the water page it is left out for kind 1, which
    // clears water.
    if (mPage == 4 || mWaterKind != 1)
        map->UpdateTerrainRect(std::max(x0, 0), std::max(z0, 0), std::min(x1, map->GetCellsX() - 1),
                               std::min(z1, map->GetCellsY() - 1));
}
