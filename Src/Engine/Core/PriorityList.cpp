/*
 * Keeps an unsorted linked list whose nodes come from a pool: a push is constant time, while
 * taking the largest key scans the whole list.
 */
#include "Engine/Core/PriorityList.h"

void PriorityList::Init(int32_t capacity)
{
    Free();
    mPool.Init(nullptr, int32_t(sizeof(Node)), capacity > 0 ? capacity : 1, 0);
}

void PriorityList::Free()
{
    mPool.Free();
    mHead = mTail = nullptr;
    mCount = 0;
}

bool PriorityList::PushFront(int32_t key, void* value)
{
    auto* node = static_cast<Node*>(mPool.Take());
    if (!node)
        return false;
    node->key = key;
    node->value = value;
    node->next = mHead;
    mHead = node;
    if (!mTail)
        mTail = node;
    ++mCount;
    return true;
}

void* PriorityList::PopMax()
{
    if (!mHead)
        return nullptr;
    Node* best = mHead;
    Node* bestPrevious = nullptr;
    for (Node *previous = mHead, *node = mHead->next; node; previous = node, node = node->next) {
        // The strict comparison keeps the first of equal keys, which is the newest because pushes
        // go to the head: after keys 5, 7, 7 the second 7 leaves first.
        if (node->key > best->key) {
            best = node;
            bestPrevious = previous;
        }
    }
    // A null bestPrevious means that the head won.
    if (bestPrevious)
        bestPrevious->next = best->next;
    else
        mHead = best->next;
    if (mTail == best)
        mTail = bestPrevious;
    --mCount;
    void* value = best->value;
    mPool.Give(best);
    return value;
}

bool PriorityList::Contains(const void* value) const
{
    for (Node* node = mHead; node; node = node->next) {
        if (node->value == value)
            return true;
    }
    return false;
}
