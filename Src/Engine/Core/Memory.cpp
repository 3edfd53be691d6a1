/*
 * Wraps malloc and free and keeps a running total of the usable bytes in live blocks. The total is
 * kept whether or not leak tracking is on.
 */
#include "Engine/Core/Memory.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>

namespace {
// The heap knows each block's usable size, so the tracker needs no header of its own.
std::atomic<int64_t> gLiveBytes{0};
int32_t gLeakTracking = 0;
} // namespace

void* AllocateMemory(int32_t size)
{
    if (size < 0)
        return nullptr;
    // Size 0 asks for one byte, so it too gives a block of its own.
    void* block = std::malloc(size_t(size ? size : 1));
    if (block)
        gLiveBytes.fetch_add(int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}

void ReleaseMemory(void* block)
{
    if (!block)
        return;
    // Measured before the free, since a freed block may no longer be asked for its size.
    gLiveBytes.fetch_sub(int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

int64_t GetLiveMemoryBytes()
{
    return gLiveBytes.load(std::memory_order_relaxed);
}

void EnableLeakTracking()
{
    gLeakTracking = 1;
}

bool TakeLeakTracking()
{
    const bool wasOn = gLeakTracking != 0;
    gLeakTracking = 0;
    return wasOn;
}
