/*
 * Builds, multiplies and inverts 4 x 4 matrices for row vectors, without keeping state between
 * calls. Determinant and inverse both start from Cofactors, and the three axis rotations share
 * AxisRotation. The view matrix writes its axes as columns, and the two perspective projections
 * copy the view z into w for the later division. Results are built in local matrices or from
 * values already read, so an output may replace an input.
 */
#include "Engine/Core/MatrixMath.h"

#include "Engine/Core/VectorMath.h"

#include <cmath>

Matrix MatrixIdentity()
{
    Matrix r{};
    r.m[0][0] = r.m[1][1] = r.m[2][2] = r.m[3][3] = 1.0f;
    return r;
}

// The comparison is exact: a product that is the identity but for rounding gives false.
bool MatrixIsIdentity(const Matrix& m)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (m.m[row][column] != (row == column ? 1.0f : 0.0f))
                return false;
    return true;
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b)
{
    Matrix r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            r.m[row][column] = a.m[row][0] * b.m[0][column] + a.m[row][1] * b.m[1][column] +
                               a.m[row][2] * b.m[2][column] + a.m[row][3] * b.m[3][column];
    return r;
}

Matrix MatrixTranspose(const Matrix& m)
{
    Matrix r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            r.m[row][column] = m.m[column][row];
    return r;
}

namespace {

// The cofactors of the matrix, laid out as the matrix (cofactor[i][j] belongs to entry i, j).
Matrix Cofactors(const Matrix& a)
{
    const float(*m)[4] = a.m;
    // 2 x 2 minors of the lower two rows and of the upper two rows.
    float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    // c0 to c5 take the same column pairs from rows 2 and 3 as s0 to s5 take from rows 0 and 1:
    // number 0 is columns 0 and 1, number 5 is columns 2 and 3.
    float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];

    Matrix r;
    // Leaving out row 0 or 1 keeps both lower rows, so these cofactors expand over the c minors;
    // the last two rows use the s minors in the same way. The signs alternate like a chessboard,
    // starting with plus.
    r.m[0][0] = m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3;
    r.m[0][1] = -(m[1][0] * c5 - m[1][2] * c2 + m[1][3] * c1);
    r.m[0][2] = m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0;
    r.m[0][3] = -(m[1][0] * c3 - m[1][1] * c1 + m[1][2] * c0);
    r.m[1][0] = -(m[0][1] * c5 - m[0][2] * c4 + m[0][3] * c3);
    r.m[1][1] = m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1;
    r.m[1][2] = -(m[0][0] * c4 - m[0][1] * c2 + m[0][3] * c0);
    r.m[1][3] = m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0;
    r.m[2][0] = m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3;
    r.m[2][1] = -(m[3][0] * s5 - m[3][2] * s2 + m[3][3] * s1);
    r.m[2][2] = m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0;
    r.m[2][3] = -(m[3][0] * s3 - m[3][1] * s1 + m[3][2] * s0);
    r.m[3][0] = -(m[2][1] * s5 - m[2][2] * s4 + m[2][3] * s3);
    r.m[3][1] = m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1;
    r.m[3][2] = -(m[2][0] * s4 - m[2][1] * s2 + m[2][3] * s0);
    r.m[3][3] = m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0;
    return r;
}

// The determinant by the first row of the matrix and of its cofactors.
float DeterminantOf(const Matrix& m, const Matrix& c)
{
    return m.m[0][0] * c.m[0][0] + m.m[0][1] * c.m[0][1] + m.m[0][2] * c.m[0][2] + m.m[0][3] * c.m[0][3];
}

// The rotation that turns axis `from` toward axis `to` by `angle` (the third axis stays).
Matrix AxisRotation(int from, int to, float angle)
{
    float s = std::sin(angle), c = std::cos(angle);
    Matrix r = MatrixIdentity();
    // Row `from` is the image of that axis. With from 0, to 1 and a quarter turn, (1, 0, 0)
    // becomes (0, 1, 0) and (0, 1, 0) becomes (-1, 0, 0), up to rounding.
    r.m[from][from] = c;
    r.m[from][to] = s;
    r.m[to][from] = -s;
    r.m[to][to] = c;
    return r;
}

} // namespace

float MatrixDeterminant(const Matrix& m)
{
    return DeterminantOf(m, Cofactors(m));
}

// The determinant is handed back before the zero test, so the caller also gets it on failure. Only
// an exact 0 is refused; a tiny determinant still gives an inverse, with very large entries.
bool MatrixInverse(const Matrix& m, Matrix& out, float* determinant)
{
    Matrix c = Cofactors(m);
    float det = DeterminantOf(m, c);
    if (determinant)
        *determinant = det;
    if (det == 0.0f)
        return false;
    float inv = 1.0f / det;
    // The inverse is the transposed cofactor matrix over the determinant.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.m[row][column] = c.m[column][row] * inv;
    return true;
}

Matrix MatrixTranslation(float x, float y, float z)
{
    Matrix r = MatrixIdentity();
    // A point (x, y, z, 1) picks up this row once through its w of 1; a direction with w 0 is not
    // moved.
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix MatrixScaling(float sx, float sy, float sz)
{
    Matrix r{};
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    r.m[3][3] = 1.0f;
    return r;
}

// Left-handed: y toward z about x, z toward x about y, x toward y about z.
Matrix MatrixRotationX(float angle)
{
    return AxisRotation(1, 2, angle);
}

Matrix MatrixRotationY(float angle)
{
    return AxisRotation(2, 0, angle);
}

Matrix MatrixRotationZ(float angle)
{
    return AxisRotation(0, 1, angle);
}

Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    return MatrixMultiply(MatrixMultiply(MatrixRotationZ(roll), MatrixRotationX(pitch)), MatrixRotationY(yaw));
}

// The quaternion is not normalised here, so another length would distort the result. For a quarter
// turn about z, z and w are about 0.7071 and zz and wz are 0.5: m[0][0] becomes 0 and m[0][1]
// becomes 1, as in MatrixRotationZ.
Matrix MatrixRotationQuaternion(const Quaternion& q)
{
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix r = MatrixIdentity();
    r.m[0][0] = 1.0f - 2.0f * (yy + zz);
    r.m[0][1] = 2.0f * (xy + wz);
    r.m[0][2] = 2.0f * (xz - wy);
    r.m[1][0] = 2.0f * (xy - wz);
    r.m[1][1] = 1.0f - 2.0f * (xx + zz);
    r.m[1][2] = 2.0f * (yz + wx);
    r.m[2][0] = 2.0f * (xz + wy);
    r.m[2][1] = 2.0f * (yz - wx);
    r.m[2][2] = 1.0f - 2.0f * (xx + yy);
    return r;
}

Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up)
{
    // Eye and target must differ, and `up` must not be parallel to the view direction, or the
    // cross product vanishes and gives no x axis. yAxis needs no normalising, being the cross
    // product of two perpendicular unit vectors.
    Vector3 zAxis = Vec3Normalize(Vec3Subtract(at, eye));
    Vector3 xAxis = Vec3Normalize(Vec3Cross(up, zAxis));
    Vector3 yAxis = Vec3Cross(zAxis, xAxis);
    Matrix r = MatrixIdentity();
    r.m[0][0] = xAxis.x;
    r.m[1][0] = xAxis.y;
    r.m[2][0] = xAxis.z;
    r.m[0][1] = yAxis.x;
    r.m[1][1] = yAxis.y;
    r.m[2][1] = yAxis.z;
    r.m[0][2] = zAxis.x;
    r.m[1][2] = zAxis.y;
    r.m[2][2] = zAxis.z;
    // These dot products move the eye to the origin. With the eye at (0, 0, -5) looking at the
    // origin, the last one is 5, so the target lands at z = 5.
    r.m[3][0] = -Vec3Dot(xAxis, eye);
    r.m[3][1] = -Vec3Dot(yAxis, eye);
    r.m[3][2] = -Vec3Dot(zAxis, eye);
    return r;
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar)
{
    // A field of view of 90 degrees gives a scale of 1; a narrower one enlarges the picture.
    float yScale = 1.0f / std::tan(fovY * 0.5f);
    float xScale = yScale / aspect;
    // The planes must not coincide. With near 1 and far 5, depth is 1.25 and m[3][2] is -1.25: z =
    // 1 gives 0, and z = 5 gives (6.25 - 1.25) / 5 = 1.
    float depth = zFar / (zFar - zNear);
    Matrix r{};
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    r.m[2][2] = depth;
    r.m[2][3] = 1.0f;
    r.m[3][2] = -zNear * depth;
    return r;
}

Matrix MatrixPerspectiveOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix r{};
    r.m[0][0] = 2.0f * zNear / (right - left);
    r.m[1][1] = 2.0f * zNear / (top - bottom);
    // Shifts an off-centre window to the middle. With left -1, right 3 and near 1, the scale is
    // 0.5 and this entry -0.5, so the edges land on -1 and 1. A symmetric window makes it 0.
    r.m[2][0] = (left + right) / (left - right);
    r.m[2][1] = (top + bottom) / (bottom - top);
    r.m[2][2] = zFar / (zFar - zNear);
    r.m[2][3] = 1.0f;
    r.m[3][2] = zNear * zFar / (zNear - zFar);
    return r;
}

Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar)
{
    Matrix r{};
    r.m[0][0] = 2.0f / width;
    r.m[1][1] = 2.0f / height;
    // w stays 1 here, so depth is linear: with near 1 and far 5, z = 3 gives 0.75 - 0.25 = 0.5.
    r.m[2][2] = 1.0f / (zFar - zNear);
    r.m[3][2] = zNear / (zNear - zFar);
    r.m[3][3] = 1.0f;
    return r;
}
