/*
 * Formats the total of bytes still allocated as one line for debugger and log.
 */
#include "Engine/Core/LeakReport.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"
#include "Platform/Os/Os.h"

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
    // Taking the flag also clears it, so a second call reports nothing.
    if (TakeLeakTracking())
        ReportMemoryLeaks();
}
