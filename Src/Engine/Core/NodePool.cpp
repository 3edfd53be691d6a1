/*
 * Keeps unused nodes chained through their own bytes, so Take and Give only move the head of the
 * free list. Init first drops any earlier block, then sets the storage bounds by which Give tells
 * pool nodes from heap blocks. Free ends the use of every node in the storage.
 */
#include "Engine/Core/NodePool.h"

#include "Engine/Core/Memory.h"

void NodePool::Init(void* storage, int32_t nodeSize, int32_t nodeCount, intptr_t callerValue)
{
    Free();
    // A node must at least hold the free-list link.
    mNodeSize = nodeSize < int32_t(sizeof(LinkedNode)) ? int32_t(sizeof(LinkedNode)) : nodeSize;
    mNodeCount = nodeCount > 0 ? nodeCount : 0;
    mCallerValue = callerValue;
    if (mNodeCount == 0)
        return;
    if (storage) {
        mStorage = static_cast<char*>(storage);
    } else {
        mStorage = static_cast<char*>(AllocateMemory(mNodeSize * mNodeCount));
        mOwnsStorage = mStorage != nullptr;
        if (!mStorage) {
            // A count of 0 switches Take to single heap blocks, so a pool whose block could not be
            // had still works.
            mNodeCount = 0;
            return;
        }
    }
    mStorageEnd = mStorage + intptr_t(mNodeSize) * mNodeCount;
    for (int32_t i = mNodeCount - 1; i >= 0; --i)
        mFreeList.PushFront(reinterpret_cast<LinkedNode*>(mStorage + intptr_t(i) * mNodeSize));
}

void NodePool::Free()
{
    if (mOwnsStorage)
        ReleaseMemory(mStorage);
    mStorage = mStorageEnd = nullptr;
    mFreeList = LinkedList{};
    mOwnsStorage = false;
    mNodeCount = 0;
}

void* NodePool::Take()
{
    if (mNodeCount == 0)
        return AllocateMemory(mNodeSize);
    return mFreeList.PopFront();
}

void NodePool::Give(void* node)
{
    if (!node)
        return;
    char* p = static_cast<char*>(node);
    if (p >= mStorage && p < mStorageEnd)
        mFreeList.PushFront(reinterpret_cast<LinkedNode*>(p));
    else
        ReleaseMemory(node);
}
