// The terrain's view: the patch object of the map, the ground under the screen corners, the
// chunks in view with their level of detail, and their refinement down to single cells.
#include "Engine/Render/Scene.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/PatchLod.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneTables.h"
#include "Engine/Scene/Ground.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kChunkCells = 16;
// A chunk's side in world units. It must stay kChunkCells times the cell size, since the view test
// uses both measures for the same chunk.
constexpr float kChunkUnits = 1472.0f;

// The error value of patch (column, row) of a level, 0 outside its array.
int32_t PatchError(Ground* ground, int32_t level, int32_t column, int32_t row)
{
    const uint16_t* errors = ground->GetLodHeights(level);
    const int32_t columns = (ground->GetSizeX() >> level) + 1;
    const int32_t rows = (ground->GetSizeY() >> level) + 1;
    if (!errors || column < 0 || row < 0 || column >= columns || row >= rows)
        return 0;
    return errors[column + row * columns];
}

// Takes cell coordinates, not the level's own: cell 40 at level 4 reads entry 2. Cells off the map
// take the nearest edge.
float LevelHeight(const Ground* ground, int32_t level, int32_t x, int32_t z)
{
    const float* heights = ground->GetLevelHeights(level);
    if (!heights)
        return 0.0f;
    const int32_t columns = (ground->GetSizeX() >> level) + 1;
    const int32_t rows = (ground->GetSizeY() >> level) + 1;
    const int32_t c = std::clamp(x >> level, 0, columns - 1);
    const int32_t r = std::clamp(z >> level, 0, rows - 1);
    return heights[c + r * columns];
}

} // namespace

// Does its work only when the patch object is missing or the ground has changed. The serial tells
// apart two maps of the same size. The visible list is emptied and the redraw flags are set
// because they still describe the earlier ground.
void Scene::PrepareGround(Ground* ground)
{
    if (!ground)
        return;
    const int32_t sizeX = ground->GetSizeX();
    const int32_t sizeY = ground->GetSizeY();
    if (patchLod && sizeX == preparedSizeX && sizeY == preparedSizeY && ground->GetInstanceSerial() == preparedSerial)
        return;
    // The seams between the colour-map tiles: each tile ends on its neighbours' first pixels, so
    // that the tiles meet without a visible edge.
    ground->StitchColorMapTiles();
    if (patchLod)
        frameStamp = 0;
    DestroyObject(patchLod);
    // Sized by the longer side, plus one for the closing row of points.
    patchLod = CreateObject<PatchLod>(std::max(sizeX, sizeY) + 1);
    preparedSizeX = sizeX;
    preparedSizeY = sizeY;
    preparedSerial = ground->GetInstanceSerial();
    visiblePatchCount = 0;
    fullRedraw = 1;
    terrainDirty = 1;
    reflectionDrawn = 0;
}

// Sets how distance becomes a detail value, weight * distance + offset, and so must run before
// patches are collected. With h = 0.5 the weight is 0.75 and the offset 46: a patch 100 cells away
// counts as 121. At the height limit the weight is 0 and every patch counts as 185.
void Scene::SetLodWeights(float eyeY)
{
    const float h = std::min(1.0f, std::max(0.0f, eyeY) / lodHeightLimit);
    lodNearWeight = 1.0f - h * h;
    lodOffset = int32_t(185.0f * h * h);
}

void Scene::UpdateViewCorners()
{
    if (!renderer)
        return;
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int32_t i = 0; i < 4; ++i) {
        float fx, fy, fz;
        renderer->UnprojectScreenPoint(corners[i][0], corners[i][1], fx, fy, fz);
        float f = eye[1] - fy;
        cornerExcess[i] = 0.0f;
        // A corner ray that is level or points upward never meets the ground ahead. Its drop is
        // set to 0.1, which puts the corner far off but finite, and cornerExcess keeps a measure
        // of what was cut: f = -2 gives 0.199.
        if (!(f >= 0.1f)) {
            cornerExcess[i] = (std::fabs(f) - 0.01f) * 0.1f;
            f = 0.1f;
        }
        // Follows the ray from the eye through the unprojected point down to height zero. With the
        // eye at 100 and a drop of 2, t is -50, so the corner lies 50 times the point's offset
        // from the eye.
        const float t = -eye[1] / f;
        cornerX[i] = eye[0] + (eye[0] - fx) * t;
        cornerZ[i] = eye[2] + (eye[2] - fz) * t;
    }
}

void Scene::GetViewCellRange(int32_t& minX, int32_t& minZ, int32_t& maxX, int32_t& maxZ, const Ground* ground,
                             int32_t shift) const
{
    // Starting from the camera's cell keeps it in the range even when all four corners lie ahead
    // of it.
    float lowX = float(cameraCellX), highX = lowX, lowZ = float(cameraCellZ), highZ = lowZ;
    for (int32_t i = 0; i < 4; ++i) {
        lowX = std::min(lowX, cornerX[i] * Ground::kInverseCellSize);
        highX = std::max(highX, cornerX[i] * Ground::kInverseCellSize);
        lowZ = std::min(lowZ, cornerZ[i] * Ground::kInverseCellSize);
        highZ = std::max(highZ, cornerZ[i] * Ground::kInverseCellSize);
    }
    const int32_t sizeX = ground ? ground->GetSizeX() >> shift : 0;
    const int32_t sizeZ = ground ? ground->GetSizeY() >> shift : 0;
    // Held to the map before the shift, so that a corner far off toward the horizon gives a
    // whole number.
    auto cell = [](float v, int32_t limit) { return int32_t(std::clamp(v, -1.0f, float(limit) + 1.0f)); };
    // The range is widened by one on each side and its end is exclusive. With shift 4, cells 40 to
    // 100 are chunks 2 to 6 and give 1 to 8, so chunks 1 to 7 are walked. Without a ground the
    // range is empty.
    minX = (cell(lowX, sizeX << shift) >> shift) - 1;
    minZ = (cell(lowZ, sizeZ << shift) >> shift) - 1;
    maxX = (cell(highX, sizeX << shift) >> shift) + 2;
    maxZ = (cell(highZ, sizeZ << shift) >> shift) + 2;
    minX = std::clamp(minX, 0, sizeX);
    minZ = std::clamp(minZ, 0, sizeZ);
    maxX = std::clamp(maxX, minX, sizeX);
    maxZ = std::clamp(maxZ, minZ, sizeZ);
}

// Adds to the visible list without emptying it, so the count must be reset beforehand. Needs the
// weights of SetLodWeights and an exclusive end as GetViewCellRange gives it.
void Scene::CollectVisiblePatches(Ground* ground, int32_t minX, int32_t minZ, int32_t maxX, int32_t maxZ)
{
    if (!ground || !patchLod || !renderer)
        return;
    const int32_t columns = ground->GetChunkColumns();
    const int32_t rows = ground->GetChunkRows();
    maxX = std::min(maxX, columns);
    maxZ = std::min(maxZ, rows);
    const int32_t quarterColumns = std::max(1, columns / 4);
    const int32_t quarterRows = std::max(1, rows / 4);
    for (int32_t t = minZ; t < maxZ; ++t) {
        for (int32_t i = minX; i < maxX; ++i) {
            const int32_t a = CellDistance(i * kChunkCells - cameraCellX, t * kChunkCells - cameraCellZ);
            const float x0 = float(i) * kChunkUnits;
            const float z0 = float(t) * kChunkUnits;
            // Chunks within 24 cells are taken untested, as the eye may stand in or beside them.
            // Up to 46 cells one of the four corners must be in view; farther out the centre alone
            // is tested, with a wider margin.
            bool visible = a <= 24;
            if (!visible && a < 47) {
                for (int32_t c = 0; c < 4 && !visible; ++c) {
                    const int32_t vx = i * kChunkCells + (c & 1) * kChunkCells;
                    const int32_t vz = t * kChunkCells + (c >> 1) * kChunkCells;
                    visible = renderer->IsPointInView(float(vx) * Ground::kCellSize, LevelHeight(ground, 0, vx, vz),
                                                      float(vz) * Ground::kCellSize, 1.75f, 1.0f, nullptr) != 0;
                }
            } else if (!visible) {
                const float h = LevelHeight(ground, 4, i * kChunkCells, t * kChunkCells);
                visible = renderer->IsPointInView(x0 + 736.0f, h, z0 + 736.0f, 1.9f, 1.0f, nullptr) != 0;
            }
            // A full list drops further chunks instead of writing past its end.
            if (!visible || visiblePatchCount >= kMaxVisiblePatches)
                continue;
            const int32_t k = int32_t(float(a) * lodNearWeight) + lodOffset;
            // The map is split four by four into tiles 1 to 16. With 16 columns and rows, chunk
            // (5, 10) is in tile 1 + 1 + 4 * 2 = 10. The min keeps the remainder in the last tile
            // when the size does not divide by four.
            const int32_t tile = 1 + std::min(3, i / quarterColumns) + 4 * std::min(3, t / quarterRows);
            visiblePatches[visiblePatchCount++] = {i, t, tile, k};
            patchLod->MarkPatch(i * kChunkCells, t * kChunkCells, 4);
            const int32_t m = int32_t(float(LodThreshold(k)) * lodFactor);
            // An error above the scaled threshold splits the chunk into its four level 3 patches,
            // whose indices are twice the chunk's.
            if (m < PatchError(ground, 4, i, t))
                RefineTerrainPatch(3, ground, i * 2, t * 2, i * 2 + 2, t * 2 + 2);
        }
    }
}

// Marks each patch of the range, then descends into those whose error is too large for their
// distance, down from level 3 to 1 and from there to single cells. The patch object must exist;
// CollectVisiblePatches checks that before calling.
void Scene::RefineTerrainPatch(int32_t level, Ground* ground, int32_t column, int32_t row, int32_t endColumn,
                               int32_t endRow)
{
    const int32_t step = 1 << level;
    for (int32_t r = row; r < endRow; ++r) {
        for (int32_t c = column; c < endColumn; ++c) {
            const int32_t d = CellDistance(c * step - cameraCellX, r * step - cameraCellZ);
            const int32_t v = LodThreshold(int32_t(float(d) * lodNearWeight) + lodOffset);
            patchLod->MarkPatch(c * step, r * step, level);
            // Goes on only when the error reaches v * (1 + 1 / level), so finer levels ask for
            // more. With v = 30, level 3 splits from an error of 40 and level 1 from 60.
            if (level * (PatchError(ground, level, c, r) - v) < v)
                continue;
            if (level >= 2) {
                RefineTerrainPatch(level - 1, ground, c * 2, r * 2, c * 2 + 2, r * 2 + 2);
            } else {
                for (int32_t dz = 0; dz < 2; ++dz)
                    for (int32_t dx = 0; dx < 2; ++dx)
                        patchLod->MarkPatch(c * step + dx, r * step + dz, 0);
            }
        }
    }
}

// Orders by the weighted distance stored at collection, nearest first. From the height limit up
// all those distances are equal, and the chunks stay in the row order they were collected in.
void Scene::SortVisiblePatches()
{
    // Insertion sort: equal distances keep their order.
    for (int32_t i = 1; i < visiblePatchCount; ++i) {
        // Copied out because the shift overwrites its slot: with 5, 9, 7 the 9 moves up and the 7
        // lands between.
        const VisiblePatch p = visiblePatches[i];
        int32_t j = i - 1;
        while (j >= 0 && visiblePatches[j].distance > p.distance) {
            visiblePatches[j + 1] = visiblePatches[j];
            --j;
        }
        visiblePatches[j + 1] = p;
    }
}
