#pragma once
// A stack of matrices for object hierarchies: the top is the transform of the current object, a
// push duplicates it for a child and a pop returns to the parent. It starts with one identity
// matrix and never becomes empty. Its depth is fixed (hierarchies are a few levels deep), so it
// never allocates.

#include "Engine/Core/MathTypes.h"

#include <cstdint>

class MatrixStack {
public:
    static constexpr int32_t kMaxDepth = 64;

    MatrixStack();

    // Duplicates the top; false (nothing pushed) when the stack is full.
    bool Push();
    // Removes the top; false when only the bottom entry is left.
    bool Pop();
    const Matrix& GetTop() const { return mEntries[mDepth - 1]; }
    int32_t GetDepth() const { return mDepth; }

    void LoadIdentity();
    void LoadMatrix(const Matrix& m);
    // top := top x m (m applied after the top).
    void MultMatrix(const Matrix& m);
    // top := m x top (m applied before the top, in the top's local space).
    void MultMatrixLocal(const Matrix& m);

private:
    Matrix mEntries[kMaxDepth];
    int32_t mDepth = 1;
};
