/*
 * Computes on small float vectors by value and leaves its arguments unchanged. Vectors are rows
 * multiplied from the left, so the translation sits in row 3 of the matrix. Length and normalising
 * build on the squared length, and the coordinate transform on the four-component one.
 */
#include "Engine/Core/VectorMath.h"

#include <cmath>

Vector3 Vec3Add(const Vector3& a, const Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 Vec3Subtract(const Vector3& a, const Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 Vec3Scale(const Vector3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

float Vec3Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The operand order sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), the reverse (0, 0,
// -1).
Vector3 Vec3Cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3LengthSq(const Vector3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

float Vec3Length(const Vector3& v)
{
    return std::sqrt(Vec3LengthSq(v));
}

Vector3 Vec3Normalize(const Vector3& v)
{
    float length = Vec3Length(v);
    // Dividing by zero here would fill the result with NaN.
    if (length == 0.0f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

Vector4 Vec3Transform(const Vector3& v, const Matrix& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2],
            v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3]};
}

Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m)
{
    Vector4 r = Vec3Transform(v, m);
    if (r.w == 0.0f)
        return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m)
{
    // The result is not normalised, so a scaling matrix changes its length.
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}
