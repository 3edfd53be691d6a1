/*
 * Pins down the conventions of the quaternion functions against hand-worked components,
 * transformed vectors and the matrix functions. Rotations compose from left to right: in
 * QuaternionMultiply(a, b) the rotation a acts first, the same order as in MatrixMultiply. The two
 * helpers compare results component by component within a small tolerance.
 */
#include "Engine/Core/MatrixMath.h"
#include "Engine/Core/QuaternionMath.h"
#include "Engine/Core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kHalfPi = 1.5707963f;
// Sine and cosine of 45 degrees. A quaternion holds half the angle, so a quarter turn has this
// value both in w and on its axis.
const float kRootHalf = std::sqrt(0.5f);

// Signs count: q and -q are the same rotation, yet one does not pass for the other here.
void ExpectQuaternion(const Quaternion& q, float x, float y, float z, float w)
{
    EXPECT_NEAR(q.x, x, 1e-6f);
    EXPECT_NEAR(q.y, y, 1e-6f);
    EXPECT_NEAR(q.z, z, 1e-6f);
    EXPECT_NEAR(q.w, w, 1e-6f);
}

void ExpectVector(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(QuaternionMathTest, ProductOfQuarterTurnsAboutYThenXHasTheHandComputedComponents)
{
    Quaternion aboutY = {0, kRootHalf, 0, kRootHalf};
    Quaternion aboutX = {kRootHalf, 0, 0, kRootHalf};
    // Every part is kRootHalf squared, 0.5. Swapping the factors flips only z, which comes from
    // the cross product of the two axes.
    ExpectQuaternion(QuaternionMultiply(aboutY, aboutX), 0.5f, 0.5f, 0.5f, 0.5f);
    ExpectQuaternion(QuaternionMultiply(aboutX, aboutY), 0.5f, 0.5f, -0.5f, 0.5f);
}

TEST(QuaternionMathTest, ProductAppliesTheFirstRotationFirst)
{
    Quaternion yaw = QuaternionRotationAxis({0, 1, 0}, kHalfPi);
    Quaternion pitch = QuaternionRotationAxis({1, 0, 0}, kHalfPi);
    // z turns to x under the yaw; the pitch about x then leaves it there.
    ExpectVector(Vec3TransformCoord({0, 0, 1}, MatrixRotationQuaternion(QuaternionMultiply(yaw, pitch))), 1, 0, 0);
    // The pitch takes z to -y, and the yaw about y leaves it there.
    ExpectVector(Vec3TransformCoord({0, 0, 1}, MatrixRotationQuaternion(QuaternionMultiply(pitch, yaw))), 0, -1, 0);

    // Skew axes, so that no zero component hides a wrong term.
    Quaternion a = QuaternionRotationAxis({1, 2, 3}, 0.7f);
    Quaternion b = QuaternionRotationAxis({-2, 0.5f, 1}, 2.1f);
    Matrix product = MatrixRotationQuaternion(QuaternionMultiply(a, b));
    Matrix expected = MatrixMultiply(MatrixRotationQuaternion(a), MatrixRotationQuaternion(b));
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(product.m[row][column], expected.m[row][column], 1e-5f);
}

TEST(QuaternionMathTest, MatrixOfAnAxisRotationEqualsTheAxisMatrix)
{
    struct Case {
        Vector3 axis;
        Matrix (*rotation)(float);
    };
    // The y axis has length 5 to show that the length does not change the angle.
    const Case cases[] = {{{1, 0, 0}, MatrixRotationX}, {{0, 5, 0}, MatrixRotationY}, {{0, 0, 1}, MatrixRotationZ}};
    for (const Case& c : cases) {
        Matrix fromQuaternion = MatrixRotationQuaternion(QuaternionRotationAxis(c.axis, 0.9f));
        Matrix direct = c.rotation(0.9f);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(fromQuaternion.m[row][column], direct.m[row][column], 1e-6f);
    }
}

TEST(QuaternionMathTest, AxisAngleComesBackUnnormalisedAndNormalizeKeepsZero)
{
    Vector3 axis;
    float angle = 0;
    QuaternionToAxisAngle(QuaternionRotationAxis({0, 0, 2}, 1.0f), axis, angle);
    EXPECT_NEAR(angle, 1.0f, 1e-6f);
    // The axis is the bare vector part of the quaternion, of length sin(0.5), about 0.479.
    ExpectVector(axis, 0, 0, std::sin(0.5f));

    QuaternionToAxisAngle({0, 0, 0, 1.0000001f}, axis, angle); // w a hair above 1 still gives an angle
    EXPECT_EQ(angle, 0.0f);

    ExpectQuaternion(QuaternionNormalize({0, 3, 0, 4}), 0, 0.6f, 0, 0.8f);
    // Length 0 cannot be divided by, so zero comes back as it is.
    ExpectQuaternion(QuaternionNormalize({0, 0, 0, 0}), 0, 0, 0, 0);
    ExpectQuaternion(QuaternionIdentity(), 0, 0, 0, 1);
}

} // namespace
