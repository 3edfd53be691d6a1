// The level of detail of world objects: the mesh of group 0 that a triangle budget allows at the
// object's distance, and the camera-facing copies of meshes that turn toward the eye.
#include "Engine/Scene/ModelInstance.h"

#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/MatrixMath.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include <cmath>

namespace {

constexpr float kLodCellSize = 64.0f;     // distances count in steps of 64 world units
constexpr float kNestedPassFactor = 0.125f;
constexpr float kCullBudget = 0.5f;       // a cullable object with no more budget is not drawn

// |v| / 64 truncated; huge values are pinned rather than undefined.
int32_t LodSteps(float v)
{
    return Ground::TruncateToInt(std::fabs(v) / kLodCellSize);
}

} // namespace

// Turns the offset into one step distance, the distance into a triangle budget, and the budget
// into a mesh of group 0. Without a ground or meshes it returns 0 and leaves mLodLevel,
// mCurrentMesh and lodFlags as they were.
int32_t ModelInstance::SelectLod(float dx, float dy, float dz)
{
    const int32_t count = GroupMeshCount();
    if (!mGround || count <= 0)
        return 0;
    const ModelMesh* meshes = mGroups[0].meshes;
    const int32_t flat = GetGridDistance(0, 0, LodSteps(dx), LodSteps(dz));
    const int32_t d = GetGridDistance(0, 0, flat, LodSteps(dy));

    float factor = mGround->GetLodFactor(GetLodClass());
    if (const Scene* scene = GetWorldScene()) {
        if (scene->nestedPasses > 0)
            factor *= kNestedPassFactor;
        if (scene->secondaryPass)
            factor *= kNestedPassFactor;
    }
    // The step count becomes a float before it is squared, so a far object cannot overflow an
    // integer.
    const float distance = float(d);
    // The budget falls with the square of the distance. With a sizeMetric of 1700 and a factor of
    // 1 it is 1700 at d = 0, 340 at d = 1 and 100 at d = 2.
    const float budget = meshes[0].sizeMetric / (4.0f * distance * distance + 1.0f) * factor;

    // Bit 1 lets the object be culled and bit 2 holds the verdict, which is worked out afresh on
    // each call that gets here.
    if ((lodFlags & 1) && budget <= kCullBudget)
        lodFlags |= 2;
    else
        lodFlags &= uint8_t(~2);

    // The first mesh under the budget wins, so the order of the meshes matters. The test is
    // strict: a budget of 100 refuses 100 triangles and takes 99. If none fits, the last mesh is
    // used.
    int32_t level = count - 1;
    for (int32_t i = 0; i < count; ++i) {
        if (float(meshes[i].triangleCount) < budget) {
            level = i;
            break;
        }
    }
    // A negative override means none. A forced level is held to the last mesh and does not change
    // the cull bit set above.
    const int32_t forced = gptWorld ? gptWorld->Settings().objectLodOverride : -1;
    if (forced >= 0)
        level = forced < count - 1 ? forced : count - 1;

    mLodLevel = level;
    mCurrentMesh = &mGroups[0].meshes[level];
    return level;
}

void ModelInstance::BuildFacingCopy(const OrbitCamera& camera, int32_t key, int32_t level)
{
    const int32_t count = mModel && mGroups && mModel->groupCount > 0 && mGroups[0].meshes ? mGroups[0].elementCount : 0;
    if (count <= 0)
        return;
    if (level >= count)
        level = count - 1;
    if (level < 0)
        level = 0;
    ModelMesh& mesh = mGroups[0].meshes[level];
    if (mesh.facingKey == key)
        return;
    // The key is stored before the work, so a mesh without points is passed over at once when the
    // same key comes again.
    mesh.facingKey = key;
    if (mesh.pointCount <= 0)
        return;
    if (!mesh.derivedCopy) {
        mesh.derivedCopy = AllocateMemory(mesh.pointCount * int32_t(sizeof(ModelPoint)));
        if (!mesh.derivedCopy)
            return;
    }
    float heading = 0.0f, elevation = 0.0f;
    camera.MeasureFromEye(&heading, &elevation, nullptr);
    // Only half of the elevation is applied, so the copy follows the eye fully in heading but
    // leans only halfway toward it.
    const Matrix turn = MatrixMultiply(MatrixMultiply(MatrixIdentity(), MatrixRotationX(-elevation * 0.5f)),
                                       MatrixRotationY(heading));
    auto* copy = static_cast<ModelPoint*>(mesh.derivedCopy);
    for (int32_t i = 0; i < mesh.pointCount; ++i) {
        // Each rebuild reads the untouched mesh points and not the previous copy, so turns do not
        // add up.
        const ModelPoint& p = mesh.points[i];
        const Vector3 turned = Vec3TransformNormal({p.x, p.y, p.z}, turn);
        copy[i] = {turned.x, turned.y, turned.z};
    }
}
