/*
 * Links items through nodes that are either allocated singly or cut from blocks. The pool is
 * itself an unpooled PtrList whose items are the node blocks, so its own nodes are allocated
 * singly and the nesting ends there. Whether mPool is set decides how nodes are obtained and
 * released, and the cursor is kept valid as nodes are unlinked.
 */
#include "Engine/Core/PtrList.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"

#include <new>

PtrList::PtrList() = default;

PtrList::PtrList(int32_t usePool, int32_t blockSize)
    : mBlockSize(blockSize)
{
    if (usePool)
        CreatePool();
}

PtrList::~PtrList()
{
    Clear();
    if (mPool) {
        mPool->~PtrList();
        FreeAndNull(mPool);
    }
}

// Call this while the list is empty: once mPool is set, Unlink and Clear no longer release nodes
// one by one.
void PtrList::CreatePool()
{
    if (mPool)
        return;
    void* memory = AllocateMemory(int32_t(sizeof(PtrList)));
    if (!memory)
        return;
    mPool = new (memory) PtrList();
    if (mBlockSize <= 0)
        mBlockSize = 100;
}

PtrList::NodeBlock* PtrList::AllocNodeBlock()
{
    auto* block = static_cast<NodeBlock*>(AllocateMemory(int32_t(sizeof(NodeBlock))));
    if (!block)
        return nullptr;
    block->nodes = static_cast<Node*>(AllocateMemory(int32_t(sizeof(Node)) * mBlockSize));
    if (!block->nodes) {
        ReleaseMemory(block);
        return nullptr;
    }
    block->remaining = mBlockSize;
    // Appended last, so that AllocNode finds the newest block through Last().
    mPool->Append(block);
    return block;
}

PtrList::Node* PtrList::AllocNode()
{
    if (!mPool)
        return static_cast<Node*>(AllocateMemory(int32_t(sizeof(Node))));
    auto* block = static_cast<NodeBlock*>(mPool->Last());
    // With blocks of 100, the first node is index 99 and the hundredth index 0; the next request
    // then needs a new block.
    if (!block || block->remaining <= 0)
        block = AllocNodeBlock();
    if (!block)
        return nullptr;
    // Nodes are handed out from the end of the block towards its start.
    return &block->nodes[--block->remaining];
}

void PtrList::ReturnAllNodes()
{
    if (!mPool)
        return;
    while (auto* block = static_cast<NodeBlock*>(mPool->PopFront())) {
        ReleaseMemory(block->nodes);
        ReleaseMemory(block);
    }
    mHead = mCursor = mTail = nullptr;
    mCount = 0;
}

PtrList::Node* PtrList::Append(void* item)
{
    Node* node = AllocNode();
    if (!node)
        return nullptr;
    node->item = item;
    node->next = nullptr;
    node->previous = mTail;
    if (mTail)
        mTail->next = node;
    else
        mHead = node;
    mTail = node;
    ++mCount;
    return node;
}

PtrList::Node* PtrList::PushFront(void* item)
{
    Node* node = AllocNode();
    if (!node)
        return nullptr;
    node->item = item;
    node->previous = nullptr;
    node->next = mHead;
    if (mHead)
        mHead->previous = node;
    else
        mTail = node;
    mHead = node;
    ++mCount;
    return node;
}

void PtrList::Unlink(Node* node)
{
    if (node->previous)
        node->previous->next = node->next;
    else
        mHead = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        mTail = node->previous;
    // A cursor on the removed node moves to its successor before the memory goes, so a walk with
    // RemoveAtCursor continues without a call to Next.
    if (mCursor == node)
        mCursor = node->next;
    if (!mPool)
        ReleaseMemory(node);
    --mCount;
}

void* PtrList::PopFront()
{
    if (!mHead)
        return nullptr;
    void* item = mHead->item;
    Unlink(mHead);
    return item;
}

// The cursor advances before the item is returned, so the caller may remove that item's node
// during the walk. A stored null item looks like the end of the list.
void* PtrList::Next()
{
    if (!mCursor)
        return nullptr;
    void* item = mCursor->item;
    mCursor = mCursor->next;
    return item;
}

void* PtrList::RemoveAtCursor()
{
    if (!mCursor)
        return nullptr;
    void* item = mCursor->item;
    Unlink(mCursor);
    return item;
}

void PtrList::RemoveNode(Node* node)
{
    if (node)
        Unlink(node);
}

void PtrList::Clear()
{
    if (mPool) {
        ReturnAllNodes();
        return;
    }
    while (mHead)
        Unlink(mHead);
    mCursor = nullptr;
}

void PtrList::Destroy()
{
    Clear();
    if (mPool) {
        // The pool was built by placement new in engine memory, so its destructor is called by
        // hand before the memory is released.
        mPool->~PtrList();
        FreeAndNull(mPool);
    }
    // Without a pool, each unlinked node lowered the count by one, so a count of 3 over 2 linked
    // nodes leaves 1 here. With a pool, Clear has already set it to zero.
    if (mCount > 0)
        FatalError(GetText(65));
    else if (mCount < 0)
        FatalError(GetText(66));
}
