/*
 * Builds the triangles of a light from the first point set of a model. The constructor reads the
 * points, colour, size and angles once and works out the beam's spread; Draw then places them with
 * the owner's current world matrix, or as they stand without an owner, and appends vertices to the
 * caller's array. The sprite's corners come from the shared gBillboardBasis.
 */
#include "Engine/Render/LightGlow.h"

#include "Engine/Core/PackSystem.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/ModelInstance.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kDegrees = 3.14159265f / 180.0f;
} // namespace

// Each early return leaves pointCount at 0, so Draw adds nothing, although the light still counts
// as valid and on.
LightGlow::LightGlow(const char* modelName, ModelInstance* object) : owner(object)
{
    valid = 1;
    state = 1;
    if (!modelName || !gptPackSystem)
        return;
    model = gptPackSystem->GetModel(modelName);
    const ModelGroup* group = model && model->groupCount > 0 ? &model->groups[0] : nullptr;
    if (!group || !group->pointSets || group->elementCount <= 0)
        return;
    const ModelPointSet& set = group->pointSets[0];
    pointCount = set.pointCount >= 2 ? 2 : set.pointCount > 0 ? 1 : 0;
    for (int32_t i = 0; i < pointCount; ++i)
        points[i] = {set.points[i].x, set.points[i].y, set.points[i].z};
    colour = set.packedColor;
    // valueA holds the bits of a float, so they are copied and not converted. A size that is not
    // finite becomes 0, which Draw skips.
    std::memcpy(&size, &set.valueA, sizeof size);
    if (!std::isfinite(size))
        size = 0.0f;
    // A valueB of 0x001E000A gives angles of 10 and 30 degrees. With a beam 100 long, spread is
    // about 17.6 and outerRatio about 3.27.
    angles[0] = float(set.valueB & 0xFFFF);
    angles[1] = float(set.valueB >> 16);
    if (pointCount == 2) {
        beam = Vec3Subtract(points[1], points[0]);
        const float length = Vec3Length(beam);
        spread = length * std::tan(angles[0] * kDegrees);
        // A first angle of 0 gives no spread: no ratio, and the beam is not drawn.
        outerRatio = spread != 0.0f ? length * std::tan(angles[1] * kDegrees) / spread : 0.0f;
    }
}

LightGlow::~LightGlow()
{
    Release();
}

// Clearing `model` lets the destructor call this again without a second release.
void LightGlow::Release()
{
    valid = 0;
    state = 0;
    if (model && gptPackSystem)
        gptPackSystem->ReleaseResource(model);
    model = nullptr;
}

// Tests neither `state` nor `valid`, so the caller decides whether a hidden light is drawn. `out`
// needs room for 12 vertices from `count` on.
void LightGlow::Draw(ParticleVertex* out, int32_t& count, const Vector3& eye) const
{
    const float b = size * intensity;
    // Written as a negation so that NaN is turned away too.
    if (!(b > 0.0f) || pointCount <= 0)
        return;
    const float s = 10.0f * b;
    const Vector3 local = {points[0].x - offset[0], points[0].y - offset[1], points[0].z - offset[2]};
    const Vector3 p = owner ? Vec3TransformCoord(local, owner->GetWorldMatrix()) : local;
    const Vector3* c = gBillboardBasis.corners;
    static constexpr int32_t kOrder[6] = {0, 1, 2, 1, 3, 2};
    static constexpr float kUv[6][2] = {{0, 0.5f}, {1, 0.5f}, {0, 1}, {1, 0.5f}, {1, 1}, {0, 1}};
    for (int32_t i = 0; i < 6; ++i) {
        const Vector3& k = c[kOrder[i]];
        out[count + i] = {p.x + k.x * s, p.y + k.y * s, p.z + k.z * s, colour, kUv[i][0], kUv[i][1]};
    }
    count += 6;
    if (pointCount < 2 || spread == 0.0f)
        return;
    const Vector3 d = owner ? Vec3TransformNormal(beam, owner->GetWorldMatrix()) : beam;
    const Vector3 e = Vec3Subtract(eye, p);
    // At right angles to both the beam and the line to the eye, so the fan turns its flat side to
    // the viewer.
    Vector3 side = Vec3Cross(d, e);
    const float length = Vec3Length(side);
    // No length, or the beam seen end-on: no side to fan out to.
    if (!(length > 1e-6f))
        return;
    // Intensity scales the beam's width and its length alike: 0.5 halves both.
    side = Vec3Scale(side, spread * intensity / length);
    const Vector3 end = Vec3Add(p, Vec3Scale(d, intensity));
    // Halves the alpha and keeps the colour: 0xFF becomes 0x7F. The second triangle uses it, with
    // its far edge outerRatio times as wide.
    const uint32_t half = ((colour >> 25) << 24) | (colour & 0xFFFFFF);
    const float r = outerRatio;
    out[count + 0] = {p.x, p.y, p.z, colour, 0.0f, 0.25f};
    out[count + 1] = {end.x + side.x, end.y + side.y, end.z + side.z, colour, 0.99f, 0.0f};
    out[count + 2] = {end.x - side.x, end.y - side.y, end.z - side.z, colour, 0.99f, 0.5f};
    out[count + 3] = {p.x, p.y, p.z, half, 0.0f, 0.25f};
    out[count + 4] = {end.x + side.x * r, end.y + side.y * r, end.z + side.z * r, half, 0.99f, 0.0f};
    out[count + 5] = {end.x - side.x * r, end.y - side.y * r, end.z - side.z * r, half, 0.99f, 0.5f};
    count += 6;
}
