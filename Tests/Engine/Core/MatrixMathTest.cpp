/*
 * Pins the conventions of the matrix and vector functions: row vectors, left-handed axes,
 * translation in the last row and depth from 0 to 1. Most tests send a point with a known answer
 * through a matrix, which shows a swapped order or sign directly; others compare whole matrices.
 * The stack tests rest on the same rule that the left factor of a product is applied first.
 */
#include "Engine/Core/MatrixMath.h"
#include "Engine/Core/MatrixStack.h"
#include "Engine/Core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A float can only come close to half of pi, so sines and cosines that should be 0 are slightly
// off. The comparisons therefore need a tolerance.
constexpr float kHalfPi = 1.5707963f;
constexpr float kTolerance = 1e-5f;

void ExpectVector(const Vector3& actual, float x, float y, float z, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
}

// A tolerance of 0 demands equal elements, which the tests use where a matrix must have been
// copied or left untouched.
void ExpectMatrix(const Matrix& actual, const Matrix& expected, float tolerance = kTolerance)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual.m[row][column], expected.m[row][column], tolerance) << row << "," << column;
}

// Takes the elements row by row, so a translation goes in a30, a31 and a32.
Matrix Rows(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13, float a20,
            float a21, float a22, float a23, float a30, float a31, float a32, float a33)
{
    return Matrix{{{a00, a01, a02, a03}, {a10, a11, a12, a13}, {a20, a21, a22, a23}, {a30, a31, a32, a33}}};
}

// Which way a rotation turns the axes decides every orientation in the world: left-handed,
// row vectors, and roll, then pitch, then yaw.
struct TurnCase {
    const char* what;
    float yaw, pitch, roll;
    Vector3 in;
    Vector3 out;
};

TEST(MatrixMathTest, YawPitchRollTurnsTheAxesLeftHandedRollFirstThenPitchThenYaw)
{
    // The first four cases fix the direction of each single turn, the last three the order. With
    // pitch first, z goes to -y and yaw leaves it there; with yaw first, it would go to x and
    // stay, giving (1, 0, 0).
    const TurnCase cases[] = {
        {"yaw turns z toward x", kHalfPi, 0, 0, {0, 0, 1}, {1, 0, 0}},
        {"yaw turns x toward -z", kHalfPi, 0, 0, {1, 0, 0}, {0, 0, -1}},
        {"pitch turns y toward z", 0, kHalfPi, 0, {0, 1, 0}, {0, 0, 1}},
        {"roll turns x toward y", 0, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}},
        {"pitch before yaw", kHalfPi, kHalfPi, 0, {0, 0, 1}, {0, -1, 0}},
        {"roll before yaw", kHalfPi, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}},
        {"roll before pitch", 0, kHalfPi, kHalfPi, {1, 0, 0}, {0, 0, 1}},
    };
    for (const TurnCase& c : cases) {
        // Names the case in the output, because a failure inside ExpectVector would otherwise
        // point only at the helper.
        SCOPED_TRACE(c.what);
        Vector3 v = Vec3TransformCoord(c.in, MatrixRotationYawPitchRoll(c.yaw, c.pitch, c.roll));
        ExpectVector(v, c.out.x, c.out.y, c.out.z);
    }
}

TEST(MatrixMathTest, YawPitchRollMatchesTheClosedFormOfRollPitchYaw)
{
    // Three different angles, none of them special, so that swapping two of them or losing a sign
    // changes the result.
    float y = 0.3f, p = 0.5f, r = 0.7f;
    float cy = std::cos(y), sy = std::sin(y), cp = std::cos(p), sp = std::sin(p), cr = std::cos(r), sr = std::sin(r);
    // This is the product roll * pitch * yaw written out. With row vectors the leftmost factor
    // acts first.
    Matrix expected = Rows(cr * cy + sr * sp * sy, sr * cp, -cr * sy + sr * sp * cy, 0,     //
                           -sr * cy + cr * sp * sy, cr * cp, sr * sy + cr * sp * cy, 0,    //
                           cp * sy, -sp, cp * cy, 0,                                       //
                           0, 0, 0, 1);
    ExpectMatrix(MatrixRotationYawPitchRoll(y, p, r), expected);
}

TEST(MatrixMathTest, MultiplyAppliesTheLeftMatrixFirst)
{
    // Scale by 2, then move by (1, 2, 3): (1, 1, 1) goes to (3, 4, 5); the other order to (4, 6, 8).
    Matrix scale = MatrixScaling(2, 2, 2);
    Matrix move = MatrixTranslation(1, 2, 3);
    ExpectVector(Vec3TransformCoord({1, 1, 1}, MatrixMultiply(scale, move)), 3, 4, 5);
    ExpectVector(Vec3TransformCoord({1, 1, 1}, MatrixMultiply(move, scale)), 4, 6, 8);
    EXPECT_TRUE(MatrixIsIdentity(MatrixMultiply(MatrixIdentity(), MatrixIdentity())));
    EXPECT_FALSE(MatrixIsIdentity(move));
}

TEST(MatrixMathTest, InverseOfScaleThenMoveIsMoveBackThenShrink)
{
    // The determinant is the product of the scales, 2 * 4 * 8 = 64, since moving does not change
    // it. The inverse moves back and then shrinks, so its last row is the negated move divided by
    // the scales: -1/2, -2/4, -3/8.
    Matrix m = MatrixMultiply(MatrixScaling(2, 4, 8), MatrixTranslation(1, 2, 3));
    Matrix inverse;
    float det = 0;
    ASSERT_TRUE(MatrixInverse(m, inverse, &det));
    EXPECT_FLOAT_EQ(det, 64.0f);
    ExpectMatrix(inverse, Rows(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1));
}

TEST(MatrixMathTest, InverseUndoesAGeneralTransform)
{
    Matrix m = MatrixMultiply(MatrixMultiply(MatrixScaling(1.5f, 0.5f, 3), MatrixRotationYawPitchRoll(0.4f, -1.1f, 2.0f)),
                              MatrixTranslation(-7, 12, 300));
    m.m[0][3] = 0.25f; // a projective column too, so every cofactor takes part
    Matrix inverse;
    ASSERT_TRUE(MatrixInverse(m, inverse));
    // Checked in both orders, with a wider tolerance because the move by 300 magnifies rounding
    // errors.
    ExpectMatrix(MatrixMultiply(m, inverse), MatrixIdentity(), 1e-4f);
    ExpectMatrix(MatrixMultiply(inverse, m), MatrixIdentity(), 1e-4f);
}

TEST(MatrixMathTest, SingularMatrixHasNoInverseAndLeavesTheOutputAlone)
{
    // A scale of 0 on y flattens space, so the determinant is 0. The output and det start with
    // recognisable values: det must be overwritten with 0 even on failure, while the matrix must
    // keep every element.
    Matrix flat = MatrixScaling(1, 0, 1);
    Matrix out = MatrixTranslation(9, 9, 9);
    float det = 5;
    EXPECT_FALSE(MatrixInverse(flat, out, &det));
    EXPECT_EQ(det, 0.0f);
    ExpectMatrix(out, MatrixTranslation(9, 9, 9), 0);
    EXPECT_EQ(MatrixDeterminant(flat), 0.0f);
}

TEST(MatrixMathTest, TransformCoordDividesByWAndTransformNormalIgnoresTranslation)
{
    Matrix m = MatrixTranslation(10, 20, 30);
    m.m[3][3] = 2; // w = 2 for every point
    // The point moves to (12, 24, 36) and is then divided by w = 2. Vec3Transform below returns it
    // undivided, so x is still 12 there.
    ExpectVector(Vec3TransformCoord({2, 4, 6}, m), 6, 12, 18);
    ExpectVector(Vec3TransformNormal({2, 4, 6}, m), 2, 4, 6);
    Vector4 raw = Vec3Transform({2, 4, 6}, m);
    EXPECT_FLOAT_EQ(raw.w, 2);
    EXPECT_FLOAT_EQ(raw.x, 12);
}

TEST(MatrixMathTest, LookAtPutsTheTargetStraightAheadOnPositiveZ)
{
    // Looking from +x toward the origin with y up: ahead is -x, and in a left-handed view the
    // right-hand side is +z.
    Matrix view = MatrixLookAtLH({10, 0, 0}, {0, 0, 0}, {0, 1, 0});
    // View space is measured from the eye: the target lies 10 ahead, and a point 3 above the eye
    // has depth 0.
    ExpectVector(Vec3TransformCoord({0, 0, 0}, view), 0, 0, 10);
    ExpectVector(Vec3TransformCoord({0, 0, 1}, view), 1, 0, 10);
    ExpectVector(Vec3TransformCoord({10, 3, 0}, view), 0, 3, 0);
}

TEST(MatrixMathTest, PerspectiveMapsNearToDepthZeroAndFarToDepthOne)
{
    Matrix projection = MatrixPerspectiveFovLH(kHalfPi, 1.0f, 2.0f, 100.0f);
    // Depth is (z * f - n * f) / ((f - n) * z) with n = 2 and f = 100. At z = 2 the numerator is
    // 200 - 200 = 0; at z = 100 it is 9800, the same as the denominator.
    EXPECT_NEAR(Vec3TransformCoord({0, 0, 2}, projection).z, 0.0f, kTolerance);
    EXPECT_NEAR(Vec3TransformCoord({0, 0, 100}, projection).z, 1.0f, kTolerance);
    // A 90-degree field of view puts (z, z) on the top right corner.
    ExpectVector(Vec3TransformCoord({5, 5, 5}, projection), 1, 1, Vec3TransformCoord({0, 0, 5}, projection).z);
    // A wider screen squeezes x.
    EXPECT_NEAR(Vec3TransformCoord({5, 5, 5}, MatrixPerspectiveFovLH(kHalfPi, 2.0f, 2, 100)).x, 0.5f, kTolerance);
}

// In the symmetric case the near plane is at 1 and half the angle is 45 degrees, so half the
// height is 1. An aspect of 2 makes half the width 2, which gives the extents -2 to 2 and -1 to 1.
TEST(MatrixMathTest, OffCentrePerspectiveMapsTheNearRectangleOntoTheWholeScreen)
{
    // Symmetric extents are the field-of-view form.
    ExpectMatrix(MatrixPerspectiveOffCenterLH(-2, 2, -1, 1, 1, 50), MatrixPerspectiveFovLH(kHalfPi, 2.0f, 1, 50));
    // The corners of a shifted rectangle at the near plane reach the screen's corners, depth 0; its
    // far copy lands there too, at depth 1.
    const Matrix m = MatrixPerspectiveOffCenterLH(1, 5, -3, -1, 2, 40);
    ExpectVector(Vec3TransformCoord({1, -3, 2}, m), -1, -1, 0);
    ExpectVector(Vec3TransformCoord({5, -1, 2}, m), 1, 1, 0);
    // The far plane is 40 / 2 = 20 times as far away as the near one, so the corner (5, -1)
    // becomes (100, -20) there.
    ExpectVector(Vec3TransformCoord({100, -20, 40}, m), 1, 1, 1, 1e-4f);
}

TEST(VectorMathTest, CrossFollowsTheAxisOrderAndNormalizeKeepsZero)
{
    ExpectVector(Vec3Cross({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
    ExpectVector(Vec3Cross({0, 1, 0}, {1, 0, 0}), 0, 0, -1);
    ExpectVector(Vec3Normalize({3, 0, 4}), 0.6f, 0, 0.8f);
    // Dividing by the zero length would give NaN, which fails the comparison; the zero vector must
    // come back as it was.
    ExpectVector(Vec3Normalize({0, 0, 0}), 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(Vec3Length({2, 3, 6}), 7);
    EXPECT_FLOAT_EQ(Vec3Dot({1, 2, 3}, {4, -5, 6}), 12);
}

TEST(MatrixStackTest, PushCopiesTheTopAndLocalMultiplyAppliesBeforeTheTop)
{
    MatrixStack stack;
    // A new stack already holds one matrix, the identity, so its depth starts at 1 and not 0.
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_TRUE(MatrixIsIdentity(stack.GetTop()));

    stack.LoadMatrix(MatrixTranslation(100, 0, 0)); // the parent
    ASSERT_TRUE(stack.Push());
    ExpectMatrix(stack.GetTop(), MatrixTranslation(100, 0, 0), 0);
    // The new matrix becomes the left factor and acts first: (1, 1, 1) is scaled to (2, 2, 2) and
    // then moved to (102, 2, 2).
    stack.MultMatrixLocal(MatrixScaling(2, 2, 2)); // the child: scaled in the parent's space
    ExpectVector(Vec3TransformCoord({1, 1, 1}, stack.GetTop()), 102, 2, 2);
    ASSERT_TRUE(stack.Pop());
    // Push made a copy, so scaling the child has not touched the parent.
    ExpectMatrix(stack.GetTop(), MatrixTranslation(100, 0, 0), 0);

    // Here the new matrix is the right factor and acts last: (1, 1, 1) moves to (101, 1, 1) and is
    // then doubled to (202, 2, 2).
    stack.MultMatrix(MatrixScaling(2, 2, 2)); // after the top: the translation is scaled too
    ExpectVector(Vec3TransformCoord({1, 1, 1}, stack.GetTop()), 202, 2, 2);
    stack.LoadIdentity();
    EXPECT_TRUE(MatrixIsIdentity(stack.GetTop()));
}

TEST(MatrixStackTest, NeverPopsTheBottomNorPushesBeyondItsDepth)
{
    MatrixStack stack;
    // Refusing to remove the last matrix keeps GetTop valid at all times.
    EXPECT_FALSE(stack.Pop());
    EXPECT_EQ(stack.GetDepth(), 1);
    // Starts at 1 because the bottom matrix already takes one place, so kMaxDepth - 1 pushes fill
    // the stack.
    for (int i = 1; i < MatrixStack::kMaxDepth; ++i)
        ASSERT_TRUE(stack.Push());
    EXPECT_FALSE(stack.Push());
    // The refused push must leave the depth unchanged, so a caller must not pop for a push that
    // returned false.
    EXPECT_EQ(stack.GetDepth(), MatrixStack::kMaxDepth);
}

} // namespace
