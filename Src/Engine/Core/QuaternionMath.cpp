/*
 * Builds, combines and decodes rotations stored as (x, y, z, w), where w is the cosine of half the
 * angle and x, y, z are the unit axis times its sine.
 */
#include "Engine/Core/QuaternionMath.h"

#include "Engine/Core/VectorMath.h"

#include <cmath>

Quaternion QuaternionIdentity()
{
    return {0.0f, 0.0f, 0.0f, 1.0f};
}

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b)
{
    // The Hamilton product b · a: applying a and then b.
    return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y,
            b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
            b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w,
            b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

float QuaternionLength(const Quaternion& q)
{
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

Quaternion QuaternionNormalize(const Quaternion& q)
{
    float length = QuaternionLength(q);
    if (length == 0.0f)
        return q;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Quaternion QuaternionRotationAxis(const Vector3& axis, float angle)
{
    Vector3 n = Vec3Normalize(axis);
    float s = std::sin(angle * 0.5f);
    // A quarter turn about z gives about (0, 0, 0.707, 0.707).
    return {n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f)};
}

void QuaternionToAxisAngle(const Quaternion& q, Vector3& axis, float& angle)
{
    axis = {q.x, q.y, q.z};
    // Rounding can push w just past 1, where acos would return NaN. For the quarter turn, 2
    // acos(0.707) gives back about 1.571.
    float w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
    angle = 2.0f * std::acos(w);
}
