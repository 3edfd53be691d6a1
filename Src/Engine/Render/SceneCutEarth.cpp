// The cut-earth walls: along each map edge near the camera, one quad from the terrain down to
// -1,024 between every two neighbouring vertices of the mesh there, in neutral grey.
#include "Engine/Render/Scene.h"

#include "Engine/Render/PatchLod.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Ground.h"

#include <algorithm>

namespace {

constexpr float kWallBottom = -1024.0f;
constexpr uint32_t kWallColour = 0xFF7F7F7Fu;

// Takes the height from the level one finer than the vertex's own mesh level, with levels 0 and 1
// both reading level 0. Returns 0 where the ground has no heights for that level.
float VertexHeight(Ground* ground, const PatchLod& lod, int32_t x, int32_t z)
{
    const int32_t level = std::max(0, lod.GetVertexLevel(x, z) - 1);
    const float* heights = ground->GetLevelHeights(level);
    if (!heights)
        return 0.0f;
    // Each level halves the grid and keeps one extra vertex per row: with a ground 64 cells wide,
    // level 2 has rows of 17, so vertex (16, 8) is at 4 + 2 * 17 = 38.
    return heights[(x >> level) + (z >> level) * ((ground->GetSizeX() >> level) + 1)];
}

// The low four bits shift the wall's top texture edge: 0, or no vertex info, gives 0.05 and 15
// gives 0.
float TopV(Ground* ground, int32_t x, int32_t z)
{
    const GroundVertexInfo* info = ground->GetVertexInfo(x, z);
    const int32_t m = info ? info->bytes[2] & 0x0F : 0;
    return (1.0f - float(m) / 15.0f) * 0.05f;
}

} // namespace

// Fills the wall buffer that DrawCutEarth draws on each frame. RenderFrame calls this only after a
// view or terrain change, so the vertices must stay valid between builds. An early return leaves
// the count at 0 and nothing is drawn.
void Scene::BuildCutEarth(Ground* ground)
{
    wallVertexCount = 0;
    if (!ground || !patchLod || !wallVertices)
        return;
    const int32_t width = ground->GetChunkColumns() * 16;
    const int32_t depth = ground->GetChunkRows() * 16;
    // Edges in order: z = 0, x = 0, z = depth, x = width; each walked along its other axis.
    const bool near[4] = {cameraCellZ < 4, cameraCellX < 4, cameraCellZ > depth - 4, cameraCellX > width - 4};
    for (int32_t edge = 0; edge < 4; ++edge) {
        // An edge that is skipped keeps an empty range.
        wallEdgeFirst[edge] = wallEdgeEnd[edge] = wallVertexCount;
        if (!near[edge])
            continue;
        const bool alongX = edge == 0 || edge == 2;
        const int32_t fixed = edge == 0 || edge == 1 ? 0 : (alongX ? depth : width);
        const int32_t length = alongX ? width : depth;
        // -1 means no mesh vertex was met yet. Level 0 vertices are passed over without changing
        // this, so mesh vertices at 0, 4 and 8 give the quads 0-4 and 4-8.
        int32_t previous = -1;
        for (int32_t i = 0; i <= length; ++i) {
            const int32_t x = alongX ? i : fixed, z = alongX ? fixed : i;
            if (patchLod->GetVertexLevel(x, z) == 0)
                continue;
            if (previous >= 0) {
                // Checked before writing: a wall that would not fit is left out.
                if (wallVertexCount + 6 > kMaxWallVertices)
                    break;
                const int32_t px = alongX ? previous : fixed, pz = alongX ? fixed : previous;
                const float ax = float(px) * Ground::kCellSize, az = float(pz) * Ground::kCellSize;
                const float bx = float(x) * Ground::kCellSize, bz = float(z) * Ground::kCellSize;
                const float ah = VertexHeight(ground, *patchLod, px, pz), bh = VertexHeight(ground, *patchLod, x, z);
                // Texture u follows the position along the edge, so neighbouring quads meet
                // without a seam.
                const float au = float(previous) / 19.0f, bu = float(i) / 19.0f;
                const float av = TopV(ground, px, pz), bv = TopV(ground, x, z);
                const WallVertex quad[6] = {
                    {ax, ah, az, kWallColour, au, av},          {bx, bh, bz, kWallColour, bu, bv},
                    {bx, kWallBottom, bz, kWallColour, bu, 0.99f}, {ax, ah, az, kWallColour, au, av},
                    {bx, kWallBottom, bz, kWallColour, bu, 0.99f}, {ax, kWallBottom, az, kWallColour, au, 0.99f},
                };
                std::copy(quad, quad + 6, wallVertices + wallVertexCount);
                wallVertexCount += 6;
            }
            previous = i;
        }
        wallEdgeEnd[edge] = wallVertexCount;
    }
}

void Scene::DrawCutEarth()
{
    if (!renderer || wallVertexCount <= 0)
        return;
    renderer->BindColouredStream();
    renderer->ResetWorld();
    renderer->LightingOff();
    renderer->FogOff();
    // Opposite edges are walked in the same direction, so their quads wind the same way while
    // facing opposite sides; culling would drop some of them.
    renderer->CullNone();
    renderer->AlphaTestOn(63);
    renderer->SetTexture(0, cutEarthTexture);
    renderer->SetColorStage(0, kGfxArgTexture, renderer->GetTextureColourOp(), kGfxArgDiffuse, 1);
    renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    // 60000 is a multiple of 3, so no triangle is split between batches.
    for (int32_t first = 0; first < wallVertexCount; first += 60000) {
        const int32_t count = std::min(60000, wallVertexCount - first);
        void* out = ReserveVertices(count);
        if (!out)
            break;
        std::copy(wallVertices + first, wallVertices + first + count, static_cast<WallVertex*>(out));
        colouredWrite += count;
        FlushVertices(1);
    }
    // Reached even when a reservation fails, so the objects drawn next don't inherit the wall's
    // states.
    renderer->AlphaTestOff();
    renderer->LightingAndSun();
    renderer->FogOn();
    renderer->CullCounterClockwise();
}
