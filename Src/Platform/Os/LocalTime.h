#pragma once
// The local date and time of the calendar clock.

#include <cstdint>

struct OsDateTime {
    int32_t year;   // e.g. 2024
    int32_t month;  // 1..12
    int32_t day;    // 1..31
    int32_t hour;   // 0..23
    int32_t minute;
    int32_t second;
};

void OsGetLocalTime(OsDateTime& time);

// Tests fix the time: a source set here replaces the clock (null puts it back).
using OsLocalTimeSource = void (*)(OsDateTime& time);
void OsSetLocalTimeSource(OsLocalTimeSource source);
