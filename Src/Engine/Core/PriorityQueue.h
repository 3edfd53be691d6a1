#pragma once
// A binary max-heap of (key, value) nodes of fixed capacity; slot 0 holds a sentinel with key
// INT_MAX that stops every sift-up. Among equal keys the newest is nearest the top. Each node knows
// its slot, so DecreaseKey finds it in constant time. Keys must be below INT_MAX.

#include "Engine/Core/NodePool.h"

#include <cstdint>

class PriorityQueue {
public:
    struct Node {
        Node** slot;
        int32_t key;
        void* value;
    };

    PriorityQueue() = default;
    ~PriorityQueue() { Free(); }
    PriorityQueue(const PriorityQueue&) = delete;
    PriorityQueue& operator=(const PriorityQueue&) = delete;

    void Init(int32_t capacity);
    // The new node, or null when every node is in use.
    Node* Push(int32_t key, void* value);
    // The value of the top node; null when empty.
    void* Pop();
    int32_t TopKey() const { return mCount ? mSlots[1]->key : 0; }
    // Lowers the node's key by 1 and sifts it down.
    void DecreaseKey(Node* node);
    void Free();

    int32_t Count() const { return mCount; }

private:
    void Place(Node* node, int32_t index);
    void SiftUp(int32_t index);
    void SiftDown(int32_t index);

    Node** mSlots = nullptr;
    NodePool mPool;
    int32_t mCapacity = 0;
    int32_t mCount = 0;
    Node mSentinel{nullptr, 2147483647, nullptr};
};
