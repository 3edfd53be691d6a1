// The footprint of a standing building: made from the placement check's findings (or rasterized
// anew), restored from a saved game, and removed again. It marks the map's occupancy, levels the
// ground, plants a farm's fields, wears the ground colour and keeps what it changed, so that its
// removal gives the land back. Footprints that share a cell are listed in the cell hash; the
// newer of two takes over what the older kept of a shared cell when the older goes first.
#include "Economy/BuildingTypeDB.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Rail/TrackDB.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace {

// Turns the placement draft or a saved record into a footprint that stands on the map, and undoes
// it on removal. Making one marks sub-cells, clears trees, records and levels heights, then tints
// the ground and plants fields, so each old state is read before it is overwritten. The cell hash
// lists the footprints on each cell from newest to oldest, and removal relies on that order to
// hand kept land on. When terrain changes are blocked, footprints are still recorded and hashed,
// but the ground, trees and sub-cell marks stay as they are.
constexpr float kUntouched = kFootprintUntouchedHeight;
// Stands in the first byte of a tree pair for a cell with nothing recorded; removal tests that
// byte alone.
constexpr uint8_t kNoTrees = 255;
constexpr float kNoAverage = 999999.0f;
// Two 32-bit numbers, the patch's width and then its height, stand before the pixels.
constexpr int32_t kPatchHeader = 8;

uint32_t CellKey(int32_t x, int32_t y)
{
    // y goes in the high half and x in the low: cell (3, 2) gives 2 * 65536 + 3 = 131075. The mask
    // keeps a negative x from spilling into y's half.
    return uint32_t(y) << 16 | uint32_t(x & 0xFFFF);
}

int32_t CodeX(int32_t code)
{
    return code & 0xFFFF;
}

int32_t CodeY(int32_t code)
{
    // Only 15 bits belong to y, as bit 31 is the kind-4 flag. The mask also drops the copies of
    // that bit that the shift brings in: 0x80030005 gives y 3.
    return (code >> 16) & 0x7FFF;
}

bool IsKind4(int32_t code)
{
    return (code & kFootprintKind4Bit) != 0;
}

// The map's terrain may change: a map exists and the session is not being torn down.
bool MapIsLive()
{
    return gptGameMap && gptGameMap->AreArraysAllocated() && !(gptGameSession && gptGameSession->block.teardownDepth > 0);
}

// A type whose class cannot be found counts as neither, and is then levelled like an ordinary
// building.
bool IsTowerOrPort(const BuildingType& type)
{
    const BuildingClass* klass = gptBuildingClassDB ? gptBuildingClassDB->GetClass(type.classId) : nullptr;
    return klass && ((klass->category == kBuildingCategoryStation && klass->stationSize == 3) || klass->portFlag);
}

bool IsTower(const BuildingType& type)
{
    const BuildingClass* klass = gptBuildingClassDB ? gptBuildingClassDB->GetClass(type.classId) : nullptr;
    return klass && klass->category == kBuildingCategoryStation && klass->stationSize == 3;
}

template <typename T>
T* HeapCopy(const std::vector<T>& values)
{
    // Null stands for an empty vector as well as for a failed allocation.
    if (values.empty())
        return nullptr;
    auto* copy = static_cast<T*>(AllocateMemory(int32_t(values.size() * sizeof(T))));
    if (copy)
        std::memcpy(copy, values.data(), values.size() * sizeof(T));
    return copy;
}

// The sub-cell rectangle of a footprint's codes: min x, min y, max x, max y; false without codes.
bool SubCellBounds(const BuildingFootprint& footprint, int32_t bounds[4])
{
    if (!footprint.subCells || footprint.subCellCount <= 0)
        return false;
    bounds[0] = bounds[1] = INT32_MAX;
    bounds[2] = bounds[3] = -1;
    // The count leaves out the closing -1. Read as a code, it would stretch the bounds to x 65535
    // and y 32767.
    for (int32_t n = 0; n < footprint.subCellCount; ++n) {
        const int32_t code = footprint.subCells[n];
        bounds[0] = std::min(bounds[0], CodeX(code));
        bounds[1] = std::min(bounds[1], CodeY(code));
        bounds[2] = std::max(bounds[2], CodeX(code));
        bounds[3] = std::max(bounds[3], CodeY(code));
    }
    return true;
}

} // namespace

namespace {

// The colour-map pixels under a footprint's sub-cells, locked (null when the map has none to give).
uint32_t* LockPatch(WorldMap& map, const int32_t bounds[4], int32_t& width, int32_t& height)
{
    // LockColorMap takes fractions of the map. The bounds are inclusive, so the far edge needs the
    // + 1: sub-cells 100 to 119 of 400 give 0.25 to 0.30.
    const float subX = float(map.GetSubCellsX()), subY = float(map.GetSubCellsY());
    return map.LockColorMap(float(bounds[0]) / subX, float(bounds[1]) / subY, float(bounds[2] + 1) / subX,
                            float(bounds[3] + 1) / subY, width, height);
}

} // namespace

// ---- Making.

void BuildingTypeDB::SaveTrees()
{
    // Must run before ClearTreesUnder, which empties the very cells recorded here.
    FootprintDraft& f = mCurrent;
    WorldMap* map = gptGameMap;
    // Two bytes per cell of the rectangle. Cells off the map keep the mark for nothing recorded,
    // so the index stays the same as in CellIndex.
    f.trees.assign(size_t(f.Width()) * size_t(f.Height()) * 2, kNoTrees);
    for (int32_t y = f.rect[2]; y <= f.rect[3]; ++y)
        for (int32_t x = f.rect[0]; x <= f.rect[1]; ++x) {
            if (!map || x < 0 || y < 0 || x >= map->GetCellsX() || y >= map->GetCellsY())
                continue;
            // In a rectangle 5 cells wide, column 2 of row 1 has its pair at (1 * 5 + 2) * 2 = 14.
            const size_t index = (size_t(y - f.rect[2]) * size_t(f.Width()) + size_t(x - f.rect[0])) * 2;
            map->GetTreeBytes(x, y, f.trees[index], f.trees[index + 1]);
        }
}

void BuildingTypeDB::MarkSubCells()
{
    WorldMap* map = gptGameMap;
    for (int32_t code : mCurrent.subCells) {
        const int32_t x = CodeX(code), y = CodeY(code);
        // Kind-4 sub-cells block layer B alone and set no occupancy bits. The others block layer A
        // and also mark their cell, which is found by dividing by the 4 sub-cells on a side.
        if (IsKind4(code)) {
            map->SetSubCellBlocked(x, y, 1, WorldMap::kLayerB, 0);
        } else {
            map->SetSubCellBlocked(x, y, 1, WorldMap::kLayerA, 0);
            map->SetCellOccupancyBits(float(x >> 2), float(y >> 2), 1, 1);
        }
    }
}

namespace {

// The trees of the cells under the recorded sub-cells go; the quadrants hidden under parts follow.
void ClearTreesUnder(const std::vector<int32_t>& subCells)
{
    WorldMap* map = gptGameMap;
    // Up to 16 sub-cells fall in one cell, and the set lets each cell be cleared once. The kind-4
    // flag drops out in CodeX and CodeY, so cells under such sub-cells lose their trees too.
    std::unordered_set<uint32_t> done;
    for (int32_t code : subCells) {
        const int32_t x = CodeX(code) >> 2, y = CodeY(code) >> 2;
        if (!done.insert(CellKey(x, y)).second)
            continue;
        map->RemoveTrees(x, y, map->GetTreeCount(x, y));
        map->RefreshTreeQuadrants(x, y);
    }
}

} // namespace

void BuildingTypeDB::ApplyTerrainLevel(const BuildingType& type, bool withFarm)
{
    WorldMap* map = gptGameMap;
    FootprintDraft& f = mCurrent;
    if (f.IsEmpty())
        return;
    // The upper clamp lets x and y reach the cell count itself. RemoveFootprint uses the same
    // limits when it puts the heights back.
    const int32_t x0 = std::max(f.rect[0], 0), y0 = std::max(f.rect[2], 0);
    const int32_t x1 = std::min(f.rect[1], map->GetCellsX()), y1 = std::min(f.rect[3], map->GetCellsY());
    bool level = true;
    int32_t text = 0;
    // Without any check since the types were made, the check's bounds and heights come first.
    if (mPlacementSerial == 0)
        level = ApplyTerrainCheck(type, text);
    // The heights as they were, per cell of the rectangle.
    f.heights.assign(size_t(f.Width()) * size_t(f.Height()), kUntouched);
    // All heights are recorded before the first one is changed; otherwise removal would bring back
    // levelled ground.
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            f.heights[size_t(y - f.rect[2]) * size_t(f.Width()) + size_t(x - f.rect[0])] = map->GetVertexHeight(x, y);
    // Towers and ports leave the ground as it is, yet their heights are recorded above and their
    // vertices marked below.
    if (level && !IsTowerOrPort(type)) {
        if (!withFarm) {
            // 999999 means that no average was found, and the draft's level takes its place.
            const float height = f.average != kNoAverage ? f.average : f.level;
            // A vertex in a farm's field with no building parts on its cell is left alone, so
            // building beside a farm does not flatten the field.
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x)
                    if (!(GetFarmOwner(x, y) && !map->CellHasBuildingParts(x, y)))
                        map->SetVertexHeight(x, y, height, 0);
        } else {
            // A farm levels only the cells with building parts, to the height at the middle of its
            // rectangle: x 10 to 17 and y 20 to 27 give vertex (13, 23).
            const float height = map->GetVertexHeight((f.rect[0] + f.rect[1]) / 2, (f.rect[2] + f.rect[3]) / 2);
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x) {
                    // Cells whose vertex an earlier footprint has marked are skipped. This
                    // footprint's own marks come at the end of the method; set any sooner, they
                    // would make this test skip its own cells.
                    if (map->IsBuildingVertex(x, y) || !map->CellHasBuildingParts(x, y))
                        continue;
                    // A cell is flat only when its four corners agree, so the vertices to the
                    // right and below are set as well.
                    map->SetVertexHeight(x, y, height, 0);
                    map->SetVertexHeight(x + 1, y, height, 0);
                    map->SetVertexHeight(x, y + 1, height, 0);
                    map->SetVertexHeight(x + 1, y + 1, height, 0);
                }
        }
        map->UpdateTerrainRect(x0, y0, x1 + 1, y1 + 1);
    }
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            map->SetBuildingVertex(x, y, true);
}

// Keeps a copy of the pixels in the footprint, then wears the ground in place. The footprint must
// already have its sub-cell codes, as they give the patch its bounds.
void BuildingTypeDB::TintGroundPatch(BuildingFootprint& footprint)
{
    WorldMap* map = gptGameMap;
    int32_t bounds[4];
    if (!SubCellBounds(footprint, bounds) || map->GetCellsX() <= 0 || map->GetCellsY() <= 0)
        return;
    int32_t width = 0, height = 0;
    uint32_t* pixels = LockPatch(*map, bounds, width, height);
    if (!pixels)
        return;
    // A patch of 10 by 10 pixels takes 8 + 400 bytes.
    const int32_t bytes = kPatchHeader + width * height * 4;
    auto* patch = static_cast<uint8_t*>(AllocateMemory(bytes));
    if (!patch) {
        map->UnlockColorMap(1);
        return;
    }
    std::memcpy(patch, &width, 4);
    std::memcpy(patch + 4, &height, 4);
    // The copy has to come before the blending loop, since RestoreGroundPatch puts back exactly
    // these pixels.
    std::memcpy(patch + kPatchHeader, pixels, size_t(width) * size_t(height) * 4);
    footprint.colorPatch = patch;
    footprint.colorPatchSize = bytes;
    // Worn ground: darker and browner toward the middle of the building, with a jittered edge.
    const float cx = float(width) * 0.5f, cy = float(height) * 0.5f;
    // At least 1, so that a patch of one pixel does not blow up the distances divided by it.
    const float radius = std::max(std::max(cx, cy), 1.0f);
    // Four sub-cells make a cell, so 20 sub-cells over 10 pixels give half a cell per pixel.
    const float cellsPerPixelX = float(bounds[2] + 1 - bounds[0]) / 4.0f / float(width);
    const float cellsPerPixelY = float(bounds[3] + 1 - bounds[1]) / 4.0f / float(height);
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j) {
            const int32_t cellX = int32_t(float(bounds[0]) / 4.0f + float(j) * cellsPerPixelX);
            const int32_t cellY = int32_t(float(bounds[1]) / 4.0f + float(i) * cellsPerPixelY);
            // Pixels on cells near water keep their colour.
            if (map->IsWaterNear(cellX, cellY))
                continue;
            const float d = std::hypot(float(j) + 0.5f - cx, float(i) + 0.5f - cy) / radius;
            const float jitter = float(GetFreeRandom(0, 100)) * 0.003f;
            // The share of worn colour. At the centre, where d is 0, it starts at 0.4825 and
            // jitter can lift it to the cap of 0.55. At d = 1 the base is -0.0675, so with up to
            // 0.3 of jitter it lies between 0 and 0.2325, which makes the edge ragged.
            const float t = std::clamp(0.55f * (1.15f - d) + jitter - 0.15f, 0.0f, 0.55f);
            uint32_t& pixel = pixels[i * width + j];
            // Moves one channel toward its worn value by the share t: 200 toward 118 with t = 0.5
            // gives 159.
            const auto mix = [t](uint32_t value, int32_t shift, float worn) {
                const float channel = float((value >> shift) & 0xFF);
                return uint32_t(std::clamp(channel + (worn - channel) * t, 0.0f, 255.0f)) << shift;
            };
            // The top byte is carried over unchanged; only the three lower channels are blended.
            pixel = (pixel & 0xFF000000u) | mix(pixel, 16, 118.0f) | mix(pixel, 8, 102.0f) | mix(pixel, 0, 78.0f);
        }
    map->UnlockColorMap(0);
}

// The bounds are worked out again from the codes, so it must run while the footprint still has
// them.
void BuildingTypeDB::RestoreGroundPatch(const BuildingFootprint& footprint)
{
    WorldMap* map = gptGameMap;
    int32_t bounds[4];
    if (!footprint.colorPatch || footprint.colorPatchSize < kPatchHeader || !SubCellBounds(footprint, bounds))
        return;
    int32_t storedWidth = 0, storedHeight = 0;
    std::memcpy(&storedWidth, footprint.colorPatch, 4);
    std::memcpy(&storedHeight, footprint.colorPatch + 4, 4);
    int32_t width = 0, height = 0;
    uint32_t* pixels = LockPatch(*map, bounds, width, height);
    if (!pixels)
        return;
    // A patch of another size (a damaged file, or a colour map of another size) is not put back.
    const bool fits = width == storedWidth && height == storedHeight &&
                      int64_t(footprint.colorPatchSize) == kPatchHeader + int64_t(width) * height * 4;
    if (fits)
        std::memcpy(pixels, footprint.colorPatch + kPatchHeader, size_t(width) * size_t(height) * 4);
    // The map is unlocked with 0 after pixels were written and with 1 when they were left alone,
    // as in TintGroundPatch.
    map->UnlockColorMap(fits ? 0 : 1);
}

// Adds the footprint to the list of each of its cells on the map and reports the cells where
// others already stood.
void BuildingTypeDB::InsertInCellHash(BuildingFootprint* footprint, std::vector<uint32_t>& sharedCells)
{
    const WorldMap* map = gptGameMap;
    for (int32_t y = footprint->cellRect[2]; y <= footprint->cellRect[3]; ++y)
        for (int32_t x = footprint->cellRect[0]; x <= footprint->cellRect[1]; ++x) {
            if (x < 0 || y < 0 || (map && (x >= map->GetCellsX() || y >= map->GetCellsY())))
                continue;
            std::vector<BuildingFootprint*>& list = mCellHash[CellKey(x, y)];
            // The first footprint on a cell sets the coarse mask byte, and RemoveFromCellHash sets
            // it back to 0 with the last.
            if (list.empty()) {
                if (gptGameMap)
                    gptGameMap->SetCoarseMaskByte(x, y, 128);
            } else {
                sharedCells.push_back(CellKey(x, y));
            }
            // The newest goes to the front. RemoveFromCellHash takes the entry before a footprint
            // as the next newer one, so appending here would hand kept land to the wrong building.
            list.insert(list.begin(), footprint);
        }
}

void BuildingTypeDB::MarkFootprintVertices(const BuildingFootprint& footprint)
{
    // RestoreFootprint sets no heights, so it needs only the marks that ApplyTerrainLevel gives a
    // new building.
    WorldMap* map = gptGameMap;
    for (int32_t y = footprint.cellRect[2]; y <= footprint.cellRect[3]; ++y)
        for (int32_t x = footprint.cellRect[0]; x <= footprint.cellRect[1]; ++x)
            map->SetBuildingVertex(x, y, true);
}

// Brings the neighbours to the new building's height, spreading from footprint to footprint
// through shared cells. If the new one touches B and B touches C, C is levelled too. The heights
// that the neighbours keep for their own removal are not altered.
void BuildingTypeDB::RelevelNeighbours(const std::vector<uint32_t>& sharedCells, const BuildingFootprint& footprint)
{
    WorldMap* map = gptGameMap;
    const float height = footprint.averageHeight != kNoAverage ? footprint.averageHeight : footprint.levelHeight;
    // Starting with the new footprint in the set keeps it out of the queue, and each other one
    // enters once, so the walk ends even when footprints overlap in a ring.
    std::unordered_set<const BuildingFootprint*> visited{&footprint};
    std::vector<BuildingFootprint*> queue;
    for (uint32_t key : sharedCells)
        for (BuildingFootprint* other : mCellHash[key])
            if (visited.insert(other).second)
                queue.push_back(other);
    int32_t x0 = footprint.cellRect[0], y0 = footprint.cellRect[2], x1 = footprint.cellRect[1], y1 = footprint.cellRect[3];
    // The queue grows inside the loop, so it is walked by index; iterators could be invalidated by
    // push_back.
    for (size_t n = 0; n < queue.size(); ++n) {
        BuildingFootprint* other = queue[n];
        x0 = std::min(x0, other->cellRect[0]);
        y0 = std::min(y0, other->cellRect[2]);
        x1 = std::max(x1, other->cellRect[1]);
        y1 = std::max(y1, other->cellRect[3]);
        for (int32_t y = other->cellRect[2]; y <= other->cellRect[3]; ++y)
            for (int32_t x = other->cellRect[0]; x <= other->cellRect[1]; ++x) {
                if (x < 0 || y < 0 || x >= map->GetCellsX() || y >= map->GetCellsY())
                    continue;
                // Farms are not levelled themselves, and fields without parts are spared, but a
                // farm still passes the spread on to the footprints it shares cells with.
                if (other->farmPattern < 0 && !(GetFarmOwner(x, y) && !map->CellHasBuildingParts(x, y)))
                    map->SetVertexHeight(x, y, height, 0);
                // A lookup with find adds no entry. An empty list left behind would make
                // RemoveFootprint take the cell for occupied.
                const auto found = mCellHash.find(CellKey(x, y));
                if (found == mCellHash.end())
                    continue;
                for (BuildingFootprint* next : found->second)
                    if (visited.insert(next).second)
                        queue.push_back(next);
            }
        // The building is set on the ground again only after all cells of its footprint have their
        // new height.
        if (other->farmPattern < 0 && gpdBuildingDB)
            if (Building* building = gpdBuildingDB->GetBuilding(other->buildingId))
                building->ReplaceOnGround();
    }
    map->UpdateTerrainRect(x0 - 1, y0 - 1, x1 + 2, y1 + 2);
}

// Returns null for an unknown type, a map that is not live or a failed allocation. The caller gets
// a pointer to a record that mFootprints holds until RemoveFootprint.
BuildingFootprint* BuildingTypeDB::CreateFootprint(int32_t typeId, float x, float y, float angle, int32_t buildingId)
{
    const BuildingType* type = GetType(typeId);
    if (!type || !MapIsLive())
        return nullptr;
    auto* footprint = CreateObject<BuildingFootprint>();
    if (!footprint)
        return nullptr;
    std::memset(footprint, 0, sizeof *footprint);
    // After the memset both would be 0, which is a valid pattern and a valid crop row, so "none"
    // has to be written out.
    footprint->farmPattern = -1;
    footprint->cropRow = -1;

    const bool blocked = IsTerrainChangeBlocked();
    // The draft is reused only if it comes from the latest check and matches in type, position and
    // angle to the bit. With the slightest difference the footprint is rasterized anew.
    const bool prepared = mPlacementSerial != 0 && mCurrent.serial == mPlacementSerial && mCurrent.typeId == typeId &&
                          mCurrent.x == x && mCurrent.y == y && mCurrent.angle == angle;
    if (prepared) {
        if (!blocked)
            MarkSubCells();
    } else {
        mCurrent.Begin(mPlacementSerial, typeId, x, y, angle);
        RasterizeFootprint(*type, x, y, angle, blocked ? kRasterRecord : kRasterMark, false);
        int32_t text = 0;
        CheckAreaAndFarm(*type, text);
        if (!mCurrent.IsEmpty() && mPlacementSerial != 0) {
            // The heights the levelling takes, as the check would have found them.
            CheckHeights(true, type->cropName[0] != 0, text);
        }
    }
    // Works for both paths, since either way the draft now holds the codes.
    if (!blocked)
        ClearTreesUnder(mCurrent.subCells);
    const bool farm = mCurrent.farmPattern >= 0;
    if (!blocked)
        ApplyTerrainLevel(*type, farm);

    FootprintDraft& f = mCurrent;
    footprint->buildingId = buildingId;
    footprint->typeId = typeId;
    footprint->x = x;
    footprint->y = y;
    footprint->angle = angle;
    footprint->levelHeight = f.level;
    footprint->averageHeight = f.average;
    footprint->lowestHeight = f.lowest;
    footprint->highestHeight = f.highest;
    // The closing -1 is added to a copy, so the draft stays as it was and the count below leaves
    // the end mark out.
    std::vector<int32_t> codes = f.subCells;
    codes.push_back(kFootprintSubCellEnd);
    footprint->subCellCount = int32_t(f.subCells.size());
    footprint->subCells = HeapCopy(codes);
    std::memcpy(footprint->cellRect, f.rect, sizeof f.rect);
    // Heights are recorded while levelling, which a blocked terrain skips. Filling the array with
    // the untouched mark keeps one entry per cell, and removal then changes no height there.
    if (f.heights.size() != size_t(f.Width()) * size_t(f.Height()))
        f.heights.assign(size_t(f.Width()) * size_t(f.Height()), kUntouched);
    footprint->vertexCount = int32_t(f.heights.size());
    footprint->vertexHeights = HeapCopy(f.heights);
    footprint->treeCount = int32_t(f.trees.size() / 2);
    footprint->trees = HeapCopy(f.trees);
    // PlantFarmFields reads the pattern and crop row from the footprint, so both must be copied
    // before it runs.
    footprint->farmPattern = f.farmPattern;
    footprint->cropRow = f.cropRow;
    footprint->serial = mNextSerial++;
    mFootprints.push_back(footprint);

    if (!blocked) {
        if (footprint->subCellCount > 0)
            TintGroundPatch(*footprint);
        // Comes after the sub-cells are marked, so that the cells under the building itself get no
        // crop.
        if (farm)
            PlantFarmFields(*footprint);
    }
    std::vector<uint32_t> shared;
    InsertInCellHash(footprint, shared);
    // Neighbours follow the new height only for an ordinary building that shares a cell. Farms,
    // towers, automatic placement and blocked terrain leave them as they stand.
    if (!shared.empty() && !farm && !IsTower(*type) && !automaticPlacement && !blocked)
        RelevelNeighbours(shared, *footprint);
    return footprint;
}

// ---- Restoring after a saved game.

int32_t BuildingTypeDB::PeekPendingBuilding() const
{
    // 0 says that no saved footprint is left to restore.
    return mNextPending < mPendingCount ? mPending[mNextPending].buildingId : 0;
}

// Checks a record's numbers against the present map, because later steps use them as indices
// without testing them again.
bool BuildingTypeDB::IsPendingFootprintSound(const BuildingFootprint& footprint) const
{
    const WorldMap* map = gptGameMap;
    if (!map)
        return false;
    const int32_t* r = footprint.cellRect;
    // A footprint with no sub-cells and a reversed rectangle is accepted as empty, but then it may
    // hold no heights or trees.
    if (footprint.subCellCount == 0 && r[1] < r[0])
        return footprint.vertexCount == 0 && footprint.treeCount == 0;
    // A rectangle on the map that the kept heights and trees cover exactly or leave out.
    if (r[0] < 0 || r[2] < 0 || r[1] < r[0] || r[3] < r[2] || r[1] >= map->GetCellsX() || r[3] >= map->GetCellsY())
        return false;
    // A rectangle of x 10 to 14 and y 20 to 22 has 15 cells, so each count must be 15 or 0. The
    // 64-bit product cannot overflow on large sides.
    const int64_t area = int64_t(r[1] - r[0] + 1) * (r[3] - r[2] + 1);
    if ((footprint.vertexCount != 0 && footprint.vertexCount != area) ||
        (footprint.treeCount != 0 && footprint.treeCount != area))
        return false;
    // -1 stands for no farm, and 11 is the last of the twelve patterns.
    if (footprint.farmPattern < -1 || footprint.farmPattern > 11)
        return false;
    for (int32_t n = 0; n < footprint.subCellCount; ++n) {
        const int32_t code = footprint.subCells[n];
        // Only the upper limits need a test, since the masks in CodeX and CodeY never give a
        // negative number.
        if (CodeX(code) >= map->GetSubCellsX() || CodeY(code) >= map->GetSubCellsY())
            return false;
    }
    return std::isfinite(footprint.x) && std::isfinite(footprint.y) && std::isfinite(footprint.angle);
}

// Takes the next saved record only if it belongs to this building, so buildings must be restored
// in the order of their records.
BuildingFootprint* BuildingTypeDB::RestoreFootprint(int32_t typeId, int32_t buildingId)
{
    const BuildingType* type = GetType(typeId);
    if (!type || mNextPending >= mPendingCount || mPending[mNextPending].buildingId != buildingId || !MapIsLive())
        return nullptr;
    const BuildingFootprint* pending = PopPendingFootprint();
    auto* footprint = CreateObject<BuildingFootprint>();
    if (!footprint)
        return nullptr;
    // CopyFrom releases its arrays itself when it fails, which leaves only the object to destroy.
    if (!footprint->CopyFrom(*pending)) {
        DestroyObject(footprint);
        return nullptr;
    }
    footprint->typeId = typeId;
    // The crop row is not saved, so it is looked up again by name. If the crop is no longer known
    // it is -1, and PlantFarmFields then does nothing.
    footprint->cropRow = footprint->farmPattern >= 0 ? FindCropRow(type->cropName) : -1;
    // Restored footprints draw from the same running number as new ones.
    footprint->serial = mNextSerial++;
    mFootprints.push_back(footprint);

    WorldMap* map = gptGameMap;
    if (!IsTerrainChangeBlocked()) {
        std::vector<int32_t> codes(footprint->subCells, footprint->subCells + footprint->subCellCount);
        for (int32_t code : codes) {
            if (IsKind4(code)) {
                map->SetSubCellBlocked(CodeX(code), CodeY(code), 1, WorldMap::kLayerB, 0);
            } else {
                map->SetSubCellBlocked(CodeX(code), CodeY(code), 1, WorldMap::kLayerA, 0);
                map->SetCellOccupancyBits(float(CodeX(code) >> 2), float(CodeY(code) >> 2), 1, 1);
            }
        }
        ClearTreesUnder(codes);
        if (footprint->farmPattern >= 0) {
            // New farms get the owner table while their pattern is chosen. A restored one skips
            // that choice, and without the table its fields would have no owner.
            EnsureFarmOwners();
            PlantFarmFields(*footprint);
        }
        MarkFootprintVertices(*footprint);
    }
    std::vector<uint32_t> shared;
    // Each footprint goes to the front of its lists, so the order of restoring becomes the order
    // of age. The shared cells are not used, as nothing is levelled here.
    InsertInCellHash(footprint, shared);
    return footprint;
}

// ---- Removing.

void BuildingTypeDB::ClearKind4SubCell(int32_t code, const BuildingFootprint& leaving)
{
    WorldMap* map = gptGameMap;
    const int32_t x = CodeX(code), y = CodeY(code);
    // The mark is cleared first and then set again for whoever still needs it, because the layer
    // does not tell how many share a sub-cell.
    map->SetSubCellBlocked(x, y, 0, WorldMap::kLayerB, 0);
    // Other yards on the sub-cell and the track keep their marks.
    const auto found = mCellHash.find(CellKey(x >> 2, y >> 2));
    if (found != mCellHash.end())
        for (const BuildingFootprint* other : found->second) {
            // The leaving footprint is still in the list, since RemoveFootprint calls this before
            // RemoveFromCellHash.
            if (other == &leaving || !other->subCells)
                continue;
            for (int32_t n = 0; n < other->subCellCount; ++n)
                if (other->subCells[n] == code)
                    map->SetSubCellBlocked(x, y, 1, WorldMap::kLayerB, 0);
        }
    if (gpdTrackDB)
        gpdTrackDB->RemarkCells(x, y);
}

// Takes the footprint out of its cells and settles who keeps the old land. On a cell it has alone,
// its kept heights and trees stay for RemoveFootprint to put back. On a shared cell they pass to
// the next newer footprint, if there is one, and are then wiped here.
void BuildingTypeDB::RemoveFromCellHash(BuildingFootprint* footprint)
{
    for (int32_t y = footprint->cellRect[2]; y <= footprint->cellRect[3]; ++y)
        for (int32_t x = footprint->cellRect[0]; x <= footprint->cellRect[1]; ++x) {
            const auto found = mCellHash.find(CellKey(x, y));
            if (found == mCellHash.end())
                continue;
            std::vector<BuildingFootprint*>& list = found->second;
            const auto at = std::find(list.begin(), list.end(), footprint);
            if (at == list.end())
                continue;
            // Asked before the owner is cleared, as the answer decides below what happens to the
            // kept trees.
            const bool ownsField = GetFarmOwner(x, y) == footprint;
            if (list.size() == 1) {
                mCellHash.erase(found);
                if (ownsField)
                    SetFarmOwner(x, y, nullptr);
                if (gptGameMap)
                    gptGameMap->SetCoarseMaskByte(x, y, 0);
                // Erasing the entry has destroyed the list, so nothing below may touch it or the
                // iterator.
                continue;
            }
            const int32_t index = footprint->CellIndex(x, y);
            if (at != list.begin()) {
                // The next newer footprint keeps the land as this one found it.
                BuildingFootprint* newer = *(at - 1);
                const int32_t target = newer->CellIndex(x, y);
                if (index >= 0 && target >= 0) {
                    if (index < footprint->vertexCount && target < newer->vertexCount)
                        newer->vertexHeights[target] = footprint->vertexHeights[index];
                    // Trees kept under the farm's own field are not handed on: they stay in this
                    // footprint, and removal plants them in place of the crop.
                    if (!ownsField && index < footprint->treeCount && target < newer->treeCount) {
                        newer->trees[target * 2] = footprint->trees[index * 2];
                        newer->trees[target * 2 + 1] = footprint->trees[index * 2 + 1];
                    }
                }
            }
            // Wiping the entry stops RemoveFootprint from changing the height under a building
            // that still stands.
            if (index >= 0 && index < footprint->vertexCount)
                footprint->vertexHeights[index] = kUntouched;
            if (ownsField)
                SetFarmOwner(x, y, nullptr);
            else if (index >= 0 && index < footprint->treeCount)
                footprint->trees[index * 2] = footprint->trees[index * 2 + 1] = kNoTrees;
            list.erase(at);
        }
    // Fields the rectangle does not hold (a damaged footprint's) are let go as well.
    ReleaseFarmFields(*footprint);
}

void BuildingTypeDB::RemoveFootprint(BuildingFootprint* footprint)
{
    // The search compares pointers without following them, so a null or a footprint already
    // removed ends here.
    const auto held = std::find(mFootprints.begin(), mFootprints.end(), footprint);
    if (!footprint || held == mFootprints.end())
        return;
    WorldMap* map = gptGameMap;
    // Without a live map, or with terrain changes blocked, the ground is left alone, but the
    // record still leaves the hash and is freed.
    const bool live = MapIsLive() && !IsTerrainChangeBlocked();
    if (live) {
        RestoreGroundPatch(*footprint);
        for (int32_t n = 0; footprint->subCells && n < footprint->subCellCount; ++n) {
            const int32_t code = footprint->subCells[n];
            if (IsKind4(code))
                ClearKind4SubCell(code, *footprint);
            else
                map->SetSubCellBlocked(CodeX(code), CodeY(code), 0, WorldMap::kLayerA, 0);
        }
    }
    // Must come after the kind-4 marks are settled, which needs the lists, and before the loop
    // below, which reads from the hash whether a cell is still in use.
    RemoveFromCellHash(footprint);
    if (live) {
        const int32_t* r = footprint->cellRect;
        for (int32_t y = std::max(r[2], 0); y <= std::min(r[3], map->GetCellsY()); ++y)
            for (int32_t x = std::max(r[0], 0); x <= std::min(r[1], map->GetCellsX()); ++x) {
                if (!mCellHash.count(CellKey(x, y)))
                    map->SetBuildingVertex(x, y, false);
                bool parts = false;
                // Runs over the cell's 4 by 4 sub-cells: s = 6 is column 2 of row 1. The occupancy
                // bits go only when layer A is free in all 16.
                for (int32_t s = 0; s < 16 && !parts; ++s)
                    parts = map->IsSubCellBlocked(4 * x + (s & 3), 4 * y + (s >> 2), WorldMap::kLayerA);
                if (!parts)
                    map->SetCellOccupancyBits(float(x), float(y), 1, 0);
                const int32_t index = footprint->CellIndex(x, y);
                if (index < 0)
                    continue;
                if (restoreTerrain && index < footprint->vertexCount && footprint->vertexHeights[index] != kUntouched)
                    map->SetVertexHeight(x, y, footprint->vertexHeights[index], 0);
                // A farm's old trees come back even if terrain is not restored, since its crop has
                // to go either way.
                const bool trees = restoreTerrain || footprint->farmPattern >= 0;
                if (trees && index < footprint->treeCount && footprint->trees[index * 2] != kNoTrees) {
                    // The low four bits hold the state and the next three the count: 0x35 means 3
                    // trees in state 5.
                    const uint8_t countAndState = footprint->trees[index * 2];
                    map->RemoveTrees(x, y, map->GetTreeCount(x, y));
                    map->AddTrees(x, y, footprint->trees[index * 2 + 1], countAndState >> 4 & 0x07);
                    map->SetTreeState(x, y, countAndState & 0x0F);
                }
                map->RefreshTreeQuadrants(x, y);
            }
        map->UpdateTerrainRect(r[0] - 1, r[2] - 1, r[1] + 2, r[3] + 2);
        if (map->GetOverlayModeShown())
            map->DrawOverlay();
    }
    ReleaseFootprintRecord(footprint);
}

// The cell hash and the farm table must no longer point to the footprint, because its memory goes
// here.
void BuildingTypeDB::ReleaseFootprintRecord(BuildingFootprint* footprint)
{
    mFootprints.erase(std::remove(mFootprints.begin(), mFootprints.end(), footprint), mFootprints.end());
    footprint->Release();
    DestroyObject(footprint);
}

// Frees the layer A marks alone; the hash, heights, trees and kind-4 sub-cells stay.
// PutBackFootprint is the counterpart that sets the same marks again.
void BuildingTypeDB::LiftFootprint(const BuildingFootprint& footprint)
{
    for (int32_t n = 0; gptGameMap && footprint.subCells && n < footprint.subCellCount; ++n)
        if (!IsKind4(footprint.subCells[n]))
            gptGameMap->SetSubCellBlocked(CodeX(footprint.subCells[n]), CodeY(footprint.subCells[n]), 0,
                                          WorldMap::kLayerA, 0);
}

void BuildingTypeDB::PutBackFootprint(const BuildingFootprint& footprint)
{
    for (int32_t n = 0; gptGameMap && footprint.subCells && n < footprint.subCellCount; ++n)
        if (!IsKind4(footprint.subCells[n]))
            gptGameMap->SetSubCellBlocked(CodeX(footprint.subCells[n]), CodeY(footprint.subCells[n]), 1,
                                          WorldMap::kLayerA, 0);
}

// The list runs from newest to oldest. The pointer leads into the hash itself, so it should not be
// kept while footprints are added or removed.
const std::vector<BuildingFootprint*>* BuildingTypeDB::GetCellFootprints(int32_t cellX, int32_t cellY) const
{
    const auto found = mCellHash.find(CellKey(cellX, cellY));
    return found == mCellHash.end() ? nullptr : &found->second;
}
