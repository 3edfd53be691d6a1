/*
 * Gives ticks, sleep and calendar time; an atomic pointer can replace the source of the ticks, but
 * sleep and calendar time ignore it.
 */
#include "Platform/Os/Os.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<OsTickSource> gTickSource{nullptr};
}

uint32_t OsTickCount()
{
    if (OsTickSource source = gTickSource.load(std::memory_order_relaxed))
        return source();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return uint32_t(ms);
}

void OsSetTickSource(OsTickSource source)
{
    gTickSource.store(source, std::memory_order_relaxed);
}

void OsSleep(uint32_t milliseconds)
{
    timespec ts{time_t(milliseconds / 1000u), long(milliseconds % 1000u) * 1000000L};
    // A signal ends nanosleep early with the remainder in ts, so each repeat sleeps only what is
    // left.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

int64_t OsCalendarSeconds()
{
    return int64_t(time(nullptr));
}
