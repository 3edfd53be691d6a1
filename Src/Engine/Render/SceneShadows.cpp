// The shadows: the objects, track and trees seen from the sun drawn into the terrain's shadow texture every few
// frames, and the grid around the shadow centre that lays that texture over the terrain,
// darkening it where the texture holds an object.
#include "Engine/Render/Scene.h"

#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneTables.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kShadowObjectCells = 20; // objects in the shadow texture within this many cells
constexpr int32_t kShadowTreeStamp = -2354234;

bool TransformsInHardware()
{
    return gptWorld && gptWorld->deviceFacts.hardwareTransformAndLight;
}

// The mip-map bias that keeps the shadow texture's objects coarse enough for its size.
float ShadowBiasFloor(int32_t size)
{
    return size < 512 ? 1.5f : size < 1024 ? 1.0f : size < 2048 ? 0.4f : 0.25f;
}

} // namespace

bool Scene::ShadowNeedsRedraw() const
{
    return (renderer && renderer->TakeShadowViewChanged(false)) || fullRedraw || forceShadow;
}

bool Scene::ShadowGridAllowed(int32_t strength) const
{
    if (!gptWorld || !renderer)
        return false;
    const EngineSettings& settings = gptWorld->Settings();
    return (settings.objectShadowMaps || settings.treeShadowMaps) && TransformsInHardware() &&
           !gptWorld->noShadowTexture && strength > 7;
}

bool Scene::ShadowTextureDue(int32_t strength)
{
    if (!ShadowGridAllowed(strength) || frameStamp == 0)
        return false;
    if (++shadowFrameCounter < redrawInterval && !ShadowNeedsRedraw())
        return false;
    shadowFrameCounter = 0;
    return true;
}

bool Scene::DrawShadowTexture(OrbitCamera* camera, Ground* ground)
{
    GfxDevice* device = renderer ? renderer->GetDevice() : nullptr;
    Texture* target = ground && device ? ground->GetShadowTexture() : nullptr;
    if (!target || !gptWorld)
        return false;
    EngineSettings& settings = gptWorld->Settings();
    const float bias = settings.rendererDetailValue;
    settings.rendererDetailValue = std::max(bias, ShadowBiasFloor(ground->GetShadowTextureSize()));
    renderer->ApplyDefaultStates();
    shadowPolygons = shadowTextureChanges = 0;
    target->BindAsRenderTarget(device);
    if (!target->targetSurface) {
        settings.rendererDetailValue = bias;
        renderer->ApplyDefaultStates();
        return false;
    }
    renderer->MarkRenderTargetChanged();
    renderer->BeginFrame(0);
    renderer->ApplyShadowTransforms();
    const bool depthFirst = gptWorld->shadowDepth != 0;
    if (depthFirst) {
        // Only the terrain's depth around the shadow centre: objects behind a hill stay out.
        renderer->SetDepthEnable(1);
        renderer->DepthWriteOn();
        renderer->ClearBuffers(1, 0, 1.0f);
        renderer->LightingOff();
        renderer->ColourWritesOff();
        DrawShadowGrid(ground, true);
        renderer->ColourWritesOn();
    } else {
        renderer->ClearBuffers(1, 0, 1.0f);
        renderer->SetDepthEnable(0);
    }
    if (settings.objectShadowMaps) {
        const int32_t distance = ground->GetObjectDrawDistance();
        ground->SetObjectDrawDistance(std::min(distance, kShadowObjectCells));
        ++nestedPasses;
        renderer->CullNone();
        renderer->LightingOff();
        renderer->AlphaBlendOff();
        DrawObjects(camera, ground, 1);
        --nestedPasses;
        DrawTrack(camera, ground, 1);
        renderer->LightingAndSun();
        ground->SetObjectDrawDistance(distance);
    }
    if (settings.drawTrees && settings.treeShadowMaps) {
        // The trees as the sun sees them: a camera looking from the light toward the origin, the
        // trees within the shadow distance, and a frame counter no frame has, so that anything
        // turned toward a camera once per frame turns to this one and back again afterwards.
        OrbitCamera sun;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        renderer->GetShadowDirection(x, y, z);
        sun.SetTarget(0.0f, 0.0f, 0.0f);
        sun.SetEye(x, y, z);
        const int32_t range = ground->GetTerrainDrawDistance();
        ground->SetTerrainDrawDistance(std::min(range, ground->GetShadowDistance()));
        const int32_t stamp = frameStamp;
        frameStamp = kShadowTreeStamp;
        DrawTrees(&sun, ground);
        frameStamp = stamp;
        ground->SetTerrainDrawDistance(range);
    }
    if (!depthFirst)
        renderer->SetDepthEnable(1);
    shadowPolygons = renderer->GetTriangleCount();
    shadowTextureChanges = renderer->GetTextureChangeCount();
    renderer->CullCounterClockwise();
    renderer->EndFrame(1);
    renderer->RestoreRenderTarget();
    settings.rendererDetailValue = bias;
    renderer->ApplyDefaultStates();
    return true;
}

void Scene::DrawShadowGrid(Ground* ground, bool intoTexture)
{
    if (!renderer || !ground || (frameStamp <= 0 && !forceShadow))
        return;
    const int32_t strength = GetShadowStrength();
    if (strength < 8)
        return;
    const int32_t sizeX = ground->GetSizeX(), sizeY = ground->GetSizeY();
    const float* heights = ground->GetLevelHeights(0);
    if (sizeX < 1 || sizeY < 1 || !heights)
        return;
    if (!shadowGridIndicesBuilt) {
        // Two triangles a quad, wound to face up past clockwise culling.
        int32_t n = 0;
        for (int32_t r = 0; r + 1 < kShadowGridSide; ++r) {
            for (int32_t c = 0; c + 1 < kShadowGridSide; ++c) {
                const auto at = [](int32_t column, int32_t row) { return uint16_t(row * kShadowGridSide + column); };
                shadowGridIndexList[n++] = at(c, r);
                shadowGridIndexList[n++] = at(c + 1, r);
                shadowGridIndexList[n++] = at(c + 1, r + 1);
                shadowGridIndexList[n++] = at(c, r);
                shadowGridIndexList[n++] = at(c + 1, r + 1);
                shadowGridIndexList[n++] = at(c, r + 1);
            }
        }
        shadowGridIndicesBuilt = 1;
    }
    if (ShadowNeedsRedraw()) {
        forceShadow = 0;
        const Vector3& centre = renderer->GetShadowCentre();
        const int32_t centreX = Ground::CellOf(centre.x), centreZ = Ground::CellOf(centre.z);
        // The grid fades from the cell halfway between the camera and the shadow centre.
        const int32_t midX = (cameraCellX + centreX) / 2, midZ = (cameraCellZ + centreZ) / 2;
        const float* cells = ground->GetCellCoordTable();
        const int32_t largest = std::max(sizeX, sizeY);
        const auto coordinate = [&](int32_t i) {
            const int32_t a = std::abs(i);
            const float c = cells && a <= largest ? cells[a] : float(a) * float(MapUnits::kCellSize);
            return i < 0 ? -c : c;
        };
        const int32_t first = kShadowGridSide / 2;
        for (int32_t r = 0; r < kShadowGridSide; ++r) {
            const int32_t j = centreZ - first + r;
            for (int32_t c = 0; c < kShadowGridSide; ++c) {
                const int32_t i = centreX - first + c;
                WallVertex& v = shadowGrid[r * kShadowGridSide + c];
                v.x = coordinate(i);
                v.z = coordinate(j);
                v.y = heights[std::clamp(i, 0, sizeX) + std::clamp(j, 0, sizeY) * (sizeX + 1)];
                int32_t alpha = 0;
                if (i > 0 && j > 0 && i < sizeX && j < sizeY)
                    alpha = std::max(0, strength - 8 * CellDistance(i - midX, j - midZ));
                v.colour = (uint32_t(std::min(alpha, 255)) << 24) | 0xFFFFFFu;
                float sx = 0.0f, sy = 0.0f;
                renderer->ProjectToShadowMap(v.x, v.y, v.z, sx, sy);
                v.u = sx * 0.5f + 0.5f;
                v.v = sy * -0.5f + 0.5f;
            }
        }
    }
    auto* out = static_cast<WallVertex*>(ReserveVertices(kShadowGridIndices));
    if (!out) {
        FlushVertices(0);
        return;
    }
    for (int32_t k = 0; k < kShadowGridIndices; ++k)
        out[k] = shadowGrid[shadowGridIndexList[k]];
    colouredWrite += kShadowGridIndices;
    renderer->BindColouredStream();
    renderer->ResetWorld();
    if (intoTexture) {
        renderer->CullNone();
        renderer->AlphaTestOff();
        renderer->SetTexture(0, nullptr);
        FlushVertices(1);
        return;
    }
    renderer->LightingOff();
    renderer->FogOff();
    renderer->CullClockwise();
    renderer->SetTexture(0, ground->GetShadowTexture());
    renderer->SetAddressBorder();
    renderer->AlphaTestOn(2);
    renderer->SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    renderer->AlphaBlendDefault();
    renderer->BlendDarken();
    // Over the terrain of the same heights: the grid wins the depth test.
    renderer->SetDepthBias(1);
    FlushVertices(1);
    renderer->SetDepthBias(0);
    renderer->SetAddressWrap();
    renderer->BlendAlpha();
    renderer->AlphaBlendOff();
    renderer->AlphaTestOff();
    renderer->SetColorStage(0, kGfxArgTexture, renderer->GetTextureColourOp(), kGfxArgCurrent, 1);
    renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgCurrent, 1);
    renderer->LightingAndSun();
    renderer->FogOn();
    renderer->CullCounterClockwise();
}
