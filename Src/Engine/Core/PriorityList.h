#pragma once
// A linear priority list of fixed capacity: PushFront links at the head, PopMax takes the first
// node with the largest key.

#include "Engine/Core/NodePool.h"

#include <cstdint>

class PriorityList {
public:
    struct Node {
        Node* next;
        int32_t key;
        void* value;
    };

    PriorityList() = default;
    ~PriorityList() { Free(); }
    PriorityList(const PriorityList&) = delete;
    PriorityList& operator=(const PriorityList&) = delete;

    void Init(int32_t capacity);
    // False when every node is in use.
    bool PushFront(int32_t key, void* value);
    void* PopMax();
    bool Contains(const void* value) const;
    void Free();

    int32_t Count() const { return mCount; }

private:
    NodePool mPool;
    Node* mHead = nullptr;
    Node* mTail = nullptr;
    int32_t mCount = 0;
};
