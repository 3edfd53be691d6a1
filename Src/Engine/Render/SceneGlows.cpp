// The glow pass: the lights of the drawn objects that shine now (by night, or by day when their
// state says so), each a camera-facing sprite of the "LightsTexture" and perhaps a beam.
#include "Engine/Render/Scene.h"

#include "Engine/Render/LightGlow.h"
#include "Engine/Render/OptionalTexture.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/World.h"


namespace {

constexpr int32_t kColouredVertexCount = 65000;
constexpr int32_t kGlowFlushAt = 63976;
constexpr int32_t kGlowReserve = 8192;
// The comparison is strict: a light that does not shine by day is gathered at a sun height of
// -0.2, but not at -0.15 or -0.1.
constexpr float kNightSunHeight = -0.15f;

Texture* gLightsTexture = nullptr;

} // namespace

Texture* LoadLightsTexture(const char* name)
{
    // The name matters only while no texture is held; a load that gave null is tried again on the
    // next call.
    if (!gLightsTexture)
        gLightsTexture = LoadOptionalTexture(name);
    return gLightsTexture;
}

Texture* GetLightsTexture()
{
    return gLightsTexture;
}

void ReleaseLightsTexture()
{
    ReleaseOptionalTexture(gLightsTexture);
}

// The object pass calls this for children as well as top-level objects. The list keeps the glow
// pointers themselves, so a gathered glow must stay alive until DrawLightGlows clears the list.
void Scene::CollectLightGlows(ModelInstance* object)
{
    PtrList* lights = object ? object->GetLights() : nullptr;
    if (!lights)
        return;
    for (PtrList::Node* node = lights->HeadNode(); node; node = node->next) {
        auto* glow = static_cast<LightGlow*>(node->item);
        if (glow && glow->valid && glow->IsOn() && (glow->ShinesByDay() || sunHeight < kNightSunHeight))
            lightGlows.Append(glow);
    }
}

void Scene::DrawLightGlows(OrbitCamera*)
{
    if (!renderer || (gptWorld && !gptWorld->Settings().drawParticles)) {
        // Cleared even though nothing is drawn, or the gathered glows would pile up from pass to
        // pass.
        lightGlows.Clear();
        return;
    }
    if (lightGlows.IsEmpty())
        return;
    renderer->BindColouredStream();
    renderer->SetMaterial(0);
    renderer->LightingOff();
    renderer->DepthWriteOff();
    renderer->AlphaTestOn(1);
    renderer->AlphaBlendDefault();
    renderer->CullNone();
    renderer->ResetWorld();
    renderer->SetAddressClamp(0);
    renderer->SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    renderer->SetTexture(0, LoadLightsTexture("LightsTexture"));
    UpdateBillboard();
    const Vector3 viewer = {eye[0], eye[1], eye[2]};

    auto reserve = [&]() {
        // Past 56808 (65000 - 8192) a full reservation no longer fits, so a position of 60000
        // becomes -1 while 50000 is kept.
        if (colouredWrite < 0 || colouredWrite > kColouredVertexCount - kGlowReserve)
            colouredWrite = -1;
        return static_cast<ParticleVertex*>(ReserveVertices(kGlowReserve));
    };
    ParticleVertex* out = reserve();
    int32_t written = 0;
    for (PtrList::Node* node = lightGlows.HeadNode(); node && out; node = node->next) {
        if (colouredWrite + written > kGlowFlushAt) {
            // The finished batch is counted into the position before the flush; written then
            // restarts at zero because it indexes from the new reservation's pointer.
            colouredWrite += written;
            FlushVertices(1);
            written = 0;
            out = reserve();
            if (!out)
                break;
        }
        static_cast<LightGlow*>(node->item)->Draw(out, written, viewer);
    }
    // Null here means the last reservation failed; batches before it were already flushed inside
    // the loop.
    if (out) {
        colouredWrite += written;
        FlushVertices(1);
    }
    lightGlows.Clear();
    renderer->SetAddressWrap();
    renderer->SetMaterial(1);
    renderer->AlphaTestOff();
    renderer->AlphaBlendOff();
    renderer->DepthWriteOn();
    renderer->LightingAndSun();
    renderer->CullCounterClockwise();
}
