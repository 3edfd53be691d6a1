/*
 * Answers questions about memory, system version and priority from Linux system calls, with
 * /proc/meminfo refining the figure for available memory. The calls are independent of each other
 * and keep no state here.
 */
#include "Platform/Os/Os.h"


#include <sched.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cstdio>

namespace {

// "MemAvailable" of /proc/meminfo in bytes: what can be had without swapping, page cache included.
bool ReadMemAvailable(uint64_t& bytes)
{
    double kb = 0;
    if (!OsReadKeyedNumber("/proc/meminfo", "MemAvailable", kb) || kb < 0)
        return false;
    bytes = uint64_t(kb) * 1024u;
    return true;
}

} // namespace

bool OsGetMemoryStatus(OsMemoryStatus& out)
{
    out = {};
    struct sysinfo info{};
    if (sysinfo(&info) != 0)
        return false;
    // The sizes from sysinfo are counted in units of mem_unit bytes; a zero unit is taken as one
    // byte.
    const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    out.totalPhysical = uint64_t(info.totalram) * unit;
    out.availablePhysical = uint64_t(info.freeram + info.bufferram) * unit;
    uint64_t available = 0;
    // The kernel's estimate replaces free plus buffer memory only when it is readable and no
    // larger than the total.
    if (ReadMemAvailable(available) && available <= out.totalPhysical)
        out.availablePhysical = available;
    out.totalSwap = uint64_t(info.totalswap) * unit;
    out.availableSwap = uint64_t(info.freeswap) * unit;
    return true;
}

bool OsGetSystemVersion(char* destination, size_t capacity)
{
    if (!destination || capacity == 0)
        return false;
    destination[0] = 0;
    struct utsname names{};
    if (uname(&names) != 0)
        return false;
    std::snprintf(destination, capacity, "%s %s (%s)", names.sysname, names.release, names.machine);
    return true;
}

// -15 and lower gives high, -14 to -1 above normal, 1 to 14 below normal, and 15 upwards idle.
int32_t OsPriorityClassOfNice(int32_t nice)
{
    if (nice <= -15)
        return kPriorityHigh;
    if (nice < 0)
        return kPriorityAboveNormal;
    if (nice == 0)
        return kPriorityNormal;
    if (nice < 15)
        return kPriorityBelowNormal;
    return kPriorityIdle;
}

int32_t OsGetPriorityClass()
{
    const int policy = sched_getscheduler(0);
    if (policy == SCHED_FIFO || policy == SCHED_RR)
        return kPriorityRealTime;
    if (policy == SCHED_IDLE)
        return kPriorityIdle;
    // -1 is also a valid nice value, so only errno, cleared beforehand, tells a failure from it.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (nice == -1 && errno != 0)
        return kPriorityNormal;
    return OsPriorityClassOfNice(nice);
}
