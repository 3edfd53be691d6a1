// The ground detail layers: over a window of 32 x 32 cells ahead of the camera, each of the four
// layers lays its texture over the terrain, faded by the distance from the camera cell and by the
// layer's detail map, less the higher the eye is above the ground.
#include "Engine/Render/Scene.h"

#include "Engine/Render/LightRecord.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneTables.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kWindowCells = 32;
constexpr int32_t kWindowVertices = kWindowCells + 1;
constexpr int32_t kLayers = 4;
constexpr int32_t kMaxAlpha = 164;
constexpr int32_t kLeastAlpha = 13;

} // namespace

void Scene::DrawGroundDetail(Ground* ground, const OrbitCamera* camera)
{
    groundDetailVertices = 0;
    if (!renderer || !ground || !camera || reflectionFrame || ground->GetSizeX() < 1 || ground->GetSizeY() < 1)
        return;
    const float base = 192.0f - eyeAboveGround * 0.1f;
    if (base < 0.0f)
        return;
    const float* heights = ground->GetLevelHeights(0);
    const float* cells = ground->GetCellCoordTable();
    if (!heights || !cells)
        return;

    // Only the layers that showed are drawn again for an unchanged camera.
    float target[3];
    camera->GetTarget(target[0], target[1], target[2]);
    const float now[6] = {target[0] - eye[0], target[2] - eye[2], target[1], eye[0], eye[1], eye[2]};
    const bool same = std::equal(now, now + 6, groundDetailCamera);
    if (!same) {
        std::fill(groundDetailShown, groundDetailShown + kLayers, uint8_t(0));
        std::copy(now, now + 6, groundDetailCamera);
    }

    // The window: the camera cell moved ahead toward the target, the less the steeper the view.
    const int32_t sizeX = ground->GetSizeX(), sizeZ = ground->GetSizeY();
    const int32_t stride = sizeX + 1;
    const float dx = -viewDirection[0], dz = -viewDirection[2];
    const float flat = std::sqrt(dx * dx + dz * dz);
    const float ahead = 14.0f * (1.0f - std::fabs(viewDirection[1]));
    const int32_t centreX = cameraCellX + (flat > 0.0f ? int32_t(dx / flat * ahead) : 0);
    const int32_t centreZ = cameraCellZ + (flat > 0.0f ? int32_t(dz / flat * ahead) : 0);
    const int32_t x0 = centreX - kWindowCells / 2, z0 = centreZ - kWindowCells / 2;
    // Inside the map's inner cells no vertex of the window needs a bounds check.
    const bool inside = x0 >= 1 && z0 >= 1 && x0 + kWindowCells <= sizeX - 1 && z0 + kWindowCells <= sizeZ - 1;

    LightRecord light{};
    renderer->GetCurrentLight(light);
    const uint32_t grey = uint32_t(std::clamp(light.ambient * 255.0f * 1.2f, 16.0f, 240.0f));
    const uint32_t rgb = grey << 16 | grey << 8 | grey;
    const float* scales = ground->GetRendererFloats();

    renderer->BindColouredStream();
    renderer->ResetWorld();
    renderer->LightingOff();
    renderer->CullNone();
    renderer->AlphaTestOff();
    renderer->BlendAlpha();
    renderer->AlphaBlendDefault();
    renderer->DepthWriteOff();
    renderer->SetColorStage(0, kGfxArgTexture, renderer->GetTextureColourOp(), kGfxArgDiffuse, 1);
    renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    renderer->SetColorStage(1, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 1);
    renderer->SetAlphaStage(1, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 1);

    uint8_t alpha[kWindowVertices * kWindowVertices];
    for (int32_t layer = 0; layer < kLayers; ++layer) {
        if (same && !groundDetailShown[layer])
            continue;
        const uint8_t* detail = ground->GetDetailMap(layer);
        // The layer's texture: the ground textures after the base one; a layer without one is
        // not drawn.
        Texture* texture = ground->GetTextureSlot(ground->GetBaseGroundType() + 1 + layer);
        if (!texture)
            continue;
        const float scale = (scales ? scales[layer] : 1.0f) * Ground::kInverseCellSize;
        bool any = false;
        for (int32_t j = 0; j < kWindowVertices; ++j) {
            for (int32_t i = 0; i < kWindowVertices; ++i) {
                const int32_t x = x0 + i, z = z0 + j;
                uint8_t& a = alpha[i + j * kWindowVertices];
                a = 0;
                // The map's border vertices (and what lies beyond them) stay clear.
                if (!inside && (x <= 0 || z <= 0 || x >= sizeX || z >= sizeZ))
                    continue;
                const int32_t fade =
                    int32_t(std::min(float(kMaxAlpha),
                                     base - float(CellDistance(7 * std::abs(x - cameraCellX), 7 * std::abs(z - cameraCellZ))))) -
                    (detail ? detail[x + z * stride] : 0);
                if (fade >= kLeastAlpha) {
                    a = uint8_t(fade);
                    any = true;
                }
            }
        }
        if (!any)
            continue;
        groundDetailShown[layer] = 1;
        renderer->SetTexture(0, texture);
        renderer->SetDepthBias(layer + 1);
        auto* out = static_cast<WallVertex*>(ReserveVertices(kWindowCells * kWindowCells * 6));
        if (!out)
            break;
        int32_t written = 0;
        const auto corner = [&](int32_t i, int32_t j) {
            const int32_t x = x0 + i, z = z0 + j;
            const float wx = cells[std::clamp(x, 0, sizeX)], wz = cells[std::clamp(z, 0, sizeZ)];
            const float h = heights[std::clamp(x, 0, sizeX) + std::clamp(z, 0, sizeZ) * stride];
            out[written++] = {wx, h, wz, uint32_t(alpha[i + j * kWindowVertices]) << 24 | rgb, wx * scale, wz * scale};
        };
        for (int32_t j = 0; j < kWindowCells; ++j) {
            for (int32_t i = 0; i < kWindowCells; ++i) {
                const int32_t k = i + j * kWindowVertices;
                if (!(alpha[k] | alpha[k + 1] | alpha[k + kWindowVertices] | alpha[k + kWindowVertices + 1]))
                    continue;
                corner(i, j);
                corner(i + 1, j);
                corner(i + 1, j + 1);
                corner(i, j);
                corner(i + 1, j + 1);
                corner(i, j + 1);
            }
        }
        colouredWrite += written;
        groundDetailVertices += written;
        FlushVertices(1);
    }
    renderer->SetDepthBias(0);
    renderer->DepthWriteOn();
    renderer->AlphaBlendOff();
    renderer->LightingAndSun();
    renderer->CullCounterClockwise();
}
