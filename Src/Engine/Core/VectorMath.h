#pragma once
// Vector helpers of the engine's 3D maths (row vectors, left-handed).

#include "Engine/Core/MathTypes.h"

Vector3 Vec3Add(const Vector3& a, const Vector3& b);
Vector3 Vec3Subtract(const Vector3& a, const Vector3& b);
Vector3 Vec3Scale(const Vector3& v, float s);
float Vec3Dot(const Vector3& a, const Vector3& b);
Vector3 Vec3Cross(const Vector3& a, const Vector3& b);
float Vec3Length(const Vector3& v);
float Vec3LengthSq(const Vector3& v);
// The vector divided by its length; a zero vector stays zero.
Vector3 Vec3Normalize(const Vector3& v);

// (x, y, z, 1) x M.
Vector4 Vec3Transform(const Vector3& v, const Matrix& m);
// (x, y, z, 1) x M divided by the resulting w (w 0 leaves the undivided point).
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m);
// (x, y, z, 0) x M: the 3 x 3 part only, no translation.
Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m);
