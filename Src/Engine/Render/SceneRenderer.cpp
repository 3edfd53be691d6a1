// The scene stand-in's renderer: made and destroyed by the scene, lit by the scene's time of day
// and weather, and the stand-in 3D frame that clears to the fog colour of the time of day and
// draws the 2D overlay over it.
#include "Engine/Render/Scene.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/Shell/World.h"

Scene::Scene()
{
    // The device samples an empty stage as opaque white, so a game folder without the picture
    // draws untextured 2D the same.
    if (!gptPackSystem)
        return;
    for (const char* extension : {".dds", ".jpg", ".tga"}) {
        if (gptPackSystem->HasFile("TextureForTestsWhite_A", 0, extension)) {
            whiteTexture = gptPackSystem->GetTexture("TextureForTestsWhite", 0, 1, kDetailClassLoaded);
            return;
        }
    }
}

Scene::~Scene()
{
    DestroyRenderer();
    if (whiteTexture && gptPackSystem)
        gptPackSystem->ReleaseResource(whiteTexture);
    whiteTexture = nullptr;
}

void Scene::CreateRenderer()
{
    if (renderer || !gptWorld)
        return;
    frameStamp = 0;
    fullRedraw = 1;
    renderer = CreateObject<Renderer>(gptWorld->IsFullscreen());
    if (renderer && renderer->CreateBuffers() < 0)
        FatalError(GetText(160));
    CreateStageSets();
    colouredWrite = -1;
    colouredDrawn = -1;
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

float Scene::GetDayLightValue(int32_t row) const
{
    return renderer ? renderer->GetLightTableValue(Step(row), 0) : 0.0f;
}

void Scene::UpdateLighting()
{
    if (!renderer)
        return;
    renderer->LightingAndSun();
    renderer->SetTimeOfDay(timeOfDay, weatherIntensity);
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

void Scene::RenderFrame()
{
    if (!PrepareDevice())
        return;
    renderer->SetProjectionWindow(tileScale, tileOffsetX, tileOffsetY);
    UpdateLighting();
    renderer->BeginFrame(1);
    renderer->ClearBuffers(1, 1, 1.0f);
    RenderOverlay(0);
    renderer->EndFrame(0);
    ++frameStamp;
    fullRedraw = 0;
}
