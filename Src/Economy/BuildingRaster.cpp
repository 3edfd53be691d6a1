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
#include <bit>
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

// The micro-samples (bit 0x8000 >> n for row n / 4, column n mod 4) of the columns (rows) before
// a split, part 0, and from it on, part 1; split 0..4.
struct MaskTables {
    uint32_t column[5][2], row[5][2];
};

const MaskTables& Masks()
{
    static const MaskTables masks = [] {
        MaskTables t{};
        for (int32_t split = 0; split <= 4; ++split)
            for (int32_t part = 0; part < 2; ++part)
                for (int32_t n = 0; n < 16; ++n) {
                    if (((n & 3) < split) == (part == 0))
                        t.column[split][part] |= 0x8000u >> n;
                    if (((n >> 2) < split) == (part == 0))
                        t.row[split][part] |= 0x8000u >> n;
                }
        return t;
    }();
    return masks;
}

uint32_t SampleWord(const uint8_t* bitmap, int32_t width, int32_t tsx, int32_t tsy)
{
    const uint8_t* bytes =
        bitmap + ((tsy >> 2) * width + (tsx >> 2)) * kBitmapBytesPerCell + ((tsy & 3) * 4 + (tsx & 3)) * 2;
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

// Per target row of a type at angle 0, a bit per target column, for each kind.
using CoverRows = uint32_t[kOccupancyKinds][4 * kBuildingMaxSide + 2];

// The test of a type's targets at angle 0 when all lie inside the map: the occupancy is read a
// row of targets at a time, the water a cell at a time. Once every target passes they are
// recorded in the order the general walk takes (kinds 4, 1, 2, 3; rows from the lowest up).
bool TestAlignedTargets(const CoverRows& cover, int32_t firstColumn, int32_t columns, int32_t firstRow, int32_t rows,
                        bool ignoreKind4, bool cityBlocking, bool wetParts, FootprintDraft& draft)
{
    const WorldMap& map = *gptGameMap;
    const uint32_t* kind4 = cover[kKind4];
    // The occupancy first, row by row: most refusals come from it, before any water is read.
    // Sub-cells also covered by kind 4 are not tested again.
    uint32_t body[4 * kBuildingMaxSide + 2], waterParts[4 * kBuildingMaxSide + 2];
    uint32_t anyBody = 0;
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t Y = firstRow + row;
        if (!ignoreKind4 && kind4[row] && (kind4[row] & map.GetSubCellRowBits(firstColumn, Y, columns, WorldMap::kLayerA)))
            return false;
        body[row] = cover[0][row] & ~kind4[row];
        waterParts[row] = cover[1][row] & ~kind4[row];
        anyBody |= body[row];
        const uint32_t parts = body[row] | waterParts[row] | (cover[2][row] & ~kind4[row]);
        if (parts && (parts & map.GetSubCellRowBits(firstColumn, Y, columns, WorldMap::kLayersAandB)))
            return false;
        if (body[row] && cityBlocking &&
            (body[row] & map.GetSubCellRowBits(firstColumn, Y, columns, WorldMap::kLayerCityBlocking)))
            return false;
    }
    // The water near each cell (the cell or a neighbour inside the map), cell firstCell + n in
    // bit n + 1, per cell row from the first.
    const int32_t firstCell = firstColumn >> 2, lastCell = (firstColumn + columns - 1) >> 2;
    const int32_t firstCellRow = firstRow >> 2, cellRows = ((firstRow + rows - 1) >> 2) - firstCellRow + 1;
    uint32_t nearWater[4 * kBuildingMaxSide + 2] = {};
    if (!wetParts && anyBody) {
        const int32_t span = lastCell - firstCell + 3;
        uint32_t inside = span >= 32 ? 0xFFFFFFFFu : (1u << span) - 1u;
        if (firstCell == 0)
            inside &= ~1u;
        if (lastCell + 1 >= map.GetCellsX())
            inside &= ~(1u << (span - 1));
        uint32_t water[4 * kBuildingMaxSide + 4] = {};
        for (int32_t k = 0; k < cellRows + 2; ++k) {
            const int32_t y = firstCellRow - 1 + k;
            if (y >= 0 && y < map.GetCellsY())
                water[k] = map.GetWaterCellRowBits(firstCell - 1, y, span) & inside;
        }
        for (int32_t k = 0; k < cellRows; ++k) {
            const uint32_t rows3 = water[k] | water[k + 1] | water[k + 2];
            nearWater[k] = rows3 | rows3 << 1 | rows3 >> 1;
        }
    }
    for (int32_t row = 0; row < rows; ++row) {
        if (!(body[row] | waterParts[row]))
            continue;
        const int32_t cellY = (firstRow + row) >> 2;
        for (int32_t cell = firstCell; cell <= lastCell; ++cell) {
            const int32_t from = std::max(4 * cell - firstColumn, 0), to = std::min(4 * cell + 3 - firstColumn, columns - 1);
            const uint32_t inCell = (to >= 31 ? 0xFFFFFFFFu : (2u << to) - 1u) & ~((1u << from) - 1u);
            if ((body[row] & inCell) &&
                (wetParts ? map.IsWaterVertex(cell, cellY)
                          : (nearWater[cellY - firstCellRow] >> (cell - firstCell + 1) & 1u) != 0))
                return false;
            if ((waterParts[row] & inCell) && !map.IsWaterVertex(cell, cellY))
                return false;
        }
    }
    uint32_t recorded[4 * kBuildingMaxSide + 2] = {}, all = 0;
    int32_t count = 0, lowRow = rows, highRow = -1;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t kind = 0; kind < kOccupancyKinds; ++kind)
            if (kind != kKind4 || !ignoreKind4)
                recorded[row] |= cover[kind][row];
        count += std::popcount(recorded[row]);
        all |= recorded[row];
        if (recorded[row]) {
            lowRow = std::min(lowRow, row);
            highRow = std::max(highRow, row);
        }
    }
    if (!count)
        return true;
    size_t at = draft.subCells.size();
    draft.subCells.resize(at + size_t(count));
    int32_t* codes = draft.subCells.data();
    std::fill(recorded, recorded + rows, 0u);
    for (int32_t kind : kKindOrder) {
        if (kind == kKind4 && ignoreKind4)
            continue;
        const int32_t flag = kind == kKind4 ? kFootprintKind4Bit : 0;
        for (int32_t row = rows - 1; row >= 0; --row) {
            uint32_t bits = cover[kind][row] & ~recorded[row];
            recorded[row] |= bits;
            const int32_t Y = (firstRow + row) << 16 | flag;
            for (; bits; bits &= bits - 1)
                codes[at++] = (firstColumn + std::countr_zero(bits)) | Y;
        }
    }
    // The cells of the recorded corners hold the rectangle of them all.
    draft.Include((firstColumn + std::countr_zero(all)) >> 2, (firstRow + lowRow) >> 2);
    draft.Include((firstColumn + 31 - std::countl_zero(all)) >> 2, (firstRow + highRow) >> 2);
    return true;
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

    const float cx = 4.0f * x, cy = 4.0f * y;
    const int32_t pivotX = int32_t(cx), pivotY = int32_t(cy);
    const int32_t subX = map->GetSubCellsX(), subY = map->GetSubCellsY();
    const bool wetParts = type.present[1] || type.present[2];
    const bool cityBlocking = automaticPlacement || (gpdCityDB && gpdCityDB->placementCounter > 0);
    // The water test of each cell once, on a grid of the cells around the pivot: 0 unknown, 1 dry,
    // 2 wet. The "near water" test of a cell asks its eight neighbours too, each cell's own water
    // looked up once. The grids are cleared when the general walk begins.
    const int32_t cellReach = reach / 4 + 3, cellSide = 2 * cellReach + 1;
    static std::vector<uint8_t> wetness, waterCells;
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

    // At angle 0 the targets each kind covers, per target row a bit per target column: each type
    // sub-cell's micro-samples fall on the targets of its column and row parts.
    int32_t firstColumn = 0, columns = 0, firstRow = 0, rows = 0;
    CoverRows cover = {};
    if (aligned) {
        static_assert(4 * kBuildingMaxSide + 2 <= 32, "a target row fits in a word");
        firstColumn = columnTarget[0][0];
        columns = columnTarget[4 * w - 1][columnSplit[4 * w - 1] < 4 ? 1 : 0] - firstColumn + 1;
        // Rows run the other way: the first type sub-row lands lowest.
        firstRow = rowTarget[4 * d - 1][rowSplit[4 * d - 1] < 4 ? 1 : 0];
        rows = rowTarget[0][0] - firstRow + 1;
        // Where every type sub-column (sub-row) lands one target further with the same split,
        // the type's own target columns per sub-row serve, shifted to the point.
        bool uniform = true;
        for (int32_t t = 0; t < 4 * w && uniform; ++t)
            uniform = columnSplit[t] == columnSplit[0] && columnTarget[t][0] == firstColumn + t &&
                      (columnSplit[t] == 4 || columnTarget[t][1] == firstColumn + t + 1);
        const int32_t topRow = rowTarget[0][0];
        for (int32_t t = 0; t < 4 * d && uniform; ++t)
            uniform = rowSplit[t] == rowSplit[0] && rowTarget[t][0] == topRow - t &&
                      (rowSplit[t] == 4 || rowTarget[t][1] == topRow - t - 1);
        const MaskTables& masks = Masks();
        const uint32_t* made = uniform ? AlignedCoverRows(type, rowSplit[0], columnSplit[0]) : nullptr;
        for (int32_t kind : kKindOrder) {
            const uint8_t* bitmap = type.bitmaps[kind];
            if (!bitmap)
                continue;
            if (made) {
                for (int32_t tsy = 0; tsy < 4 * d; ++tsy)
                    for (int32_t rp = 0; rp < 2; ++rp) {
                        const int32_t row = topRow - tsy - rp - firstRow;
                        if (row >= 0 && row < rows)
                            cover[kind][row] |= made[(kind * 4 * d + tsy) * 2 + rp];
                    }
                continue;
            }
            for (int32_t tsy = 0; tsy < 4 * d; ++tsy)
                for (int32_t tsx = 0; tsx < 4 * w; ++tsx) {
                    const uint32_t word = SampleWord(bitmap, w, tsx, tsy);
                    if (!word)
                        continue;
                    for (int32_t rp = 0; rp < (rowSplit[tsy] < 4 ? 2 : 1); ++rp) {
                        const uint32_t inRow = word & masks.row[rowSplit[tsy]][rp];
                        const int32_t row = rowTarget[tsy][rp] - firstRow;
                        for (int32_t cp = 0; inRow && cp < (columnSplit[tsx] < 4 ? 2 : 1); ++cp) {
                            const int32_t column = columnTarget[tsx][cp] - firstColumn;
                            if ((inRow & masks.column[columnSplit[tsx]][cp]) && row >= 0 && row < rows &&
                                column >= 0 && column < columns)
                                cover[kind][row] |= 1u << column;
                        }
                    }
                }
        }
    }
    if (aligned && test && firstColumn >= 0 && firstRow >= 0 && firstColumn + columns <= subX &&
        firstRow + rows <= subY)
        return TestAlignedTargets(cover, firstColumn, columns, firstRow, rows, ignoreKind4, cityBlocking, wetParts,
                                  mCurrent);

    scratch.Begin(reach);
    wetness.assign(size_t(cellSide) * size_t(cellSide), 0);
    waterCells.assign(size_t(cellSide) * size_t(cellSide), 0);
    const float c = std::cos(angle), s = std::sin(angle);
    // The step of micro-sample n (row n / 4, column n mod 4) from its sub-cell's corner.
    float stepX[16], stepY[16];
    for (int32_t n = 0; n < 16; ++n) {
        const float mx = float(n & 3), my = float(n >> 2);
        stepX[n] = (mx * c - my * s) / 4.0f;
        stepY[n] = -(my * c + mx * s) / 4.0f;
    }

    for (int32_t kind : kKindOrder) {
        const uint8_t* bitmap = type.bitmaps[kind];
        if (!bitmap)
            continue;
        if (aligned) {
            // Rows from the last type sub-row (the lowest target) up, as the samples come.
            for (int32_t row = rows - 1; row >= 0; --row)
                for (int32_t column = 0; column < columns; ++column)
                    if ((cover[kind][row] >> column & 1u) && visit(kind, firstColumn + column, firstRow + row) < 0)
                        return false;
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

const uint32_t* BuildingTypeDB::AlignedCoverRows(const BuildingType& type, int32_t rowSplit, int32_t columnSplit)
{
    AlignedCover& cache = mAlignedCover;
    const int32_t subColumns = 4 * type.width, subRows = 4 * type.depth;
    const size_t pairSize = size_t(kOccupancyKinds) * size_t(subRows) * 2;
    if (cache.type != &type || !std::equal(cache.bitmaps, cache.bitmaps + kOccupancyKinds, type.bitmaps)) {
        cache.type = &type;
        std::copy(type.bitmaps, type.bitmaps + kOccupancyKinds, cache.bitmaps);
        cache.made = 0;
        cache.rows.resize(25 * pairSize);
    }
    const int32_t pair = rowSplit * 5 + columnSplit;
    uint32_t* rows = cache.rows.data() + size_t(pair) * pairSize;
    if (cache.made >> pair & 1u)
        return rows;
    cache.made |= 1u << pair;
    const MaskTables& masks = Masks();
    for (int32_t kind = 0; kind < kOccupancyKinds; ++kind)
        for (int32_t tsy = 0; tsy < subRows; ++tsy)
            for (int32_t rp = 0; rp < 2; ++rp) {
                uint32_t columns = 0;
                // Part 1 of a row (column) exists only below the split 4.
                if (type.bitmaps[kind] && (rp == 0 || rowSplit < 4))
                    for (int32_t tsx = 0; tsx < subColumns; ++tsx) {
                        const uint32_t inRow = SampleWord(type.bitmaps[kind], type.width, tsx, tsy) & masks.row[rowSplit][rp];
                        if (inRow & masks.column[columnSplit][0])
                            columns |= 1u << tsx;
                        if (columnSplit < 4 && (inRow & masks.column[columnSplit][1]))
                            columns |= 2u << tsx;
                    }
                rows[(kind * subRows + tsy) * 2 + rp] = columns;
            }
    return rows;
}
