/*
 * Hands out message buffers from a chain of equal blocks and turns to the heap when a request is
 * too large or the chain is empty. A free block stores the link in its own first bytes, so the
 * list needs no extra memory. Release tells the two kinds apart by address.
 */
#include "Network/MessageBufferPool.h"

#include "Engine/Core/Memory.h"

bool MessageBufferPool::Init()
{
    // Before the lock, as Free takes the same non-recursive mutex.
    Free();
    std::lock_guard<std::mutex> lock(mLock);
    mMemory = static_cast<uint8_t*>(AllocateMemory(kBlockCount * kBlockBytes));
    if (!mMemory)
        return false;
    // Linked from the back, so the lowest block is handed out first.
    for (int32_t i = kBlockCount - 1; i >= 0; --i) {
        Block* block = reinterpret_cast<Block*>(mMemory + i * kBlockBytes);
        block->next = mFree;
        mFree = block;
    }
    mFreeCount = kBlockCount;
    return true;
}

void MessageBufferPool::Free()
{
    std::lock_guard<std::mutex> lock(mLock);
    FreeAndNull(mMemory);
    mFree = nullptr;
    mFreeCount = 0;
}

bool MessageBufferPool::Holds(const void* buffer) const
{
    std::lock_guard<std::mutex> lock(mLock);
    return Within(buffer);
}

// Callers must hold mLock.
bool MessageBufferPool::Within(const void* buffer) const
{
    const uint8_t* byte = static_cast<const uint8_t*>(buffer);
    return mMemory && byte >= mMemory && byte < mMemory + kBlockCount * kBlockBytes;
}

void* MessageBufferPool::Alloc(int32_t size)
{
    if (size < 0)
        return nullptr;
    if (size <= kBlockBytes) {
        std::lock_guard<std::mutex> lock(mLock);
        if (Block* block = mFree) {
            mFree = block->next;
            --mFreeCount;
            return block;
        }
    }
    // Size 0 reaches this with an empty pool and still asks for one byte.
    return AllocateMemory(size > 0 ? size : 1);
}

void MessageBufferPool::Release(void* buffer)
{
    if (!buffer)
        return;
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (Within(buffer)) {
            Block* block = static_cast<Block*>(buffer);
            block->next = mFree;
            mFree = block;
            ++mFreeCount;
            return;
        }
    }
    ReleaseMemory(buffer);
}

int32_t MessageBufferPool::FreeBlocks() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mFreeCount;
}
