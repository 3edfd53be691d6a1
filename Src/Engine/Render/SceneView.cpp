// The scene's view of a camera: the projection the renderer sets up for it (a left-handed look-at
// view, an off-centre perspective over the camera's viewport and the screen mapping of that
// viewport), the points it projects and unprojects, the terrain pick's result, and the view values
// the game camera tunes.
#include "Engine/Render/Scene.h"

#include "Engine/Render/Renderer.h"

#include "Engine/Core/MatrixMath.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNearPlane = 8.0f;
constexpr float kFarPlane = 65535.0f;
// Half the width of the view volume at the near plane (before the projection window's scale).
constexpr float kHalfWidthAtNear = 9.0f;
// The back buffer while no display is open.
constexpr int32_t kFallbackWidth = 640;
constexpr int32_t kFallbackHeight = 480;
// The depth at which a screen point is unprojected.
constexpr float kUnprojectDepth = 0.94f;
constexpr float kMinimumDescent = 0.05f;

// Everything the renderer derives from a camera for one view.
struct CameraView {
    Matrix combined;   // view x projection
    float xScale;      // screen mapping of the viewport
    float yScale;
    float xOffset;
    float yOffset;
    float aspect;      // viewport height / width
};

void BackBufferSize(int32_t& width, int32_t& height)
{
    width = gptWorld ? gptWorld->GetDisplayWidth() : 0;
    height = gptWorld ? gptWorld->GetDisplayHeight() : 0;
    if (width <= 0 || height <= 0) {
        width = kFallbackWidth;
        height = kFallbackHeight;
    }
}

// The camera's viewport in pixels and its screen mapping; a rectangle narrower or lower than two
// pixels gives the whole back buffer.
void SetUpViewport(const OrbitCamera* camera, CameraView& view)
{
    int32_t width, height;
    BackBufferSize(width, height);
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    if (camera)
        camera->GetScreenRect(left, top, right, bottom);
    int32_t x1 = int32_t(left * float(width));
    int32_t y1 = int32_t(top * float(height));
    int32_t x2 = int32_t(right * float(width));
    int32_t y2 = int32_t(bottom * float(height));
    if (!(x2 - x1 >= 2 && y2 - y1 >= 2)) {
        x1 = y1 = 0;
        x2 = width;
        y2 = height;
    }
    const float halfWidth = float(width / 2);
    const float halfHeight = float(height / 2);
    view.xScale = float(width) / float(x2 - x1);
    view.yScale = float(height) / float(y2 - y1);
    view.xOffset = (halfWidth - float(x1 + x2) / 2.0f) / halfWidth;
    view.yOffset = (halfHeight - float(y1 + y2) / 2.0f) / halfHeight;
    view.aspect = float(y2 - y1) / float(x2 - x1);
}

CameraView MakeView(const OrbitCamera& camera, const Scene& scene)
{
    CameraView view;
    SetUpViewport(&camera, view);
    // The projection window: scale and offsets of a screenshot tile (1, 0, 0 normally).
    const float s = scene.tileScale;
    const float h = scene.tileOffsetX;
    const float v = scene.tileOffsetY;
    const float e = view.aspect;
    const Matrix projection =
        MatrixPerspectiveOffCenterLH(s * (h - kHalfWidthAtNear), s * (h + kHalfWidthAtNear),
                                     s * (e * v - kHalfWidthAtNear * e), s * (e * v + kHalfWidthAtNear * e),
                                     kNearPlane, kFarPlane);
    Vector3 eye, target, up;
    camera.GetEye(eye.x, eye.y, eye.z);
    camera.GetTarget(target.x, target.y, target.z);
    camera.GetUp(up.x, up.y, up.z);
    view.combined = MatrixMultiply(MatrixLookAtLH(eye, target, up), projection);
    return view;
}

} // namespace

float Scene::GetProjectionScale() const
{
    CameraView view;
    SetUpViewport(gptWorld ? gptWorld->GetCurrentCamera() : nullptr, view);
    return std::atan(tileScale * kHalfWidthAtNear * view.aspect / kNearPlane);
}

int32_t Scene::WorldToScreen(float x, float y, float z, float& screenX, float& screenY, float* depth) const
{
    const OrbitCamera* camera = gptWorld ? gptWorld->GetCurrentCamera() : nullptr;
    if (!camera)
        return 0;
    const CameraView view = MakeView(*camera, *this);
    const Vector4 p = Vec3Transform(Vector3{x, y, z}, view.combined);
    if (!(p.w >= 1.0f))
        return 0;
    const float d = p.z / p.w;
    if (!(d <= 1.0f))
        return 0;
    // From the viewport's -1..1 to the back buffer's, then to fractions of the screen.
    const float deviceX = p.x / p.w / view.xScale + view.xOffset;
    const float deviceY = p.y / p.w / view.yScale + view.yOffset;
    screenX = (deviceX + 1.0f) * 0.5f;
    screenY = (1.0f - deviceY) * 0.5f;
    if (depth)
        *depth = d;
    return 1;
}

bool Scene::PickGroundPlane(const OrbitCamera& camera, float x, float y, float height, float point[3]) const
{
    const CameraView view = MakeView(camera, *this);
    Matrix inverse;
    if (!MatrixInverse(view.combined, inverse))
        return false;
    const float deviceX = (2.0f * x - 1.0f - view.xOffset) * view.xScale;
    const float deviceY = (1.0f - 2.0f * y - view.yOffset) * view.yScale;
    const Vector3 farPoint = Vec3TransformCoord(Vector3{deviceX, deviceY, kUnprojectDepth}, inverse);
    Vector3 eye;
    camera.GetEye(eye.x, eye.y, eye.z);
    const Vector3 ray = Vec3Normalize(Vec3Subtract(farPoint, eye));
    if (!(-ray.y > kMinimumDescent))
        return false;
    const float t = (height - eye.y) / ray.y;
    point[0] = eye.x + ray.x * t;
    point[1] = height;
    point[2] = eye.z + ray.z * t;
    return true;
}

int32_t Scene::GetPickedTile(float& x, float& z) const
{
    x = pickedPoint[0] * Ground::kInverseCellSize;
    z = pickedPoint[2] * Ground::kInverseCellSize;
    return pickState;
}

void Scene::SetSkyScales(int32_t channel, float scale, float second)
{
    if (channel < 0 || channel > 1)
        return;
    lightScales[channel][0] = scale;
    lightScales[channel][1] = second;
    // The renderer's light boosts: the sun light and the material take channel 1, the terrain's
    // shader constants channel 0; the next frame lights the scene again with them.
    if (renderer)
        renderer->SetLightBoost(channel, scale, second);
    lastLightTime = -1;
}

float Scene::GetTreeFadeHeight(const Ground* map) const
{
    const int32_t distance = map ? map->GetTerrainDrawDistance() : 0;
    return float(std::max(distance, 60)) * 40.48f;
}

float Scene::GetTreeFade(const Ground* map) const
{
    const float c = GetTreeFadeHeight(map);
    const float d = 0.3f * c;
    return std::clamp(1.0f - (eyeAboveGround - d) / std::max(0.001f, c - d), 0.0f, 1.0f);
}
