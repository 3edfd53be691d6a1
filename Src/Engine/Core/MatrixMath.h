#pragma once
// Matrix helpers of the engine's 3D maths. Row vectors: a point is transformed as v x M, so
// MatrixMultiply(a, b) applies a first and then b. Left-handed: a positive angle turns y toward z
// about x, z toward x about y and x toward y about z, clockwise when seen along the axis toward
// the origin.

#include "Engine/Core/MathTypes.h"

Matrix MatrixIdentity();
bool MatrixIsIdentity(const Matrix& m);
// a x b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranspose(const Matrix& m);
float MatrixDeterminant(const Matrix& m);
// The inverse into `out`; false (out untouched) when the determinant is 0. The determinant is
// given back through `determinant` when it is not null.
bool MatrixInverse(const Matrix& m, Matrix& out, float* determinant = nullptr);

Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float sx, float sy, float sz);
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// Roll about z first, then pitch about x, then yaw about y: Rz(roll) x Rx(pitch) x Ry(yaw).
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
// The rotation of a unit quaternion.
Matrix MatrixRotationQuaternion(const Quaternion& q);

// Left-handed view looking from the eye at the target; the view's z axis points at the target.
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
// Left-handed perspective projection: vertical field of view in radians, width / height, near and
// far plane distances; depth runs 0 at the near plane to 1 at the far one.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// Left-handed perspective projection of the view window (left, right, bottom, top) at the near
// plane; depth 0 at the near plane to 1 at the far one.
Matrix MatrixPerspectiveOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
// Left-handed orthographic projection of a width x height window centred on the view axis; depth 0
// at the near plane to 1 at the far one.
Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar);
