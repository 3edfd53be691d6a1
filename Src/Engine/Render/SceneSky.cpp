// The sky of the scene: its models (clouds, dome, sun, moon, stars, the first four with their
// textures) with the selection marker,
// and the sky's vertices in the renderer's static buffer, each part checked against what is left
// before it is written.
#include "Engine/Render/Scene.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SkyTextures.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/MeshVertex.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/ModelInstance.h"

namespace {

constexpr uint8_t kSkyDetailClass = 32;

// The vertices a sky part takes: its points for the stars, three per triangle for the others.
int32_t SkyPartVertices(ModelInstance* model, bool points)
{
    const ModelMesh* mesh = model ? model->GetCurrentMesh() : nullptr;
    if (!mesh)
        return 0;
    return points ? mesh->pointCount : 3 * mesh->triangleCount;
}

} // namespace

void Scene::LoadSkyModels()
{
    // A model or texture the game folder does not hold ends the program in the pack system.
    skyModels[kSkyClouds] = CreateObject<ModelInstance>(nullptr, "Clouds_body.3dv", kCloudsTexture);
    skyModels[kSkyDome] = CreateObject<ModelInstance>(nullptr, "Dome_body.3dv", kDomeTexture);
    skyModels[kSkySun] = CreateObject<ModelInstance>(nullptr, "Sun_body.3dv", kSunTexture);
    skyModels[kSkyMoon] = CreateObject<ModelInstance>(nullptr, "Moon_body.3dv", kMoonTexture);
    skyModels[kSkyStars] = CreateObject<ModelInstance>(nullptr, "Stars_Body.3dv", nullptr);
    // The clouds and the dome cover the whole view: their textures keep a fixed detail.
    for (const int32_t part : {kSkyClouds, kSkyDome})
        if (Texture* texture = skyModels[part] ? skyModels[part]->GetTexture() : nullptr)
            texture->detailClass = kSkyDetailClass;
    if (skyModels[kSkyDome])
        skyModels[kSkyDome]->SetPosition(0.0f, -18.0f, 0.0f);
    if (skyModels[kSkySun])
        skyModels[kSkySun]->SetPosition(0.0f, 16.0f, 0.0f);
    if (skyModels[kSkyStars])
        skyModels[kSkyStars]->SetPosition(0.0f, 0.0f, 0.0f);
    selectionModel = CreateObject<ModelInstance>(nullptr, "Selection_body.3dv", nullptr);
}

void Scene::ReleaseSkyModels()
{
    for (ModelInstance*& model : skyModels)
        DestroyObject(model);
    DestroyObject(selectionModel);
    for (int32_t part = 0; part < kSkyParts; ++part)
        skyFirstVertex[part] = skyVertexCount[part] = 0;
}

void Scene::BuildSkyBuffer()
{
    for (int32_t part = 0; part < kSkyParts; ++part)
        skyFirstVertex[part] = skyVertexCount[part] = 0;
    if (!renderer || !skyModels[kSkyDome])
        return;
    auto* out = static_cast<MeshVertex*>(renderer->LockStaticVertices());
    if (!out) {
        // A lock that gave nothing (no device) is still closed, so that no lock is left counted.
        renderer->UnlockStaticVertices();
        return;
    }
    int32_t written = 0;
    for (int32_t part = 0; part < kSkyParts; ++part) {
        ModelInstance* model = skyModels[part];
        const bool points = part == kSkyStars;
        const int32_t need = SkyPartVertices(model, points);
        skyFirstVertex[part] = written;
        if (need <= 0 || need > kSkyVertexCapacity - written)
            continue;
        int32_t count = 0;
        if (points)
            model->GatherPoints(out + written, &count);
        else
            model->GatherTriangles(&count, out + written, nullptr, nullptr);
        skyVertexCount[part] = count;
        written += count;
    }
    renderer->UnlockStaticVertices();
}
