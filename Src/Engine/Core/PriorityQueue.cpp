/*
 * Stores a binary heap in an array of node pointers, the children of slot i being 2i and 2i + 1.
 * Nodes come from a pool and stay put in memory while their pointers move between slots, so the
 * node returned by Push serves as a handle for DecreaseKey until it is popped. Init must succeed
 * first; without slots Push returns null.
 */
#include "Engine/Core/PriorityQueue.h"

#include "Engine/Core/Memory.h"

void PriorityQueue::Init(int32_t capacity)
{
    Free();
    if (capacity <= 0)
        return;
    // One slot more than the capacity, because the heap starts at slot 1.
    mSlots = static_cast<Node**>(AllocateMemory(int32_t(sizeof(Node*)) * (capacity + 1)));
    if (!mSlots)
        return;
    mPool.Init(nullptr, int32_t(sizeof(Node)), capacity, 0);
    mCapacity = capacity;
    mCount = 0;
    Place(&mSentinel, 0);
}

void PriorityQueue::Free()
{
    FreeAndNull(mSlots);
    mPool.Free();
    mCapacity = 0;
    mCount = 0;
}

void PriorityQueue::Place(Node* node, int32_t index)
{
    mSlots[index] = node;
    node->slot = &mSlots[index];
}

void PriorityQueue::SiftUp(int32_t index)
{
    Node* node = mSlots[index];
    // Equal keys also rise: a second 5 pushed into slot 2 moves the first 5 down and takes slot 1.
    while (node->key >= mSlots[index / 2]->key && index > 1) {
        Place(mSlots[index / 2], index);
        index /= 2;
    }
    Place(node, index);
}

void PriorityQueue::SiftDown(int32_t index)
{
    Node* node = mSlots[index];
    while (2 * index <= mCount) {
        int32_t child = 2 * index;
        // The last parent may have only a left child.
        if (child < mCount && mSlots[child + 1]->key > mSlots[child]->key)
            ++child;
        if (node->key >= mSlots[child]->key)
            break;
        Place(mSlots[child], index);
        index = child;
    }
    Place(node, index);
}

PriorityQueue::Node* PriorityQueue::Push(int32_t key, void* value)
{
    if (!mSlots || mCount >= mCapacity)
        return nullptr;
    auto* node = static_cast<Node*>(mPool.Take());
    if (!node)
        return nullptr;
    node->key = key;
    node->value = value;
    Place(node, ++mCount);
    SiftUp(mCount);
    return node;
}

void* PriorityQueue::Pop()
{
    if (mCount == 0)
        return nullptr;
    Node* top = mSlots[1];
    void* value = top->value;
    mPool.Give(top);
    Node* last = mSlots[mCount--];
    if (mCount > 0) {
        Place(last, 1);
        SiftDown(1);
    }
    return value;
}

// The node must still be queued, since its slot gives the index to sift from.
void PriorityQueue::DecreaseKey(Node* node)
{
    if (!node || !mSlots)
        return;
    --node->key;
    SiftDown(int32_t(node->slot - mSlots));
}
