#pragma once
// The records of the engine's 3D maths: vectors, quaternions and 4 x 4 matrices. Matrices act on row
// vectors (v' = v x M), so a translation sits in the fourth row and "A then B" is A x B; the
// coordinate system is left-handed with y up.

#include <cstdint>

struct Vector3 {
    float x, y, z;
};

struct Vector4 {
    float x, y, z, w;
};

// A rotation quaternion: (x, y, z) = axis × sin(angle / 2), w = cos(angle / 2).
struct Quaternion {
    float x, y, z, w;
};

// m[row][column].
struct Matrix {
    float m[4][4];
};

static_assert(sizeof(Vector3) == 12);
static_assert(sizeof(Vector4) == 16);
static_assert(sizeof(Quaternion) == 16);
static_assert(sizeof(Matrix) == 64);
