/*
 * Keeps key and pointer pairs in bucket chains, doubly linked so that a node can be unhooked
 * without walking its chain again. Nodes come from the pool and go back to it. Init has to succeed
 * before Insert can store a pair; until then lookups and visits find nothing.
 */
#include "Engine/Core/HashMap.h"

#include "Engine/Core/Memory.h"

#include <cstring>

void HashMap::Init(int32_t bucketCount, int32_t nodeCapacity)
{
    Clear();
    if (bucketCount <= 0)
        return;
    mBuckets = static_cast<Node**>(AllocateMemory(int32_t(sizeof(Node*)) * bucketCount));
    if (!mBuckets)
        return;
    std::memset(mBuckets, 0, sizeof(Node*) * size_t(bucketCount));
    mBucketCount = bucketCount;
    mNodeCapacity = nodeCapacity > 0 ? nodeCapacity : 0;
    mPool.Init(nullptr, int32_t(sizeof(Node)), mNodeCapacity, 0);
}

void HashMap::Insert(uint32_t key, void* value)
{
    if (!mBuckets)
        return;
    auto* node = static_cast<Node*>(mPool.Take());
    // The node is taken before the bucket is touched, so an exhausted pool leaves the chain as it
    // was.
    if (!node)
        return;
    Node*& head = mBuckets[BucketOf(key)];
    node->key = key;
    node->value = value;
    node->previous = nullptr;
    node->next = head;
    if (head)
        head->previous = node;
    // Going in front makes the newest of several equal keys the one that Find and Remove meet
    // first.
    head = node;
}

HashMap::Node* HashMap::FindNode(uint32_t key) const
{
    if (key == 0 || !mBuckets)
        return nullptr;
    for (Node* node = mBuckets[BucketOf(key)]; node; node = node->next) {
        if (node->key == key)
            return node;
    }
    return nullptr;
}

void* HashMap::Find(uint32_t key) const
{
    Node* node = FindNode(key);
    return node ? node->value : nullptr;
}

int32_t HashMap::Contains(uint32_t key) const
{
    return FindNode(key) ? 1 : 0;
}

void* HashMap::Remove(uint32_t key)
{
    Node* node = FindNode(key);
    if (!node)
        return nullptr;
    // A node without a predecessor is its bucket's head, so the bucket itself must move on.
    if (node->previous)
        node->previous->next = node->next;
    else
        mBuckets[BucketOf(key)] = node->next;
    if (node->next)
        node->next->previous = node->previous;
    void* value = node->value;
    mPool.Give(node);
    return value;
}

int32_t HashMap::ForEach(uint32_t key, Visitor visitor, void* user) const
{
    if (!mBuckets)
        return 0;
    // A non-zero key needs just its own bucket, but other keys can share it: with 10 buckets, 5
    // and 15 both land in bucket 5.
    const int32_t first = key ? int32_t(BucketOf(key)) : 0;
    const int32_t last = key ? first : mBucketCount - 1;
    for (int32_t b = first; b <= last; ++b) {
        for (Node* node = mBuckets[b]; node;) {
            Node* next = node->next; // the visitor may remove the node
            if (key == 0 || node->key == key) {
                if (int32_t result = visitor(node, user))
                    return result;
            }
            node = next;
        }
    }
    return 0;
}

void HashMap::Clear()
{
    // The nodes go back before the pool itself is freed, and this walk still needs the bucket
    // count.
    if (mBuckets) {
        for (int32_t b = 0; b < mBucketCount; ++b) {
            for (Node* node = mBuckets[b]; node;) {
                Node* next = node->next;
                mPool.Give(node);
                node = next;
            }
        }
        FreeAndNull(mBuckets);
    }
    mPool.Free();
    mBucketCount = 0;
    mNodeCapacity = 0;
}
