// One frame of the 3D view: the device test, the camera of the frame, the time-of-day light and
// the sun, the sky colour, the terrain built when the view changed and drawn, and the 2D overlay
// and the statistics on top; then the frame is presented.
#include "Engine/Render/Scene.h"

#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/PatchLod.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Platform/Os/Os.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kReflectionFog = 2.0f;

bool SamePoint(const float a[3], const float b[3])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

} // namespace

bool Scene::DrawReflectionFrame(OrbitCamera* camera, Ground* ground)
{
    Texture* target = ground->GetTextureSlot(0);
    GfxDevice* device = renderer->GetDevice();
    if (!target || !target->renderTarget || !device)
        return false;
    reflectionFrame = 1;
    renderer->ApplyDefaultStates();
    target->BindAsRenderTarget(device);
    if (!target->targetSurface)
        return reflectionFrame = 0, false;
    renderer->MarkRenderTargetChanged();
    // The camera seen in the water's mirror, over the whole target.
    renderer->SetCameraView(camera, 1);
    renderer->BeginFrame(1);
    renderer->ClearBuffers(1, 1, 1.0f);
    DrawSky(ground);
    renderer->ApplyCameraTransforms();
    // The mirror's fog: thicker than the view's, and bluer.
    renderer->SetFog(kReflectionFog, 0.75f, 0.75f, 0.9f);
    if (!gptWorld || gptWorld->Settings().drawLand)
        DrawTerrain(ground);
    // The objects near the water only.
    const int32_t distance = ground->GetObjectDrawDistance();
    ground->SetObjectDrawDistance(std::min(distance, kReflectionObjectCells));
    DrawObjects(camera, ground);
    ground->SetObjectDrawDistance(distance);
    renderer->CullCounterClockwise();
    // The rain and the lightning in the mirror too (their sounds belong to the normal frame).
    DrawWeather(ground);
    reflectionPolygons = renderer->GetTriangleCount();
    reflectionTextureChanges = renderer->GetTextureChangeCount();
    renderer->EndFrame(1);
    renderer->RestoreRenderTarget();
    renderer->ApplyDefaultStates();
    ++frameStamp;
    reflectionFrame = 0;
    reflectionDrawn = 1;
    return true;
}

void Scene::RenderFrame(OrbitCamera* camera, Ground* ground)
{
    if (!PrepareDevice())
        return;
    ResetDrawDepthScene();
    if (camera && ground && ground->GetSizeX() > 0)
        PrepareGround(ground);
    else
        ground = nullptr;
    reflectionFrame = 0;
    normalRate *= 0.9f;
    reflectionRate *= 0.9f;
    if (reflectionRate < 0.05f)
        reflectionRate = 0.0f;

    // The camera of the frame.
    float target[3] = {};
    if (camera) {
        camera->GetTarget(target[0], target[1], target[2]);
        camera->GetEye(eye[0], eye[1], eye[2]);
        float d[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        eyeTargetDistance = length;
        if (length > 0.0f) {
            for (int32_t i = 0; i < 3; ++i)
                viewDirection[i] = d[i] / length;
        }
        eyeAboveGround = ground ? eye[1] - ground->GetHeightAt(eye[0], eye[2]) : eye[1];
        eyeHeight = Ground::TruncateToInt(eye[1]);
        cameraCellX = std::abs(Ground::CellOf(eye[0]));
        cameraCellZ = std::abs(Ground::CellOf(eye[2]));
        if (camera != previousCamera)
            fullRedraw = 1;
        previousCamera = camera;
    }
    UpdateEffectiveWeather(eye[1]);

    renderer->SetProjectionWindow(tileScale, tileOffsetX, tileOffsetY);
    // The water's reflection first, into the terrain's water texture, when the camera moved or
    // turned enough, the terrain changed or it is time again; the terrain build of this frame
    // still sees its own forcing.
    if (camera && ground) {
        const uint8_t dirty = terrainDirty;
        if (UpdateReflectionTrigger(camera, OsTickCount()) && DrawReflectionFrame(camera, ground))
            reflectionRate += 1.0f;
        terrainDirty = dirty;
    }
    normalRate += 1.0f;
    if (camera) {
        renderer->SetCameraView(camera, 0);
        // The sound system places its 3D samples in the listener's space of this view.
        if (gptSoundSystem)
            gptSoundSystem->SetViewMatrix(&renderer->GetCameraView().m[0][0]);
    }
    // The objects seen from the sun, every few frames or when the view changed.
    const int32_t strength = GetShadowStrength();
    if (camera && ground && ShadowTextureDue(strength))
        DrawShadowTexture(camera, ground);
    if (!ShadowGridAllowed(strength))
        shadowPolygons = shadowTextureChanges = 0;
    renderer->RestoreRenderTarget();
    renderer->BeginFrame(1);
    // A shadow texture drawn every n-th frame counts 1/n of its work in each frame.
    renderer->AddFrameCounts(shadowPolygons / std::max(1, redrawInterval),
                             shadowTextureChanges / std::max(1, redrawInterval));
    if (camera)
        renderer->SetViewportFromCamera(camera);

    // The time of day: the sun's angle and height, and the light when the time or weather changed.
    if (gptWorld)
        gptWorld->SetTimeOfDay(timeOfDay);
    sunAngle = float(timeOfDay) * 0.0000727221f - kPi;
    sunHeight = std::cos(-sunAngle);
    // By night the objects' windows glow.
    if (sunHeight < -0.15f)
        renderer->EnableGlowStage();
    else
        renderer->DisableGlowStage();
    if (timeOfDay != lastLightTime || effectiveWeather != lastLightWeather || frameStamp == 0) {
        UpdateLighting();
        lastLightTime = timeOfDay;
        lastLightWeather = effectiveWeather;
    }
    // The texture budget's step of the frame.
    Texture::ManageMemory(0, 0);
    renderer->ClearBuffers(1, 1, 1.0f);
    if (camera) {
        // The camera's fog: it thins out as the eye climbs, and is gone high above the map.
        const float fog = camera->GetHeightFade();
        renderer->SetFog(fog, 1.0f, 1.0f, 1.0f);
        DrawSky(ground);
        renderer->ApplyCameraTransforms();
        renderer->SetFog(fog, 1.0f, 1.0f, 1.0f);
        // The depth at the object and terrain draw distances (less the 8 cells of the near end).
        const auto farFactor = [](int32_t cells) {
            const float units = float(cells) * 92.0f - 736.0f;
            return units > 8.0f ? 1.0f - 8.0f / units : 1.0f;
        };
        objectFarFactor = ground ? farFactor(ground->GetObjectDrawDistance()) : 1.0f;
        terrainFarFactor = ground ? farFactor(ground->GetTerrainDrawDistance()) : 1.0f;
    }

    // The terrain is built again only when the view changed.
    if (camera && ground) {
        const bool moved = !SamePoint(eye, builtEye) || !SamePoint(target, builtTarget);
        if (moved || fullRedraw || terrainDirty) {
            fullRedraw = 1;
            terrainDirty = 0;
            terrainStamp = frameStamp;
            for (int32_t i = 0; i < 3; ++i) {
                builtEye[i] = eye[i];
                builtTarget[i] = target[i];
            }
            UpdateSoundSectors(cameraCellX, cameraCellZ, soundRange, ground);
            UpdateViewCorners();
            SetLodWeights(eye[1]);
            int32_t minX, minZ, maxX, maxZ;
            GetViewCellRange(minX, minZ, maxX, maxZ, ground, 4);
            visiblePatchCount = 0;
            patchLod->Clear();
            CollectVisiblePatches(ground, minX, minZ, maxX, maxZ);
            SortVisiblePatches();
            if (!gptWorld || gptWorld->Settings().drawLand) {
                if (!gptWorld || gptWorld->Settings().drawCutEarth)
                    BuildCutEarth(ground);
                BuildTerrainMesh(ground);
            }
        }
        if (!gptWorld || gptWorld->Settings().drawLand) {
            DrawTerrain(ground);
            DrawMapOverlay(ground);
            if (gptWorld && gptWorld->Settings().detailFlag && !gptWorld->hideGroundDetail)
                DrawGroundDetail(ground, camera);
        }
        if (!gptWorld || gptWorld->Settings().drawCutEarth)
            DrawCutEarth();
        TickObjects();
        DrawObjects(camera, ground);
        DrawWater(ground, 0);
        DrawWater(ground, 1);
        if (ShadowGridAllowed(strength) && ((frameStamp >= 0 && forceShadow) || frameStamp > 3))
            DrawShadowGrid(ground, false);
        renderer->TakeShadowViewChanged(true);
        DrawTrack(camera, ground);
        DrawTerritoryBorders(ground);
        DrawTrees(camera, ground);
        DrawParticles(camera);
        DrawWeather(ground);
        DrawLightGlows(camera);
        DrawCellInfo(ground);
        DrawBrushMarker(camera, ground);
        DrawLensFlare();
    }

    DrawStatistics(gptWorld ? gptWorld->GetAverageFrameTime() : 0.0f);
    RenderOverlay(0);
    renderer->EndFrame(0);
    if (gptWorld)
        gptWorld->UpdateTextureMemory();
    ++frameStamp;
    fullRedraw = 0;
    // The request for a new shadow texture is spent with this frame even where no shadow grid
    // took it (it would otherwise ask for a reflection on every frame).
    forceShadow = 0;
}
