// The triangles of world objects as the renderer's passes take them: the current mesh written as
// vertices (with a pick-ray test), the ground-conform lift, the level-of-detail and camera-facing
// gatherers and the point list. Every gatherer writes from `out` on without allocating; the
// caller gives room for 3 vertices a triangle (1 a point) and the running vertex count.
#include "Engine/Scene/ModelInstance.h"

#include "Engine/Core/MatrixMath.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/LitVertex.h"
#include "Engine/Scene/MeshVertex.h"
#include "Engine/Scene/Model.h"
#include "Engine/Shell/World.h"

namespace {

// Smallest determinant that counts as a hit. It is compared with a value that grows with the
// triangle's size and the ray direction's length, neither of which is normalized.
constexpr float kMinDeterminant = 0.0001f;

Vector3 PointOf(const ModelPoint& p)
{
    return {p.x, p.y, p.z};
}

void WriteMeshVertex(MeshVertex& v, const ModelPoint& p, const float normal[3], const float uv[2], float du, float dv)
{
    v = {p.x, p.y, p.z, normal[0], normal[1], normal[2], uv[0] + du, uv[1] + dv};
}

void WriteLitVertex(LitVertex& v, float x, float y, float z, uint32_t color, const float uv[2], float du, float dv)
{
    v = {x, y, z, color, uv[0] + du, uv[1] + dv};
}

// The mesh `level` of a group (the last one when it has fewer), or null.
ModelMesh* LevelMesh(const ModelGroup* groups, int32_t groupCount, int32_t group, int32_t level)
{
    if (!groups || group < 0 || group >= groupCount || !groups[group].meshes || groups[group].elementCount <= 0)
        return nullptr;
    const int32_t count = groups[group].elementCount;
    if (level >= count)
        level = count - 1;
    if (level < 0)
        level = 0;
    return &groups[group].meshes[level];
}

} // namespace

// Solves for the hit point in the triangle's edge coordinates but keeps u, v and the ray parameter
// multiplied by det, which saves the division. For corners (0,0,0), (1,0,0), (0,1,0) and a ray
// from (0.25,0.25,1) along (0,0,-1), det is 1, u and v are 0.25 and the final product is 1: a hit.
bool RayHitsTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& origin,
                     const Vector3& direction)
{
    const Vector3 e1 = Vec3Subtract(p1, p0);
    const Vector3 e2 = Vec3Subtract(p2, p0);
    const Vector3 pv = Vec3Cross(direction, e2);
    const float det = Vec3Dot(e1, pv);
    // A negative determinant means the ray meets the back of the triangle, and one near zero means
    // it runs almost parallel to the plane. Both are misses, so corner order decides which side
    // can be picked.
    if (det < kMinDeterminant)
        return false;
    const Vector3 tv = Vec3Subtract(origin, p0);
    const float u = Vec3Dot(tv, pv);
    if (u < 0.0f || u > det)
        return false;
    const Vector3 qv = Vec3Cross(tv, e1);
    const float v = Vec3Dot(direction, qv);
    // u and v are scaled by det, so the edge opposite p0 lies at u + v = det and not at 1. Points
    // exactly on an edge count as hits.
    if (v < 0.0f || u + v > det)
        return false;
    // The ray parameter (times det, which is positive here): a triangle behind the origin is no hit.
    return Vec3Dot(e2, qv) >= 0.0f;
}

// Brings the ray to the mesh once, so that the points need not be transformed for each test. The
// direction keeps whatever length the inverse matrix gives it.
void ModelInstance::ModelSpaceRay(const Vector3& origin, const Vector3& direction, Vector3& modelOrigin,
                                  Vector3& modelDirection)
{
    // The inverse is computed only when a ray needs it. Code that changes mWorldMatrix must set
    // kFlagInverseStale, or later rays are tested against the old placement.
    if (mFlags & kFlagInverseStale) {
        mFlags &= uint8_t(~kFlagInverseStale);
        MatrixInverse(mWorldMatrix, inverseWorldMatrix);
    }
    modelDirection = Vec3TransformNormal(direction, inverseWorldMatrix);
    // The position is subtracted first because Vec3TransformNormal ignores a matrix's translation.
    // mX, mY and mZ must therefore agree with the placement in mWorldMatrix.
    modelOrigin = Vec3TransformNormal(Vec3Subtract(origin, {mX, mY, mZ}), inverseWorldMatrix);
}

// Writes the vertices and tests the ray in one pass. With a null `out` it still counts and tests,
// and with a null `vertexCount` it still writes. The result is false when the object is not
// pickable or either half of the ray is missing.
bool ModelInstance::GatherTriangles(int32_t* vertexCount, MeshVertex* out, const Vector3* rayOrigin,
                                    const Vector3* rayDirection)
{
    const ModelMesh* mesh = mCurrentMesh;
    if (!mesh || mesh->triangleCount <= 0)
        return false;
    const bool withRay = (mFlags & kFlagPickable) && rayOrigin && rayDirection;
    if (vertexCount)
        *vertexCount += 3 * mesh->triangleCount;
    Vector3 origin{}, direction{};
    if (withRay)
        ModelSpaceRay(*rayOrigin, *rayDirection, origin, direction);
    bool hit = false;
    for (int32_t t = 0; t < mesh->triangleCount; ++t) {
        const ModelTriangle& triangle = mesh->triangles[t];
        const ModelPoint* corners[3] = {&mesh->points[triangle.corners[0]], &mesh->points[triangle.corners[1]],
                                        &mesh->points[triangle.corners[2]]};
        // One hit is enough, so testing stops there, while the loop goes on to write the remaining
        // triangles.
        if (withRay && !hit)
            hit = RayHitsTriangle(PointOf(*corners[0]), PointOf(*corners[1]), PointOf(*corners[2]), origin, direction);
        if (out)
            for (int32_t k = 0; k < 3; ++k)
                WriteMeshVertex(out[3 * t + k], *corners[k], triangle.normals[k], triangle.uv[k], 0.0f, 0.0f);
    }
    return hit;
}

// Answers yes or no at the first triangle hit, without looking for the nearest. Unlike
// GatherTriangles it takes the direction before the origin and does not ask for kFlagPickable.
bool ModelInstance::RayHitsObject(const Vector3& rayDirection, const Vector3& rayOrigin)
{
    const ModelMesh* mesh = mCurrentMesh;
    if (!mesh || mesh->triangleCount <= 0)
        return false;
    Vector3 origin, direction;
    ModelSpaceRay(rayOrigin, rayDirection, origin, direction);
    for (int32_t t = 0; t < mesh->triangleCount; ++t) {
        const ModelTriangle& triangle = mesh->triangles[t];
        if (RayHitsTriangle(PointOf(mesh->points[triangle.corners[0]]), PointOf(mesh->points[triangle.corners[1]]),
                            PointOf(mesh->points[triangle.corners[2]]), origin, direction))
            return true;
    }
    return false;
}

// Rebuilds the mesh's points from the rest points in derivedCopy and the terrain under each of
// them. Reading the copy and writing the mesh keeps repeated calls from lifting the points further
// and further. The result stays in the mesh, so RayHitsObject and GatherPoints see it too. A mesh
// without a copy is left alone.
void ModelInstance::ConformCurrentMesh()
{
    ModelMesh* mesh = mCurrentMesh;
    if (!mesh || !mesh->derivedCopy || mesh->pointCount <= 0)
        return;
    const auto* copy = static_cast<const ModelPoint*>(mesh->derivedCopy);
    // One level byte for each point follows the points in the same block, so whoever fills
    // derivedCopy for this method must provide both parts.
    const auto* levels = reinterpret_cast<const uint8_t*>(copy + mesh->pointCount);
    const Ground* ground = gptWorld ? gptWorld->GetGround() : nullptr;
    // The sign of the first offset chooses the mode: positive lifts points in model space, zero or
    // negative lays them on the terrain.
    const float base = mConformOffsets[0];
    for (int32_t i = 0; i < mesh->pointCount; ++i) {
        ModelPoint point = copy[i];
        const Vector4 world = Vec3Transform(PointOf(point), mWorldMatrix);
        const float groundHeight = ground ? ground->GetHeightAt(world.x, world.z) : 0.0f;
        if (base > 0.0f) {
            // A level byte picks one of the offsets 0 to 2; larger values fall back to offset 0.
            const uint8_t level = levels[i] < 3 ? levels[i] : 0;
            const float lowest = groundHeight + mConformOffsets[level];
            // Points are only raised, never lowered. With ground at 100 and an offset of 5 the
            // lowest height is 105, so a point at world height 98 goes up by 7 and one at 110
            // stays.
            if (world.y < lowest)
                point.y += lowest - world.y;
        } else {
            // Laid flat on the terrain, in world coordinates.
            point = {world.x, groundHeight - base, world.z};
        }
        mesh->points[i] = point;
    }
}

// The points are conformed before any is written, since the loop reads them from the mesh. Normals
// are taken as stored and do not follow the terrain. Both pointers must be valid once the mesh has
// triangles.
void ModelInstance::GatherConformedTriangles(MeshVertex* out, int32_t* vertexCount)
{
    ModelMesh* mesh = mCurrentMesh;
    if (!mesh || mesh->triangleCount <= 0)
        return;
    ConformCurrentMesh();
    for (int32_t t = 0; t < mesh->triangleCount; ++t) {
        const ModelTriangle& triangle = mesh->triangles[t];
        for (int32_t k = 0; k < 3; ++k)
            WriteMeshVertex(out[3 * t + k], mesh->points[triangle.corners[k]], triangle.normals[k], triangle.uv[k],
                            uvScroll[0], uvScroll[1]);
    }
    *vertexCount += 3 * mesh->triangleCount;
}

// Writes the points just as ConformCurrentMesh leaves them, with no transform of its own, so they
// are world coordinates when the mesh was laid flat. The object's mColor goes into each vertex in
// place of a normal.
void ModelInstance::GatherWorldTriangles(LitVertex* out, int32_t* vertexCount)
{
    ModelMesh* mesh = mCurrentMesh;
    if (!mesh || mesh->triangleCount <= 0)
        return;
    ConformCurrentMesh();
    for (int32_t t = 0; t < mesh->triangleCount; ++t) {
        const ModelTriangle& triangle = mesh->triangles[t];
        for (int32_t k = 0; k < 3; ++k) {
            const ModelPoint& p = mesh->points[triangle.corners[k]];
            WriteLitVertex(out[3 * t + k], p.x, p.y, p.z, mColor, triangle.uv[k], uvScroll[0], uvScroll[1]);
        }
    }
    *vertexCount += 3 * mesh->triangleCount;
}

// Places group 0 by adding (x, y, z) only; the object's rotation and scale are not applied.
// BuildFacingCopy has to run first for the same level if the mesh is to face the camera.
void ModelInstance::GatherLodTriangles(LitVertex* out, int32_t* vertexCount, uint32_t color, int32_t level, float x,
                                       float y, float z)
{
    const ModelMesh* mesh = LevelMesh(mGroups, mModel ? mModel->groupCount : 0, 0, level);
    if (!mesh || mesh->triangleCount <= 0)
        return;
    // The camera-facing copy when one was built, else the mesh as read.
    const auto* points = mesh->derivedCopy ? static_cast<const ModelPoint*>(mesh->derivedCopy) : mesh->points;
    for (int32_t t = 0; t < mesh->triangleCount; ++t) {
        const ModelTriangle& triangle = mesh->triangles[t];
        for (int32_t k = 0; k < 3; ++k) {
            const ModelPoint& p = points[triangle.corners[k]];
            WriteLitVertex(out[3 * t + k], p.x + x, p.y + y, p.z + z, color, triangle.uv[k], 0.0f, 0.0f);
        }
    }
    *vertexCount += 3 * mesh->triangleCount;
}

// Works like GatherLodTriangles, but for the group at mGroupIndex and from the mesh's own points,
// even when a derived copy exists. An index outside the model's groups adds nothing.
void ModelInstance::GatherGroupLodTriangles(LitVertex* out, int32_t* vertexCount, uint32_t color, int32_t level,
                                            float x, float y, float z)
{
    const ModelMesh* mesh = LevelMesh(mGroups, mModel ? mModel->groupCount : 0, mGroupIndex, level);
    if (!mesh || mesh->triangleCount <= 0)
        return;
    for (int32_t t = 0; t < mesh->triangleCount; ++t) {
        const ModelTriangle& triangle = mesh->triangles[t];
        for (int32_t k = 0; k < 3; ++k) {
            const ModelPoint& p = mesh->points[triangle.corners[k]];
            WriteLitVertex(out[3 * t + k], p.x + x, p.y + y, p.z + z, color, triangle.uv[k], 0.0f, 0.0f);
        }
    }
    *vertexCount += 3 * mesh->triangleCount;
}

// Writes one vertex for each point, whether or not a triangle uses it. Points have no normal or
// texture position here, so each gets an upward normal and zero coordinates.
void ModelInstance::GatherPoints(MeshVertex* out, int32_t* vertexCount)
{
    const ModelMesh* mesh = mCurrentMesh;
    if (!mesh || mesh->pointCount <= 0)
        return;
    for (int32_t i = 0; i < mesh->pointCount; ++i) {
        const ModelPoint& p = mesh->points[i];
        out[i] = {p.x, p.y, p.z, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    }
    *vertexCount += mesh->pointCount;
}
