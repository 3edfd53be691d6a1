#pragma once
// A pool of fixed-size nodes over one block of storage. With a node count of 0 it hands out single
// heap blocks of the node size instead.

#include "Engine/Core/LinkedList.h"

#include <cstdint>

class NodePool {
public:
    NodePool() = default;
    ~NodePool() { Free(); }
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // Uses the given storage, or allocates nodeSize * nodeCount bytes (and then owns them), and
    // chains every node into the free list so that the lowest address comes out first.
    void Init(void* storage, int32_t nodeSize, int32_t nodeCount, intptr_t callerValue);
    void Free();

    // A free node, or null when every node is in use.
    void* Take();
    // A node inside the storage goes back on the free list; any other block is freed.
    void Give(void* node);

    int32_t FreeCount() const { return mFreeList.count; }
    intptr_t CallerValue() const { return mCallerValue; }

private:
    char* mStorage = nullptr;
    char* mStorageEnd = nullptr;
    LinkedList mFreeList;
    int32_t mNodeSize = 0;
    int32_t mNodeCount = 0;
    intptr_t mCallerValue = 0;
    bool mOwnsStorage = false;
};
