#pragma once
// The system's millisecond tick count: a uint32 that wraps after 2^32 ms, like a tick count.

#include <cstdint>

uint32_t OsTickCount();

// Tests drive time themselves: a source set here replaces the system clock (null puts it back).
using OsTickSource = uint32_t (*)();
void OsSetTickSource(OsTickSource source);

// Blocks the calling thread for the given milliseconds.
void OsSleep(uint32_t milliseconds);

// Seconds of calendar time since 1970 (seeds the free random generator).
int64_t OsCalendarSeconds();
