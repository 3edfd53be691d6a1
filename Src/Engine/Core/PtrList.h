#pragma once
// A doubly linked list of item pointers with a built-in cursor: the engine's usual way to hold and
// walk lists of objects. It never owns its items.
//
// Walk with Rewind() and Next() until it returns null; a walk that removes uses PeekCursor() and
// RemoveAtCursor(). With a pool, nodes come from blocks of `blockSize` nodes and are released all
// together by Clear(); removing a node from a pooled list does not give the node back.

#include <cstdint>

class PtrList {
public:
    struct Node {
        void* item;
        Node* previous;
        Node* next;
    };

    PtrList();                               // no pool
    PtrList(int32_t usePool, int32_t blockSize);
    ~PtrList();
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    void CreatePool();

    Node* Append(void* item);
    Node* PushFront(void* item);
    void* PopFront();

    void Rewind() { mCursor = mHead; }
    void* Next();
    void* PeekCursor() const { return mCursor ? mCursor->item : nullptr; }
    void* RemoveAtCursor();
    void RemoveNode(Node* node);
    void* Last() const { return mTail ? mTail->item : nullptr; }
    void* First() const { return mHead ? mHead->item : nullptr; }

    // Removes every node; with a pool, frees all node blocks at once.
    void Clear();
    // Clear, then destroy the pool, then check the count: a count that disagrees with the nodes
    // means the list was used wrongly and ends the program (texts 65 and 66).
    void Destroy();

    int32_t Count() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }
    Node* HeadNode() const { return mHead; }
    Node* TailNode() const { return mTail; }
    int32_t PoolBlockCount() const { return mPool ? mPool->Count() : 0; }

private:
    struct NodeBlock {
        Node* nodes;
        int32_t remaining;
    };

    Node* AllocNode();
    NodeBlock* AllocNodeBlock();
    void ReturnAllNodes();
    void Unlink(Node* node);

    Node* mHead = nullptr;
    Node* mCursor = nullptr;
    Node* mTail = nullptr;
    int32_t mCount = 0;
    int32_t mBlockSize = 0;
    PtrList* mPool = nullptr;
};
