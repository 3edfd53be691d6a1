#pragma once
// A hash map from 32-bit keys to pointers, with duplicates allowed. Key 0 is reserved: lookups of
// key 0 find nothing and ForEach reads it as every key. It never owns its values.

#include "Engine/Core/NodePool.h"

#include <cstdint>

class HashMap {
public:
    struct Node {
        uint32_t key;
        void* value;
        Node* next;
        Node* previous;
    };
    using Visitor = int32_t (*)(Node* node, void* user);

    HashMap() = default;
    ~HashMap() { Clear(); }
    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;

    // Clears, then allocates the buckets and, for a capacity above 0, room for that many nodes
    // (capacity 0: each node is its own heap block).
    void Init(int32_t bucketCount, int32_t nodeCapacity);
    // Adds at the head of bucket (key ^ (key >> 15)) mod bucket count; nothing when the fixed pool is
    // exhausted or the map has no buckets.
    void Insert(uint32_t key, void* value);
    void* Find(uint32_t key) const;
    int32_t Contains(uint32_t key) const;
    void* Remove(uint32_t key);
    // Calls the visitor for each node with the key (every node when the key is 0, bucket 0 first);
    // stops at and returns the first non-zero result.
    int32_t ForEach(uint32_t key, Visitor visitor, void* user) const;
    void Clear();

    int32_t BucketCount() const { return mBucketCount; }
    uint32_t BucketOf(uint32_t key) const { return mBucketCount ? (key ^ (key >> 15)) % uint32_t(mBucketCount) : 0; }

private:
    Node* FindNode(uint32_t key) const;

    Node** mBuckets = nullptr;
    NodePool mPool;
    int32_t mNodeCapacity = 0;
    int32_t mBucketCount = 0;
};
