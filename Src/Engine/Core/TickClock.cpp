/*
 * Gives elapsed milliseconds as the current tick minus a stored start tick.
 */
#include "Engine/Core/TickClock.h"

#include "Platform/Os/Os.h"

#include <atomic>

namespace {
// Written once before any other thread exists.
std::atomic<uint32_t> gStartTick{0};
}

void InitTickMs()
{
    if (gStartTick.load(std::memory_order_relaxed) == 0)
        gStartTick.store(OsTickCount(), std::memory_order_relaxed);
}

int32_t GetTickMs()
{
    // Unsigned subtraction survives the counter's wrap: start 0xFFFFFFF0 and now 0x10 give 32.
    return int32_t(OsTickCount() - gStartTick.load(std::memory_order_relaxed));
}

void ResetTickMsForTesting()
{
    gStartTick.store(0, std::memory_order_relaxed);
}
