// The Renderer's matrices: the perspective projection with its window, the camera, mirrored, sky and
// shadow views, the transform set-ups of the passes and the projection of points between the world
// and the screen.
#include "Engine/Render/Renderer.h"

#include "Engine/Core/MatrixMath.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kNearPlane = 8.0f;
constexpr float kFarPlane = 65535.0f;
constexpr float kWindowHalf = 9.0f;
constexpr float kShadowDepth = 65535.0f;
constexpr float kShadowCentreStep = 0.005502063f;
constexpr float kUnprojectDepth = 0.94f;

GfxMatrix ToDevice(const Matrix& m)
{
    GfxMatrix out;
    static_assert(sizeof out == sizeof m);
    std::memcpy(&out, &m, sizeof out);
    return out;
}

// Maps fractions with y down to the device range: (0, 0) goes to (-1, 1) and (1, 1) to (1, -1).
Matrix TwoDMatrix()
{
    Matrix m = MatrixIdentity();
    m.m[0][0] = 2.0f;
    m.m[1][1] = -2.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

bool SameVector(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Down to a multiple of the grid step (toward zero).
float ToGrid(float value, float step)
{
    // Truncation makes 100 and -100 with a step of 92 into 92 and -92, and everything between
    // those two falls to 0.
    return std::trunc(value / step) * step;
}

} // namespace

float DegreesToRadians(float degrees)
{
    return degrees * 0.017453292f;
}

// Subtracts from the offset its part along the direction, which must have unit length. The line
// counts both ways, so a point behind the origin is measured too.
float DistancePointToRay(const Vector3& origin, const Vector3& direction, const Vector3& point)
{
    const Vector3 offset = Vec3Subtract(point, origin);
    const Vector3 along = Vec3Scale(direction, Vec3Dot(offset, direction));
    return Vec3Length(Vec3Subtract(offset, along));
}

void Renderer::SetTransform(GfxTransform which, const Matrix& m)
{
    if (mDevice)
        mDevice->SetTransform(which, ToDevice(m));
}

void Renderer::SetProjectionWindow(float scale, float horizontal, float vertical)
{
    mProjectionScale = scale;
    mProjectionH = horizontal;
    mProjectionV = vertical;
}

void Renderer::SetProjection(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return;
    const float e = float(height) / float(width);
    const float s = mProjectionScale;
    const float h = mProjectionH;
    const float v = mProjectionV;
    // The width is fixed and the height follows the aspect: at scale 1 with no shift, 800 x 600
    // gives e = 0.75 and a near-plane window of -9 to 9 by -6.75 to 6.75.
    const float top = s * (e * v + kWindowHalf * e);
    mProjection = MatrixPerspectiveOffCenterLH(s * (h - kWindowHalf), s * (h + kWindowHalf),
                                               s * (e * v - kWindowHalf * e), top, kNearPlane, kFarPlane);
    mProjectionTop = top * (mSettings ? mSettings->fieldOfView : 1.0f);
    SetTransform(GfxTransform::Projection, mProjection);
}

void Renderer::ResetWorld()
{
    mWorld = MatrixIdentity();
    SetTransform(GfxTransform::World, mWorld);
}

void Renderer::Reset3DTransforms()
{
    ResetWorld();
    SetProjection(mPresentParams.backBufferWidth, mPresentParams.backBufferHeight);
}

void Renderer::SetWorldMatrix(const Matrix& world)
{
    mWorld = world;
    SetTransform(GfxTransform::World, mWorld);
}

void Renderer::SetWorldFromObject(const ModelInstance& object)
{
    SetWorldMatrix(object.GetWorldMatrix());
}

void Renderer::SetReflectionPlane(float a, float height, float c)
{
    mReflectionPlane[0] = a;
    mReflectionPlane[1] = height;
    mReflectionPlane[2] = c;
}

// Computes the camera, sky and shadow matrices but sends nothing to the device; the Apply methods
// do that.
void Renderer::SetCameraView(OrbitCamera* camera, int32_t mirrored)
{
    if (!camera)
        return;
    Vector3 target, eye, up;
    camera->GetTarget(target.x, target.y, target.z);
    camera->GetEye(eye.x, eye.y, eye.z);
    camera->GetUp(up.x, up.y, up.z);
    const Vector3 plainEye = eye, plainTarget = target, plainUp = up;
    if (mirrored) {
        const float m = mReflectionPlane[1];
        // Reflects heights about the plane: with m = 100 an eye at 300 goes to -100. The up vector
        // becomes the negative of its mirror image, so its y keeps its sign.
        eye.y = 2.0f * m - eye.y;
        target.y = 2.0f * m - target.y;
        up.x = -up.x;
        up.z = -up.z;
    }
    mCameraView = MatrixLookAtLH(eye, target, up);
    Vector3 d = Vec3Subtract(target, eye);
    if (Vec3Length(d) > 0.0f)
        d = Vec3Normalize(d);
    // Looking from the origin keeps the sky from shifting as the eye moves; only the direction
    // counts.
    mSkyView = MatrixLookAtLH(Vector3{0.0f, 0.0f, 0.0f}, d, up);

    // The shadow view follows the camera itself, never its mirror image.
    const float step = gptWorld ? float(gptWorld->cellSize) : 92.0f;
    const Ground* ground = camera->GetGround() ? camera->GetGround() : (gptWorld ? gptWorld->GetGround() : nullptr);
    float above = plainEye.y - (ground ? ground->GetHeightAt(plainEye.x, plainEye.z) : 0.0f);
    // Whole steps keep the extent constant through small height changes. With a step of 92, height
    // 60 gives 0 and an extent of 512, while 100 gives 92 and 2628, capped at 1536.
    above = std::floor(above / step) * step;
    const float extent = std::min(above * 23.0f + 512.0f, 1536.0f);
    Vector3 u = Vec3Subtract(plainEye, plainTarget);
    if (Vec3Length(u) > 0.0f)
        u = Vec3Normalize(u);
    // u points from target to eye, so the centre moves ahead of the camera: extent 1536 and step
    // 92 put it about 777 units forward.
    Vector3 centre = Vec3Subtract(plainEye, Vec3Scale(u, extent * kShadowCentreStep * step));
    centre = {ToGrid(centre.x, step), ToGrid(centre.y, step), ToGrid(centre.z, step)};
    const LightRecord& row = mLightTable[mCurrentRow];
    // The limit of -0.5 keeps the shadow eye at least 0.5 above the centre, so the two stay apart
    // and the look-at has a direction.
    const Vector3 shadowEye = {centre.x - row.sunX, centre.y - std::min(row.sunY, -0.5f), centre.z - row.sunZ * 0.25f};
    mShadowProjection = MatrixOrthoLH(extent, extent, -kShadowDepth, kShadowDepth);
    mShadowCentre = centre;
    // Exact comparison works because centre and extent are snapped to steps, so small camera moves
    // can yield identical values.
    if (SameVector(shadowEye, mShadowEye) && extent == mShadowExtent && SameVector(plainUp, mShadowUp))
        return; // the shadow view stays as it is
    mShadowEye = shadowEye;
    mShadowExtent = extent;
    mShadowUp = plainUp;
    mShadowViewChanged = true;
    mShadowView = MatrixLookAtLH(shadowEye, centre, plainUp);
}

// mCombined and its inverse serve the point methods below, so the last camera, sky or shadow
// set-up decides which view they use. Set the world matrix first: changing mWorld later does not
// refresh them.
void Renderer::ApplyCameraTransforms()
{
    SetTransform(GfxTransform::Projection, mProjection);
    SetTransform(GfxTransform::View, mCameraView);
    mCombined = MatrixMultiply(MatrixMultiply(mWorld, mCameraView), mProjection);
    mShadowTexture = MatrixTranspose(mCombined);
    MatrixInverse(mCombined, mInverseCombined);
}

void Renderer::ApplySkyTransforms()
{
    SetTransform(GfxTransform::Projection, mProjection);
    SetTransform(GfxTransform::View, mSkyView);
    mCombined = MatrixMultiply(MatrixMultiply(mWorld, mSkyView), mProjection);
    MatrixInverse(mCombined, mInverseCombined);
}

void Renderer::ApplyShadowTransforms()
{
    SetTransform(GfxTransform::Projection, mShadowProjection);
    SetTransform(GfxTransform::View, mShadowView);
    mCombined = MatrixMultiply(MatrixMultiply(mWorld, mShadowView), mShadowProjection);
    mShadowTexture = MatrixTranspose(mCombined);
    MatrixInverse(mCombined, mInverseCombined);
    // Kept apart so that ProjectToShadowMap still works after a camera or sky pass has replaced
    // mCombined.
    mShadowCombined = mCombined;
}

// Sends the stored matrices again, for instance after Apply2DTransforms, which overrides the
// device's but leaves the members alone; mCombined is not recomputed.
void Renderer::ApplyCameraStates()
{
    SetTransform(GfxTransform::View, mCameraView);
    SetTransform(GfxTransform::Projection, mProjection);
    SetTransform(GfxTransform::World, mWorld);
}

void Renderer::Apply2DTransforms()
{
    const Matrix identity = MatrixIdentity();
    SetTransform(GfxTransform::View, identity);
    SetTransform(GfxTransform::Projection, identity);
    SetTransform(GfxTransform::World, TwoDMatrix());
}

bool Renderer::TakeShadowViewChanged(bool clear)
{
    const bool changed = mShadowViewChanged;
    if (clear)
        mShadowViewChanged = false;
    return changed;
}

// Returns 0 on success and 1 for a point with w below 1 or depth above 1, leaving the outputs
// untouched. Results may lie outside -1..1.
int32_t Renderer::ProjectPoint(float x, float y, float z, float& sx, float& sy, float* depth)
{
    const Vector4 v = Vec3Transform(Vector3{x, y, z}, mCombined);
    if (v.w < 1.0f)
        return 1;
    const float d = v.z / v.w;
    if (d > 1.0f)
        return 1;
    sx = v.x / v.w;
    sy = v.y / v.w;
    if (depth)
        *depth = d;
    return 0;
}

// Unlike in ProjectPoint, 1 means success here. A bound of 1 is the edge of the view.
int32_t Renderer::IsPointInView(float x, float y, float z, float bound, float depthLimit, Vector3* point)
{
    const Vector4 v = Vec3Transform(Vector3{x, y, z}, mCombined);
    if (v.w < 0.0001f)
        return 0;
    const Vector3 p = {v.x / v.w, v.y / v.w, v.z / v.w};
    if (p.z > depthLimit || std::fabs(p.x) > bound || std::fabs(p.y) > bound)
        return 0;
    if (point)
        *point = p;
    return 1;
}

int32_t Renderer::ProjectToShadowMap(float x, float y, float z, float& sx, float& sy)
{
    const Vector4 v = Vec3Transform(Vector3{x, y, z}, mShadowCombined);
    const float w = v.w != 0.0f ? v.w : 1.0f;
    sx = v.x / w;
    sy = v.y / w;
    return 0;
}

// Builds its own sky-view matrix, so mCombined is unaffected. The result grows from the centre:
// (0.5, 0.25) gives 0.75 * 106, truncated to 79, and 255 is returned for a point that cannot be
// projected.
int32_t Renderer::ProjectPointSize(float x, float y, float z, float& sx, float& sy)
{
    const Matrix m = MatrixMultiply(MatrixMultiply(mWorld, mSkyView), mProjection);
    const Vector4 v = Vec3Transform(Vector3{x, y, z}, m);
    if (v.w < 1.0f || v.z / v.w > 1.0f)
        return 255;
    sx = v.x / v.w;
    sy = v.y / v.w;
    return int32_t((std::fabs(sx) + std::fabs(sy)) * 106.0f);
}

void Renderer::TransformPoint(Vector3& point)
{
    point = Vec3TransformCoord(point, mWorld);
}

// Applies the mapping stored by SetViewportPixels, then takes the point at a fixed depth back
// through mInverseCombined. That inverse includes mWorld, so the result is in world space only
// while mWorld is identity.
void Renderer::UnprojectScreenPoint(float sx, float sy, float& x, float& y, float& z)
{
    const float px = (sx - mXOffset) * mXScale;
    const float py = (sy - mYOffset) * mYScale;
    const Vector4 v = Vec3Transform(Vector3{px, py, kUnprojectDepth}, mInverseCombined);
    const float w = v.w != 0.0f ? v.w : 1.0f;
    x = v.x / w;
    y = v.y / w;
    z = v.z / w;
}

// The direction is not normalised, while DistancePointToRay needs unit length.
void Renderer::ScreenRayDirection(float sx, float sy, Vector3& direction, const Vector3& origin)
{
    Vector3 p;
    UnprojectScreenPoint(sx, sy, p.x, p.y, p.z);
    direction = Vec3Subtract(p, origin);
}
