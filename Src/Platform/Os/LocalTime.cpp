/*
 * Fills a date record from the installed source, or else from the system clock.
 */
#include "Platform/Os/Os.h"

#include <ctime>

namespace {
OsLocalTimeSource gSource = nullptr;
}

void OsGetLocalTime(OsDateTime& time)
{
    if (gSource) {
        gSource(time);
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    time = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void OsSetLocalTimeSource(OsLocalTimeSource source)
{
    gSource = source;
}
