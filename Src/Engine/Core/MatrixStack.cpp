/*
 * Works on the top entry of a fixed array; mDepth counts the entries in use and stays between 1
 * and kMaxDepth, so mDepth - 1 is a valid index.
 */
#include "Engine/Core/MatrixStack.h"

#include "Engine/Core/MatrixMath.h"

MatrixStack::MatrixStack()
{
    mEntries[0] = MatrixIdentity();
}

bool MatrixStack::Push()
{
    if (mDepth == kMaxDepth)
        return false;
    mEntries[mDepth] = mEntries[mDepth - 1];
    ++mDepth;
    return true;
}

bool MatrixStack::Pop()
{
    if (mDepth <= 1)
        return false;
    // The entry above keeps its old value until the next Push overwrites it.
    --mDepth;
    return true;
}

void MatrixStack::LoadIdentity()
{
    mEntries[mDepth - 1] = MatrixIdentity();
}

void MatrixStack::LoadMatrix(const Matrix& m)
{
    mEntries[mDepth - 1] = m;
}

void MatrixStack::MultMatrix(const Matrix& m)
{
    mEntries[mDepth - 1] = MatrixMultiply(mEntries[mDepth - 1], m);
}

void MatrixStack::MultMatrixLocal(const Matrix& m)
{
    mEntries[mDepth - 1] = MatrixMultiply(m, mEntries[mDepth - 1]);
}
