// Farms: the twelve field patterns laid around a farm building, the choice of the one that fits,
// the crop planted on the fields and the table of the cells each farm owns as field.
#include "Economy/BuildingTypeDB.h"

#include "Economy/CityDB.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "World/TreeTypes.h"
#include "World/WorldMap.h"

#include <algorithm>

namespace {

// Chooses an 8 by 8 mask of field cells for the farm being placed, plants its crop as trees and
// keeps a table that maps each cell to the footprint whose field it is. The choice works on the
// draft mCurrent and leaves the pattern and crop row there; planting reads both from the finished
// footprint and enters it as owner. Later fit tests read that table, so fields of two farms do not
// overlap. The table must have its size before planting, because entries outside it are dropped
// without a sign.
constexpr int32_t kPatterns = 12;
constexpr int32_t kPatternSide = 8;

// Rows from the first on; '#' marks a field cell. The first cell lies at (min x - 3, min y - 3) of
// the building's rectangle.
constexpr const char* kFarmPatterns[kPatterns][kPatternSide] = {
    {"########", "########", "######..", "####....", "###.....", "###.....", "####....", "#####..."},
    {"########", "########", "########", "....####", "....####", "....####", "....####", "....####"},
    {".....###", "....####", "....####", "...#####", ".#######", "########", "########", "########"},
    {"####....", "###.....", "###.....", "#####...", "######..", "#######.", "#######.", "#######."},
    {"........", "........", "###..###", "###..###", "########", "########", "########", "########"},
    {"........", "........", "........", "##....##", "########", "########", "########", "########"},
    {"########", "########", "########", "########", "##....##", "........", "........", "........"},
    {"########", "########", "########", "###..###", "###..###", "###..###", "........", "........"},
    {".#####..", "#######.", "########", "....####", "##...###", "##...###", ".######.", "..####.."},
    {"..####..", ".######.", "######..", "####....", "###.....", "###.....", ".###....", "..###..."},
    {"........", ".####...", ".####...", ".##.....", ".##.....", ".##.....", ".##.....", ".##....."},
    {"........", ".#####..", ".######.", ".##..##.", ".##..##.", ".....##.", "........", "........"},
};

constexpr int32_t kFullCellTrees = 999;
constexpr int32_t kPaddyTrees = 4;

} // namespace

bool BuildingTypeDB::IsFarmPatternField(int32_t pattern, int32_t col, int32_t row)
{
    if (pattern < 0 || pattern >= kPatterns || col < 0 || col >= kPatternSide || row < 0 || row >= kPatternSide)
        return false;
    // The row picks the string and the column the character in it: in pattern 1, column 4 of row 3
    // is a field, but column 3 of row 4 is not.
    return kFarmPatterns[pattern][row][col] == '#';
}

// Compares the name with the family of each kind's first entry, ignoring case. The first match
// wins, and a null, empty or unknown name gives -1.
int32_t BuildingTypeDB::FindCropRow(const char* cropName)
{
    if (!cropName || !cropName[0])
        return -1;
    const trees::TreeKind* kinds = trees::Kinds();
    for (int32_t row = 0; row < trees::kKinds; ++row) {
        const char* plant = kinds[row].entries[0].family;
        if (plant && plant[0] && CompareTextIgnoringCase(plant, cropName) == 0)
            return row;
    }
    return -1;
}

// Null means either a cell without an owner or one outside the table, so callers may ask about
// cells off the map.
BuildingFootprint* BuildingTypeDB::GetFarmOwner(int32_t cellX, int32_t cellY) const
{
    if (cellX < 0 || cellY < 0 || cellX >= mFarmOwnersX || cellY >= mFarmOwnersY)
        return nullptr;
    return mFarmOwners[size_t(cellY) * size_t(mFarmOwnersX) + size_t(cellX)];
}

void BuildingTypeDB::SetFarmOwner(int32_t cellX, int32_t cellY, BuildingFootprint* footprint)
{
    if (cellX >= 0 && cellY >= 0 && cellX < mFarmOwnersX && cellY < mFarmOwnersY)
        mFarmOwners[size_t(cellY) * size_t(mFarmOwnersX) + size_t(cellX)] = footprint;
}

void BuildingTypeDB::ReleaseFarmFields(const BuildingFootprint& footprint)
{
    // The fields were planted in the pattern's square from the rectangle's low corner.
    if (footprint.farmPattern < 0)
        return;
    for (int32_t row = 0; row < kPatternSide; ++row)
        for (int32_t col = 0; col < kPatternSide; ++col) {
            // The mask need not be read again: comparing the owner is enough, and it spares the
            // cells held by another farm.
            const int32_t x = footprint.cellRect[0] + col, y = footprint.cellRect[2] + row;
            if (GetFarmOwner(x, y) == &footprint)
                SetFarmOwner(x, y, nullptr);
        }
}

void BuildingTypeDB::EnsureFarmOwners()
{
    // A filled table keeps its size, so the call can be repeated without losing owners. The clamp
    // to 0 below stops a negative size from turning into a huge unsigned one.
    if (!mFarmOwners.empty() || !gptGameMap)
        return;
    mFarmOwnersX = gptGameMap->GetCellsX();
    mFarmOwnersY = gptGameMap->GetCellsY();
    mFarmOwners.assign(size_t(std::max(mFarmOwnersX, 0)) * size_t(std::max(mFarmOwnersY, 0)), nullptr);
}

// Tests the pattern around the draft's rectangle. The whole square must lie on the map and within
// the height span, while only its '#' cells must be unblocked, away from water and without an
// owner.
bool BuildingTypeDB::FarmPatternFits(int32_t pattern) const
{
    const WorldMap* map = gptGameMap;
    if (!map || pattern < 0 || pattern >= kPatterns || mCurrent.IsEmpty())
        return false;
    const int32_t x0 = mCurrent.rect[0] - 3, y0 = mCurrent.rect[2] - 3;
    float lowest = 0.0f, highest = 0.0f;
    bool first = true;
    for (int32_t row = 0; row < kPatternSide; ++row)
        for (int32_t col = 0; col < kPatternSide; ++col) {
            const int32_t x = x0 + col, y = y0 + row;
            // The last column and row are refused too: on a map 100 cells wide, x may run from 0
            // to 98.
            if (x < 0 || y < 0 || x > map->GetCellsX() - 2 || y > map->GetCellsY() - 2)
                return false;
            if (IsFarmPatternField(pattern, col, row)) {
                if (map->IsSubCellBlocked(4 * x, 4 * y, WorldMap::kLayersAandB) || map->IsWaterNear(x, y) ||
                    GetFarmOwner(x, y))
                    return false;
            }
            const float h = map->GetVertexHeight(x, y);
            lowest = first ? h : std::min(lowest, h);
            highest = first ? h : std::max(highest, h);
            first = false;
        }
    // The allowed difference in height is much tighter while the city's placementCounter is above
    // 0.
    const float span = gpdCityDB && gpdCityDB->placementCounter > 0 ? 150.0f : 750.0f;
    return highest - lowest <= span;
}

// Writes to the draft only on success. False means that the crop is unknown or, without a preset,
// that no pattern fits.
bool BuildingTypeDB::ChooseFarmPattern(const BuildingType& type)
{
    const int32_t row = FindCropRow(type.cropName);
    if (row < 0)
        return false;
    EnsureFarmOwners();
    auto firstFitting = [this]() {
        for (int32_t n = 0; n < kPatterns; ++n)
            if (FarmPatternFits(n))
                return n;
        return -1;
    };
    int32_t chosen = -1;
    const int32_t preset = nextFarmPattern;
    // A preset serves one call, as it is reset at once. If it does not fit, the lowest-numbered
    // fitting pattern replaces it, and if none fits the preset is used all the same, so this
    // branch cannot fail.
    if (preset >= 0 && preset < kPatterns) {
        nextFarmPattern = -1;
        chosen = FarmPatternFits(preset) ? preset : firstFitting();
        if (chosen < 0)
            chosen = preset;
    } else {
        nextFarmPattern = -1;
        const int32_t n = GetSyncRandom(0, kPatterns - 1);
        // A drawn pattern that does not fit is not drawn again; the search goes from 0 upward.
        chosen = FarmPatternFits(n) ? n : firstFitting();
        if (chosen < 0)
            return false;
    }
    mCurrent.farmPattern = chosen;
    mCurrent.cropRow = row;
    return true;
}

void BuildingTypeDB::PlantFarmFields(BuildingFootprint& footprint)
{
    WorldMap* map = gptGameMap;
    if (!map || footprint.farmPattern < 0 || footprint.cropRow < 0 || footprint.cropRow >= trees::kKinds)
        return;
    // The square starts at the rectangle's low corner, without the shift by 3 made in
    // FarmPatternFits. Both name the same cells only if the rectangle was widened by 3 on its low
    // sides in between.
    const int32_t x0 = footprint.cellRect[0], y0 = footprint.cellRect[2];
    // Each crop row spans kStages tree types, and this is the last of them: if kStages were 5, row
    // 2 would give 2 * 5 + 4 = 14.
    const uint8_t plant = uint8_t(footprint.cropRow * trees::kStages + trees::kStages - 1);
    const int32_t count = trees::Kinds()[footprint.cropRow].category == trees::kPaddy ? kPaddyTrees : kFullCellTrees;
    for (int32_t row = 0; row < kPatternSide; ++row)
        for (int32_t col = 0; col < kPatternSide; ++col) {
            const int32_t x = x0 + col, y = y0 + row;
            // Blocked cells are passed over, so the building's own sub-cells must be marked before
            // planting or crops would grow under it.
            if (!IsFarmPatternField(footprint.farmPattern, col, row) || x < 0 || y < 0 || x >= map->GetCellsX() ||
                y >= map->GetCellsY() || map->IsSubCellBlocked(4 * x, 4 * y, WorldMap::kLayersAandB))
                continue;
            map->RemoveTrees(x, y, map->GetTreeCount(x, y));
            map->AddTrees(x, y, plant, count);
            // The table keeps the bare pointer, so the footprint's fields must be released before
            // it is destroyed.
            SetFarmOwner(x, y, &footprint);
        }
    map->RefreshTreeHeights(x0, y0, x0 + kPatternSide, y0 + kPatternSide);
}
