// The terrain point under the pointer, found by marching the pointer's ray over the height field
// with a step that shrinks as the ray nears the ground; and the brush marker: the selection model
// laid over the terrain at that point, turning once every 8.192 s.
#include "Engine/Render/Scene.h"

#include "Engine/Core/MatrixStack.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/LitVertex.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"

#include <algorithm>
#include <cmath>

namespace {

// Far enough beyond any map that a cell index of it still fits an int.
constexpr float kRayBound = 1.0e7f;
constexpr int32_t kMarkerReserve = 4096;
constexpr int32_t kColouredVertexCount = 65000;

float Bound(float v)
{
    return std::clamp(v, -kRayBound, kRayBound);
}

} // namespace

void Scene::PickTerrain(OrbitCamera* camera, Ground* ground)
{
    pickState = 0;
    if (!camera || !ground || !renderer)
        return;
    Vector3 e;
    camera->GetEye(e.x, e.y, e.z);
    Vector3 q;
    renderer->UnprojectScreenPoint(2.0f * mouseX - 1.0f, 1.0f - 2.0f * mouseY, q.x, q.y, q.z);
    Vector3 d = Vec3Subtract(q, e);
    if (!(Vec3LengthSq(d) > 0.0f))
        return;
    d = Vec3Scale(Vec3Normalize(d), 2.0f);
    const float width = float(ground->GetSizeX()) * Ground::kCellSize;
    const float depth = float(ground->GetSizeY()) * Ground::kCellSize;
    Vector3 p = e;
    float b = std::max(2.0f, std::fabs(e.y - ground->GetHeightAt(e.x, e.z)) / 2.0f);
    float minimum = 2.0f;
    int32_t limit = 128;
    int32_t i = 0;
    for (;;) {
        // The point is held to a finite range before it becomes a cell index: a ray above the
        // horizon grows its step without end.
        p = {Bound(p.x + b * d.x), Bound(p.y + b * d.y), Bound(p.z + b * d.z)};
        const float g = ground->GetHeightAt(std::clamp(p.x, 0.0f, width), std::clamp(p.z, 0.0f, depth));
        if (g + 4.0f > p.y) {
            p.y = g;
            pickState = 1;
            break;
        }
        ++i;
        b = std::max(minimum, (p.y - g) / 2.0f);
        if (i < limit)
            continue;
        if (limit < 256 && p.x > 0.0f && p.x < width && p.z > 0.0f && p.z < depth) {
            limit += 50;
            minimum *= 10.0f;
            continue;
        }
        break;
    }
    if (pickState == 1) {
        const float lastX = float(ground->GetSizeX() - 1) * Ground::kCellSize;
        const float lastZ = float(ground->GetSizeY() - 1) * Ground::kCellSize;
        if (p.x < 0.0f || p.x > lastX || p.z < 0.0f || p.z > lastZ)
            pickState = 2;
    }
    pickedPoint[0] = p.x;
    pickedPoint[1] = p.y;
    pickedPoint[2] = p.z;
    pickSteps = i;
}

void Scene::ShowMarker()
{
    ++markerShowCount;
}

void Scene::HideMarker()
{
    if (markerShowCount > 0)
        --markerShowCount;
}

void Scene::SetMarkerSize(float size)
{
    markerScale = size * 5.5f;
    markerOffset = size * 4.0f;
}

void Scene::DrawBrushMarker(OrbitCamera* camera, Ground* ground)
{
    PickTerrain(camera, ground);
    markerVerticesDrawn = 0;
    ModelInstance* marker = selectionModel;
    if (markerShowCount <= 0 || pickState != 1 || !marker || !marker->GetModel() || !renderer)
        return;
    marker->SetScale(markerScale);
    marker->SetLod(markerScale < 16.0f ? 1 : 0);
    const ModelMesh* mesh = marker->GetCurrentMesh();
    // A marker model larger than the reserve is left out rather than written past it.
    if (!mesh || mesh->triangleCount <= 0 || 3 * mesh->triangleCount > kMarkerReserve)
        return;

    renderer->BindColouredStream();
    renderer->ResetWorld();
    renderer->AlphaBlendDefault();
    renderer->AlphaTestOn(1);
    renderer->CullNone();
    renderer->DepthWriteOff();
    renderer->LightingOff();
    Texture* texture = marker->GetTexture();
    renderer->SetTexture(0, texture);
    const int32_t op = texture ? kGfxOpModulate : kGfxOpSelectArg1;
    const int32_t arg = texture ? kGfxArgTexture : kGfxArgDiffuse;
    renderer->SetColorStage(0, arg, op, kGfxArgDiffuse, 1);
    renderer->SetAlphaStage(0, arg, op, kGfxArgDiffuse, 1);

    // White and opaque, its points laid on the terrain at the height offset.
    marker->SetOpacity(255, 1);
    marker->SetColor(255, 255, 255, 1);
    marker->EnableGroundConform(-markerOffset);
    marker->SetPosition(pickedPoint[0], pickedPoint[1], pickedPoint[2]);
    const float turn = float(uint32_t(GetTickMs()) % 8192u) / 8192.0f * 6.2831853f;
    marker->SetRotation(0.0f, turn, 0.0f);
    marker->UpdateWorldMatrix();
    MatrixStack stack;
    marker->ComputeWorldMatrices(stack);

    if (colouredWrite < 0 || colouredWrite > kColouredVertexCount - kMarkerReserve)
        colouredWrite = -1;
    if (auto* out = static_cast<LitVertex*>(ReserveVertices(kMarkerReserve))) {
        int32_t count = 0;
        marker->GatherWorldTriangles(out, &count);
        colouredWrite += count;
        markerVerticesDrawn = count;
        FlushVertices(1);
    }
    renderer->AlphaTestOff();
    renderer->AlphaBlendOff();
    renderer->LightingAndSun();
    renderer->DepthWriteOn();
    renderer->CullCounterClockwise();
    renderer->SetColorStage(0, kGfxArgTexture, renderer->GetTextureColourOp(), kGfxArgCurrent, 1);
    renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgCurrent, 1);
}
