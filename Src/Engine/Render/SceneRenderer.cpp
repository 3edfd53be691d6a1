// The scene's life: its renderer, made and destroyed by the scene and lit by the scene's time of
// day and weather; the time, sky time and weather setters; the device test of every frame.
#include "Engine/Render/Scene.h"

#include "Engine/Render/LightGlow.h"
#include "Engine/Render/PatchLod.h"
#include "Engine/Render/Particle.h"
#include "Engine/Render/SceneTables.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/EngineSettings.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/Shell/World.h"

#include <algorithm>

Scene::Scene()
{
    // One scene, made for the World and known to it; without a World, or beside the World's scene,
    // the program ends (the World's own scene is kept).
    if (!gptWorld)
        FatalError(GetText(158));
    else if (gptWorld->GetScene())
        FatalError(GetText(159));
    else
        gptWorld->SetScene(this);
    if (gptWorld)
        timeOfDay = WrapTimeOfDay(0, 0, gptWorld->GetTimeOfDay());
    visiblePatches = static_cast<VisiblePatch*>(AllocateMemory(int32_t(sizeof(VisiblePatch)) * kMaxVisiblePatches));
    objectDraws = static_cast<ObjectDraw*>(AllocateMemory(int32_t(sizeof(ObjectDraw)) * kMaxObjectDraws));
    wallVertices = static_cast<WallVertex*>(AllocateMemory(int32_t(sizeof(WallVertex)) * kMaxWallVertices));
    terrainPositions = static_cast<float*>(AllocateMemory(int32_t(sizeof(float)) * 3 * kMaxTerrainPositions));
    BuildSceneTables();
    // The named textures the passes share, in the order they are loaded; one the game folder
    // does not hold ends the program in the pack system.
    particlesTexture = LoadNamedTexture("ParticlesTexture");
    lightsTexture = LoadNamedTexture("LightsTexture");
    lensFlareTexture = LoadNamedTexture("LensFlare");
    cutEarthTexture = LoadNamedTexture("CutEarth");
    lightningTexture = LoadNamedTexture("Lightning");
    cloudGlowTexture = LoadNamedTexture("CloudGlow");
    whiteTexture = LoadNamedTexture("TextureForTestsWhite");
    territoryMarkerTexture = LoadNamedTexture("TerritoryMarker");
    trackTexture = LoadNamedTexture("TrackTexture");
    LoadSkyModels();
    BuildSkyBuffer();
}

Texture* Scene::LoadNamedTexture(const char* name)
{
    return gptPackSystem ? gptPackSystem->GetTexture(name, 0, 1, kDetailClassLoaded) : nullptr;
}

Scene::~Scene()
{
    DestroyRenderer();
    if (gptWorld && gptWorld->GetScene() == this)
        gptWorld->SetScene(nullptr);
    ReleaseSkyModels();
    for (Texture** texture : {&particlesTexture, &lightsTexture, &trackTexture, &lensFlareTexture, &cutEarthTexture,
                              &lightningTexture, &cloudGlowTexture, &whiteTexture, &territoryMarkerTexture}) {
        if (*texture && gptPackSystem)
            gptPackSystem->ReleaseResource(*texture);
        *texture = nullptr;
    }
    ReleaseParticlesTexture();
    ReleaseWeatherTextures();
    ReleaseLightsTexture();
    DestroyObject(patchLod);
    FreeAndNull(visiblePatches);
    FreeAndNull(objectDraws);
    FreeAndNull(wallVertices);
    FreeAndNull(terrainPositions);
}

void Scene::CreateRenderer()
{
    if (renderer || !gptWorld)
        return;
    frameStamp = 0;
    terrainStamp = 0;
    fullRedraw = 1;
    terrainDirty = 1;
    forceShadow = 1;
    reflectionDrawn = 0;
    lastLightTime = -1;
    renderer = CreateObject<Renderer>(gptWorld->IsFullscreen());
    if (renderer && renderer->CreateBuffers() < 0)
        FatalError(GetText(160));
    // A new renderer takes the light scales the camera handed to the scene.
    for (int32_t channel = 0; renderer && channel < 2; ++channel)
        renderer->SetLightBoost(channel, lightScales[channel][0], lightScales[channel][1]);
    CreateStageSets();
    BuildSkyBuffer();
    colouredWrite = -1;
    colouredDrawn = -1;
    if (renderer && firstRendererPending) {
        firstRendererPending = 0;
        MeasureFillRateOnRequest();
    }
}

void Scene::MeasureFillRateOnRequest()
{
    if (!renderer || !gptWorld)
        return;
    EngineSettings& settings = gptWorld->Settings();
    if (!settings.fillRateRequest)
        return;
    settings.fillRateRequest = 0;
    settings.hardwareSpeedScore = 0.0f;
    // The first run wakes the device up; the second is the one kept.
    renderer->MeasureFillRate();
    settings.hardwareSpeedScore += renderer->MeasureFillRate();
    if (gpfnAutoConfigure)
        gpfnAutoConfigure();
}

void Scene::DestroyRenderer()
{
    if (!renderer)
        return;
    renderer->RestoreRenderTarget();
    // Every texture's device objects go before the device they were made on.
    ReleaseAllDeviceTextures();
    stageSet2D = nullptr;
    stageSetUntextured = nullptr;
    stageSetTerrain = nullptr;
    stageSetWater = nullptr;
    terrainSetValid = -1;
    stageSetDome = stageSetStars = stageSetClouds = stageSetObjects = nullptr;
    twoStageSky = 0;
    renderer->Release();
    DestroyObject(renderer);
}

void Scene::SetLightTableColour(int32_t row, float ambient, float sun)
{
    if (renderer)
        renderer->SetLightTableValue(Step(row), 0, ambient, sun);
}

void Scene::SetLightTableAmbient(int32_t row, float ambient, float sun)
{
    if (renderer)
        renderer->SetLightTableValue(Step(row), 1, ambient, sun);
}

void Scene::SetLightTableScalar(int32_t row, float fogFactor)
{
    if (renderer)
        renderer->SetLightTableFogFactor(Step(row), fogFactor);
}

float Scene::GetLightTableValue(int32_t row) const
{
    return renderer ? renderer->GetLightTableValue(Step(row), 0) : 0.0f;
}

void Scene::UpdateLighting()
{
    if (!renderer)
        return;
    renderer->LightingAndSun();
    renderer->SetTimeOfDay(timeOfDay, effectiveWeather);
    renderer->ApplyDefaultStates();
    renderer->Reset3DTransforms();
    renderer->SetShadeMode(gptWorld && gptWorld->Settings().gouraudShading ? 1 : 0);
}

bool Scene::PrepareDevice()
{
    if (!renderer)
        return false;
    int32_t state = renderer->TestDevice();
    if (state == 1) {
        // Lost: the window's messages are handled as they come, a quit request ends the wait,
        // and the frame is skipped.
        while (state == 1 && WaitForMessages(kLostDeviceWaitMs))
            state = renderer->TestDevice();
        return false;
    }
    if (state == 2) {
        // The device can be made again: a whole new renderer, which keeps the light table.
        DestroyRenderer();
        CreateRenderer();
        return renderer && renderer->TestDevice() == 0;
    }
    return state == 0;
}

int32_t Scene::WrapTimeOfDay(int32_t hours, int32_t minutes, int32_t seconds)
{
    // In 64 bits, so that no sum of the three overflows; the result always lies in one day.
    const int64_t total = int64_t(hours) * 3600 + int64_t(minutes) * 60 + int64_t(seconds);
    const int64_t day = 86400;
    return int32_t(((total % day) + day) % day);
}

void Scene::SetTimeOfDay(int32_t hours, int32_t minutes, int32_t seconds)
{
    timeOfDay = WrapTimeOfDay(hours, minutes, seconds);
    if (gptWorld)
        gptWorld->SetTimeOfDay(timeOfDay);
}

void Scene::SetSkyTime(int32_t hours, int32_t minutes, int32_t seconds)
{
    skyTime = WrapTimeOfDay(hours, minutes, seconds);
}

int32_t Scene::SetWeatherLevel(int32_t level)
{
    weatherLevel = level < 0 ? 0 : (level > 255 ? 255 : level);
    return weatherLevel;
}

void Scene::UpdateEffectiveWeather(float eyeY)
{
    int32_t level = weatherLevel;
    if (eyeY > 2000.0f) {
        const float lowered = float(weatherLevel) - (eyeY - 2000.0f) * 0.1f;
        const float floor = float(weatherLevel) * 0.5f;
        level = int32_t(std::min(255.0f, std::max(lowered, floor)));
    }
    effectiveWeather = level;
}
