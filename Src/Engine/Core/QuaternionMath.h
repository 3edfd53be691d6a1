#pragma once
// Quaternion helpers of the engine's 3D maths, matching its row-vector matrices: the matrix of
// QuaternionMultiply(a, b) is the matrix of a times the matrix of b, that is rotation a first, then
// rotation b.

#include "Engine/Core/MathTypes.h"

Quaternion QuaternionIdentity();
// Rotation a, then rotation b.
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);
float QuaternionLength(const Quaternion& q);
// The quaternion divided by its length; a zero quaternion is returned unchanged.
Quaternion QuaternionNormalize(const Quaternion& q);
// The rotation by `angle` radians about the axis (normalised first).
Quaternion QuaternionRotationAxis(const Vector3& axis, float angle);
// The quaternion's (x, y, z) as they are, not normalised, and its angle 2 acos(w) (w taken within
// -1 .. 1).
void QuaternionToAxisAngle(const Quaternion& q, Vector3& axis, float& angle);
