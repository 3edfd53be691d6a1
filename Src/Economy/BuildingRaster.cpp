// The rasterization of a building type onto the map's sub-cells: each set micro-sample of the
// type's four occupancy bitmaps (kind 4 first, then 1, 2, 3) lands on one target sub-cell, which is
// tested (and recorded into the current footprint) or marked once per kind.
//
// Both axes of the type are measured from two sub-cells per cell of its width, the rows too, so a
// type deeper than wide reaches further behind its point than before it.
#include "Economy/BuildingTypeDB.h"

#include "Economy/CityDB.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The bitmaps in rasterization order: kinds 4, 1, 2, 3.
constexpr int32_t kKindOrder[kOccupancyKinds] = {3, 0, 1, 2};
constexpr int32_t kKind4 = 3;

// Stamps of the target sub-cells seen in this rasterization, per kind and for the recorded ones,
// over a square around the pivot that holds every target the type can reach at any angle.
class TargetScratch {
public:
    void Begin(int32_t reach)
    {
        mReach = reach;
        mSide = 2 * reach + 1;
        const size_t cells = size_t(mSide) * size_t(mSide);
        if (mStamps.size() < cells * (kOccupancyKinds + 1))
            mStamps.assign(cells * (kOccupancyKinds + 1), 0);
        if (++mStamp == 0) {
            std::fill(mStamps.begin(), mStamps.end(), 0u);
            mStamp = 1;
        }
        mCells = cells;
    }
    // The slot of an offset from the pivot, -1 outside the square.
    int64_t Slot(int32_t dx, int32_t dy) const
    {
        if (dx < -mReach || dx > mReach || dy < -mReach || dy > mReach)
            return -1;
        return int64_t(dy + mReach) * mSide + (dx + mReach);
    }
    // True the first time the slot is seen in the layer (kinds 0..3, 4 the recorded ones).
    bool First(int32_t layer, int64_t slot)
    {
        if (slot < 0)
            return true;
        uint32_t& stamp = mStamps[size_t(layer) * mCells + size_t(slot)];
        if (stamp == mStamp)
            return false;
        stamp = mStamp;
        return true;
    }
    bool Seen(int32_t layer, int64_t slot) const
    {
        return slot >= 0 && mStamps[size_t(layer) * mCells + size_t(slot)] == mStamp;
    }

private:
    std::vector<uint32_t> mStamps;
    uint32_t mStamp = 0;
    int32_t mReach = 0;
    int32_t mSide = 0;
    size_t mCells = 0;
};

TargetScratch& Scratch()
{
    static TargetScratch scratch;
    return scratch;
}

} // namespace

void FootprintDraft::Reset()
{
    // The lists keep their storage: the check runs for every point a player or a city tries.
    serial = typeId = 0;
    x = y = angle = 0.0f;
    subCells.clear();
    rect[0] = rect[2] = 0;
    rect[1] = rect[3] = -999999;
    lowest = highest = level = average = 0.0f;
    heights.clear();
    trees.clear();
    farmPattern = cropRow = -1;
}

void FootprintDraft::Begin(int32_t serialNumber, int32_t type, float atX, float atY, float heading)
{
    Reset();
    serial = serialNumber;
    typeId = type;
    x = atX;
    y = atY;
    angle = heading;
}

void FootprintDraft::Include(int32_t cellX, int32_t cellY)
{
    if (IsEmpty()) {
        rect[0] = rect[1] = cellX;
        rect[2] = rect[3] = cellY;
        return;
    }
    rect[0] = std::min(rect[0], cellX);
    rect[1] = std::max(rect[1], cellX);
    rect[2] = std::min(rect[2], cellY);
    rect[3] = std::max(rect[3], cellY);
}

bool BuildingTypeDB::RasterizeFootprint(const BuildingType& type, float x, float y, float angle, int32_t mode,
                                        bool ignoreKind4)
{
    const bool mark = mode == kRasterMark, test = mode == kRasterTest;
    WorldMap* map = gptGameMap;
    if (!map || type.width < 1 || type.depth < 1 || type.width > kBuildingMaxSide || type.depth > kBuildingMaxSide)
        return false;
    const int32_t w = type.width, d = type.depth;
    // The farthest a micro-sample lies from the pivot, in sub-cells, at any angle.
    const int32_t reach = (8 * w + std::max(8 * w, 16 * d - 8 * w)) / 4 + 2;
    TargetScratch& scratch = Scratch();
    scratch.Begin(reach);

    const float cx = 4.0f * x, cy = 4.0f * y;
    const int32_t pivotX = int32_t(cx), pivotY = int32_t(cy);
    const float c = std::cos(angle), s = std::sin(angle);
    // The step of micro-sample n (row n / 4, column n mod 4) from its sub-cell's corner.
    float stepX[16], stepY[16];
    for (int32_t n = 0; n < 16; ++n) {
        const float mx = float(n & 3), my = float(n >> 2);
        stepX[n] = (mx * c - my * s) / 4.0f;
        stepY[n] = -(my * c + mx * s) / 4.0f;
    }
    const int32_t subX = map->GetSubCellsX(), subY = map->GetSubCellsY();
    const bool wetParts = type.present[1] || type.present[2];
    const bool cityBlocking = automaticPlacement || (gpdCityDB && gpdCityDB->placementCounter > 0);
    // The water test of each cell once: a grid of the cells around the pivot, 0 unknown, 1 dry,
    // 2 wet.
    // The "near water" test of a cell asks its eight neighbours too: each cell's own water is
    // looked up once, 0 unknown, 1 dry, 2 wet.
    const int32_t cellReach = reach / 4 + 3, cellSide = 2 * cellReach + 1;
    static std::vector<uint8_t> wetness, waterCells;
    wetness.assign(size_t(cellSide) * size_t(cellSide), 0);
    waterCells.assign(size_t(cellSide) * size_t(cellSide), 0);
    const int32_t pivotCellX = pivotX >> 2, pivotCellY = pivotY >> 2;
    const auto slotOf = [&](int32_t cellTx, int32_t cellTy) -> int64_t {
        const int32_t gx = cellTx - pivotCellX + cellReach, gy = cellTy - pivotCellY + cellReach;
        return gx >= 0 && gy >= 0 && gx < cellSide && gy < cellSide ? int64_t(gy) * cellSide + gx : -1;
    };
    const auto isWaterCell = [&](int32_t x, int32_t y) {
        const int64_t at = slotOf(x, y);
        if (at < 0)
            return map->IsWaterCell(x, y) != 0;
        if (!waterCells[size_t(at)])
            waterCells[size_t(at)] = map->IsWaterCell(x, y) ? 2 : 1;
        return waterCells[size_t(at)] == 2;
    };
    const int32_t cellsX = map->GetCellsX(), cellsY = map->GetCellsY();
    const auto isWet = [&](int32_t cellTx, int32_t cellTy) {
        const int64_t at = slotOf(cellTx, cellTy);
        if (at >= 0 && wetness[size_t(at)])
            return wetness[size_t(at)] == 2;
        bool wet = false;
        if (wetParts) {
            wet = map->IsWaterVertex(cellTx, cellTy);
        } else {
            // As WorldMap::IsWaterNear: the cell, then its neighbours inside the map.
            wet = isWaterCell(cellTx, cellTy);
            for (int32_t d = 0; d < EconomyZone::kDirections && !wet; ++d) {
                const int32_t nx = cellTx + EconomyZone::kDirectionX[d], ny = cellTy + EconomyZone::kDirectionY[d];
                wet = nx >= 0 && ny >= 0 && nx < cellsX && ny < cellsY && isWaterCell(nx, ny);
            }
        }
        if (at >= 0)
            wetness[size_t(at)] = wet ? 2 : 1;
        return wet;
    };

    // One target sub-cell of a kind: 0 seen before or skipped, 1 handled, -1 a failed test.
    const auto visit = [&](int32_t kind, int32_t X, int32_t Y) -> int32_t {
        const int64_t slot = scratch.Slot(X - pivotX, Y - pivotY);
        if (!scratch.First(kind, slot))
            return 0;
        const bool inside = X >= 0 && Y >= 0 && X < subX && Y < subY;
        if (!inside)
            return test ? -1 : 0;
        const bool underKind4 = kind != kKind4 && scratch.Seen(kKind4, slot);
        const int32_t cellTx = X >> 2, cellTy = Y >> 2;
        if (mark) {
            if (kind == kKind4) {
                map->SetSubCellBlocked(X, Y, 1, WorldMap::kLayerB, 0);
            } else if (underKind4) {
                return 0;
            } else {
                map->SetSubCellBlocked(X, Y, 1, WorldMap::kLayerA, 0);
                map->SetCellOccupancyBits(float(cellTx), float(cellTy), 1, 1);
            }
        } else if (!test) {
            // Recorded only.
        } else if (kind == kKind4) {
            if (ignoreKind4)
                return 0;
            if (map->IsSubCellBlocked(X, Y, WorldMap::kLayerA))
                return -1;
        } else if (!underKind4) {
            if (map->IsSubCellBlocked(X, Y, WorldMap::kLayersAandB))
                return -1;
            if (kind == 0) {
                if (isWet(cellTx, cellTy) || (cityBlocking && map->IsSubCellBlocked(X, Y, WorldMap::kLayerCityBlocking)))
                    return -1;
            } else if (kind == 1 && !map->IsWaterVertex(cellTx, cellTy)) {
                return -1;
            }
        }
        // Recorded once; the first record decides the kind-4 bit.
        if (scratch.First(kOccupancyKinds, slot)) {
            mCurrent.subCells.push_back(X | Y << 16 | (kind == kKind4 ? kFootprintKind4Bit : 0));
            mCurrent.Include(cellTx, cellTy);
        }
        return 1;
    };

    // At angle 0 a micro-sample's column decides its target column and its row the target row:
    // each sub-cell lands on at most 2 x 2 targets, each taking the micro-samples of its part.
    const bool aligned = angle == 0.0f;
    int32_t columnTarget[4 * kBuildingMaxSide][2], columnSplit[4 * kBuildingMaxSide];
    int32_t rowTarget[4 * kBuildingMaxSide][2], rowSplit[4 * kBuildingMaxSide];
    if (aligned) {
        for (int32_t t = 0; t < 4 * w; ++t) {
            const int32_t first = int32_t(cx + float(4 * (t - 2 * w)) / 4.0f);
            columnTarget[t][0] = first;
            columnTarget[t][1] = int32_t(cx + float(4 * (t - 2 * w) + 3) / 4.0f);
            columnSplit[t] = 4;
            for (int32_t m = 1; m < 4 && columnSplit[t] == 4; ++m)
                if (int32_t(cx + float(4 * (t - 2 * w) + m) / 4.0f) != first)
                    columnSplit[t] = m;
        }
        for (int32_t t = 0; t < 4 * d; ++t) {
            const int32_t first = int32_t(cy - float(4 * (t - 2 * w)) / 4.0f);
            rowTarget[t][0] = first;
            rowTarget[t][1] = int32_t(cy - float(4 * (t - 2 * w) + 3) / 4.0f);
            rowSplit[t] = 4;
            for (int32_t m = 1; m < 4 && rowSplit[t] == 4; ++m)
                if (int32_t(cy - float(4 * (t - 2 * w) + m) / 4.0f) != first)
                    rowSplit[t] = m;
        }
    }
    // The micro-samples of columns (rows) before the split, and from it on.
    const auto columnMask = [](int32_t split, int32_t part) {
        uint32_t mask = 0;
        for (int32_t n = 0; n < 16; ++n)
            if (((n & 3) < split) == (part == 0))
                mask |= 0x8000u >> n;
        return mask;
    };
    const auto rowMask = [](int32_t split, int32_t part) {
        uint32_t mask = 0;
        for (int32_t n = 0; n < 16; ++n)
            if (((n >> 2) < split) == (part == 0))
                mask |= 0x8000u >> n;
        return mask;
    };
    static const struct MaskTables {
        uint32_t column[5][2], row[5][2];
    } masks = [&] {
        MaskTables t{};
        for (int32_t split = 0; split <= 4; ++split)
            for (int32_t part = 0; part < 2; ++part) {
                t.column[split][part] = columnMask(split, part);
                t.row[split][part] = rowMask(split, part);
            }
        return t;
    }();

    // At angle 0 each target is asked once: its columns and rows come from at most two type
    // sub-columns and sub-rows each, whose parts' micro-samples it takes.
    struct Source {
        int32_t sub, part;
    };
    Source columnSources[4 * kBuildingMaxSide + 2][2], rowSources[4 * kBuildingMaxSide + 2][2];
    int32_t columnCount[4 * kBuildingMaxSide + 2] = {}, rowCount[4 * kBuildingMaxSide + 2] = {};
    int32_t firstColumn = 0, columns = 0, firstRow = 0, rows = 0;
    if (aligned) {
        firstColumn = columnTarget[0][0];
        columns = columnTarget[4 * w - 1][columnSplit[4 * w - 1] < 4 ? 1 : 0] - firstColumn + 1;
        for (int32_t t = 0; t < 4 * w; ++t)
            for (int32_t part = 0; part < (columnSplit[t] < 4 ? 2 : 1); ++part) {
                const int32_t at = columnTarget[t][part] - firstColumn;
                if (at >= 0 && at < columns && columnCount[at] < 2)
                    columnSources[at][columnCount[at]++] = {t, part};
            }
        // Rows run the other way: the first type sub-row lands lowest.
        firstRow = rowTarget[4 * d - 1][rowSplit[4 * d - 1] < 4 ? 1 : 0];
        rows = rowTarget[0][0] - firstRow + 1;
        for (int32_t t = 0; t < 4 * d; ++t)
            for (int32_t part = 0; part < (rowSplit[t] < 4 ? 2 : 1); ++part) {
                const int32_t at = rowTarget[t][part] - firstRow;
                if (at >= 0 && at < rows && rowCount[at] < 2)
                    rowSources[at][rowCount[at]++] = {t, part};
            }
    }

    for (int32_t kind : kKindOrder) {
        const uint8_t* bitmap = type.bitmaps[kind];
        if (!bitmap)
            continue;
        if (aligned) {
            const auto word = [&](int32_t tsx, int32_t tsy) {
                const uint8_t* bytes = bitmap + ((tsy >> 2) * w + (tsx >> 2)) * kBitmapBytesPerCell +
                                       ((tsy & 3) * 4 + (tsx & 3)) * 2;
                return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
            };
            // Rows from the last type sub-row (the lowest target) up, as the samples come.
            for (int32_t row = rows - 1; row >= 0; --row)
                for (int32_t column = 0; column < columns; ++column) {
                    bool covered = false;
                    for (int32_t r = 0; r < rowCount[row] && !covered; ++r)
                        for (int32_t c2 = 0; c2 < columnCount[column] && !covered; ++c2) {
                            const Source& sr = rowSources[row][r];
                            const Source& sc = columnSources[column][c2];
                            covered = (word(sc.sub, sr.sub) & masks.column[columnSplit[sc.sub]][sc.part] &
                                       masks.row[rowSplit[sr.sub]][sr.part]) != 0;
                        }
                    if (covered && visit(kind, firstColumn + column, firstRow + row) < 0)
                        return false;
                }
            continue;
        }
        for (int32_t cellY = 0; cellY < d; ++cellY)
            for (int32_t cellX = 0; cellX < w; ++cellX)
                for (int32_t sub = 0; sub < 16; ++sub) {
                    const uint8_t* bytes = bitmap + (cellY * w + cellX) * kBitmapBytesPerCell + sub * 2;
                    const uint32_t word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
                    if (!word)
                        continue;
                    const int32_t tsx = cellX * 4 + (sub & 3), tsy = cellY * 4 + (sub >> 2);
                    // The sub-cell's corner, then each micro-sample's step from it.
                    const float su = float(4 * (tsx - 2 * w)), sv = float(4 * (tsy - 2 * w));
                    const float baseX = cx + (su * c - sv * s) / 4.0f, baseY = cy - (sv * c + su * s) / 4.0f;
                    int32_t lastX = INT32_MIN, lastY = INT32_MIN;
                    for (int32_t n = 0; n < 16; ++n) {
                        if (!(word & (0x8000u >> n)))
                            continue;
                        const int32_t X = int32_t(baseX + stepX[n]);
                        const int32_t Y = int32_t(baseY + stepY[n]);
                        // Neighbouring samples mostly share their target.
                        if (X == lastX && Y == lastY)
                            continue;
                        lastX = X;
                        lastY = Y;
                        if (visit(kind, X, Y) < 0)
                            return false;
                    }
                }
    }
    return true;
}
