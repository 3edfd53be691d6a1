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
    *this = FootprintDraft{};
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
    const int32_t subX = map->GetSubCellsX(), subY = map->GetSubCellsY();
    const bool wetParts = type.present[1] || type.present[2];
    const bool cityBlocking = automaticPlacement || (gpdCityDB && gpdCityDB->placementCounter > 0);

    for (int32_t kind : kKindOrder) {
        const uint8_t* bitmap = type.bitmaps[kind];
        if (!bitmap)
            continue;
        for (int32_t cellY = 0; cellY < d; ++cellY)
            for (int32_t cellX = 0; cellX < w; ++cellX)
                for (int32_t sub = 0; sub < 16; ++sub) {
                    const uint8_t* bytes = bitmap + (cellY * w + cellX) * kBitmapBytesPerCell + sub * 2;
                    const uint32_t word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
                    if (!word)
                        continue;
                    const int32_t tsx = cellX * 4 + (sub & 3), tsy = cellY * 4 + (sub >> 2);
                    for (int32_t n = 0; n < 16; ++n) {
                        if (!(word & (0x8000u >> n)))
                            continue;
                        const float u = float(4 * (tsx - 2 * w) + (n & 3));
                        const float v = float(4 * (tsy - 2 * w) + (n >> 2));
                        const int32_t X = int32_t(cx + (u * c - v * s) / 4.0f);
                        const int32_t Y = int32_t(cy - (v * c + u * s) / 4.0f);
                        const int64_t slot = scratch.Slot(X - pivotX, Y - pivotY);
                        if (!scratch.First(kind, slot))
                            continue;
                        const bool inside = X >= 0 && Y >= 0 && X < subX && Y < subY;
                        if (!inside) {
                            if (!test)
                                continue;
                            return false;
                        }
                        const bool underKind4 = kind != kKind4 && scratch.Seen(kKind4, slot);
                        const int32_t cellTx = X >> 2, cellTy = Y >> 2;
                        if (mark) {
                            if (kind == kKind4) {
                                map->SetSubCellBlocked(X, Y, 1, WorldMap::kLayerB, 0);
                            } else if (underKind4) {
                                continue;
                            } else {
                                map->SetSubCellBlocked(X, Y, 1, WorldMap::kLayerA, 0);
                                map->SetCellOccupancyBits(float(cellTx), float(cellTy), 1, 1);
                            }
                        } else if (!test) {
                            // Recorded only.
                        } else if (kind == kKind4) {
                            if (ignoreKind4)
                                continue;
                            if (map->IsSubCellBlocked(X, Y, WorldMap::kLayerA))
                                return false;
                        } else if (!underKind4) {
                            if (map->IsSubCellBlocked(X, Y, WorldMap::kLayersAandB))
                                return false;
                            if (kind == 0) {
                                if (wetParts ? map->IsWaterVertex(cellTx, cellTy) : map->IsWaterNear(cellTx, cellTy))
                                    return false;
                                if (cityBlocking && map->IsSubCellBlocked(X, Y, WorldMap::kLayerCityBlocking))
                                    return false;
                            } else if (kind == 1 && !map->IsWaterVertex(cellTx, cellTy)) {
                                return false;
                            }
                        }
                        // Recorded once; the first record decides the kind-4 bit.
                        if (!scratch.First(kOccupancyKinds, slot))
                            continue;
                        const int32_t code = X | Y << 16 | (kind == kKind4 ? kFootprintKind4Bit : 0);
                        mCurrent.subCells.push_back(code);
                        mCurrent.Include(cellTx, cellTy);
                    }
                }
    }
    return true;
}
