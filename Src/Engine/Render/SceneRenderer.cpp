// The scene stand-in's renderer: made and destroyed by the scene, lit by the scene's time of day
// and weather, and the stand-in frames that clear to the fog colour of the time of day.
#include "Engine/Render/Scene.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/Shell/World.h"

Scene::~Scene()
{
    DestroyRenderer();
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
}

void Scene::DestroyRenderer()
{
    if (!renderer)
        return;
    renderer->RestoreRenderTarget();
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
    renderer->EndFrame(0);
    ++frameStamp;
    fullRedraw = 0;
}

void Scene::RenderOverlay(int32_t present)
{
    if (!PrepareDevice())
        return;
    if (present) {
        renderer->BeginFrame(1);
        renderer->EndFrame(0);
    }
    // Nothing draws the 2D queue yet, so the next frame starts from an empty picture.
    renderer->ClearAll();
}
