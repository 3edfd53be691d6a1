// The terrain point under the pointer, found by marching the pointer's ray over the height field
// with a step that shrinks as the ray nears the ground; and the brush marker's show count and size.
#include "Engine/Render/Scene.h"

#include "Engine/Core/VectorMath.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"

#include <algorithm>
#include <cmath>

namespace {

// Far enough beyond any map that a cell index of it still fits an int.
constexpr float kRayBound = 1.0e7f;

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
    // The marker model itself is not drawn yet.
}
