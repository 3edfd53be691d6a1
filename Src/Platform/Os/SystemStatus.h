#pragma once
// Memory, operating-system version and process priority of the host, as the program's system
// information asks for them.

#include <cstddef>
#include <cstdint>

struct OsMemoryStatus {
    uint64_t totalPhysical;
    uint64_t availablePhysical;
    uint64_t totalSwap;
    uint64_t availableSwap;
};

// Fills the record; false (all zero) when the kernel does not answer.
bool OsGetMemoryStatus(OsMemoryStatus& out);

// The system's name, release and machine, as "Linux 6.1.0-18-amd64 (x86_64)"; false when the
// version cannot be read.
bool OsGetSystemVersion(char* destination, size_t capacity);

// The process priority in the classes of a desktop scheduler: 32 normal, 16384 below normal,
// 64 idle, 32768 above normal, 128 high, 256 real time.
constexpr int32_t kPriorityIdle = 64;
constexpr int32_t kPriorityBelowNormal = 16384;
constexpr int32_t kPriorityNormal = 32;
constexpr int32_t kPriorityAboveNormal = 32768;
constexpr int32_t kPriorityHigh = 128;
constexpr int32_t kPriorityRealTime = 256;
int32_t OsGetPriorityClass();

// The class of a nice value (-20..19) under a time-sharing policy.
int32_t OsPriorityClassOfNice(int32_t nice);
