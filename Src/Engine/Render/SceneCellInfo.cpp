// The cell information grid: the ground's overlay grid points in the view handed to the ground
// with their screen positions, for the labels it draws there.
#include "Engine/Render/Scene.h"

#include "Engine/Core/MathHelpers.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include <algorithm>

namespace {

constexpr int32_t kUnlimitedRadius = 1000;

// The first grid line at or after `from` of a grid starting at `origin` with `step`.
int32_t FirstGridLine(int32_t origin, int32_t step, int32_t from)
{
    if (from <= origin)
        return origin;
    return origin + (from - origin + step - 1) / step * step;
}

} // namespace

void Scene::DrawCellInfo(Ground* ground)
{
    if (!ground || !ground->IsOverlayGridOn())
        return;
    const int32_t* grid = ground->GetOverlayGrid();
    const int32_t originX = grid[0], originY = grid[1];
    const int32_t stepX = std::max(grid[4], 1), stepY = std::max(grid[5], 1);
    const int32_t radius = grid[6];
    int32_t minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    GetViewCellRange(minX, minZ, maxX, maxZ, ground, 0);
    const int32_t endX = std::min(grid[2], maxX), endZ = std::min(grid[3], maxZ);

    int32_t eyeCellX = cameraCellX, eyeCellZ = cameraCellZ;
    if (const OrbitCamera* camera = gptWorld ? gptWorld->GetCurrentCamera() : nullptr) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        camera->GetEye(x, y, z);
        eyeCellX = int32_t(x * Ground::kInverseCellSize);
        eyeCellZ = int32_t(z * Ground::kInverseCellSize);
    }
    for (int32_t cz = FirstGridLine(originY, stepY, minZ); cz < endZ; cz += stepY) {
        for (int32_t cx = FirstGridLine(originX, stepX, minX); cx < endX; cx += stepX) {
            if (radius < kUnlimitedRadius && GetGridDistance(cx, cz, eyeCellX, eyeCellZ) > radius)
                continue;
            const float wx = float(cx) * Ground::kCellSize, wz = float(cz) * Ground::kCellSize;
            float sx = 0.0f, sy = 0.0f, depth = 0.0f;
            if (WorldToScreen(wx, ground->GetHeightAt(wx, wz), wz, sx, sy, &depth))
                ground->GetOverlayText(sx, sy, depth, cx, cz);
        }
    }
    if (gptWorld)
        gptWorld->MarkDrawLayer();
}
