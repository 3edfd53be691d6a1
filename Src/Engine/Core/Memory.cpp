#include "Engine/Core/Memory.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Platform/Os/Os.h"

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
    void* block = std::malloc(size_t(size ? size : 1));
    if (block)
        gLiveBytes.fetch_add(int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}

void ReleaseMemory(void* block)
{
    if (!block)
        return;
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

void ReportMemoryLeaks()
{
    char number[64];
    FormatNumber(number, sizeof number, 8, double(GetLiveMemoryBytes()), 10, 0, 0);
    char line[128];
    FormatText(line, sizeof line, "Memory Leaked = %1\n", number);
    OsDebugOutput(line);
    LogLine(line);
}

void ShutdownLeakTracking()
{
    if (gLeakTracking)
        ReportMemoryLeaks();
    gLeakTracking = 0;
}
