/*
 * Turns one product version array into a number and a display text, and builds a system report
 * from hardware queries. Both version forms are made on the first call and kept, so the text stays
 * in the language loaded then. The report is rebuilt in a static buffer, so a caller's pointer
 * shows the newer report after the next call.
 */
#include "App/Version.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/SystemInfo.h"

#include <cstdio>

namespace {

// The product version of the program file: its fourth component is the major number and its
// second the minor number.
constexpr int kProductVersion[4] = {0, 1, 0, 1};

int VersionMajor()
{
    return kProductVersion[3];
}

int VersionMinor()
{
    return kProductVersion[1];
}

const char* YesNo(int32_t flag)
{
    return GetText(flag ? 11 : 12);
}

void Plain(char (&buffer)[32], double value)
{
    FormatNumber(buffer, sizeof buffer, 8, value, 10, 0, 0);
}

} // namespace

float GetProgramVersion()
{
    // Major 1 and minor 1 give 1 + 1 * 0.01 = 1.01.
    static const float version = float(VersionMajor()) + float(VersionMinor()) * 0.01f;
    return version;
}

const char* GetVersionText()
{
    static char text[256];
    static bool composed = false;
    if (!composed) {
        composed = true;
        char number[32];
        // Two digits keep minor 1 as "1.01", matching GetProgramVersion, rather than "1.1".
        std::snprintf(number, sizeof number, "%d.%02d", VersionMajor(), VersionMinor());
        FormatText(text, sizeof text, GetText(HasText(4005) ? 4005 : 3924), number);
    }
    return text;
}

const char* GetSystemReportText()
{
    static char report[4096];
    char partial[4096];
    char major[32], minor[32], mhz[32], total[32], available[32], zero[32];
    Plain(major, VersionMajor());
    Plain(minor, VersionMinor());
    Plain(mhz, GetCpuMhz());
    Plain(total, double(GetTotalPhysicalMemory() / (1024 * 1024)));
    Plain(available, double(GetAvailablePhysicalMemory() / (1024 * 1024)));
    Plain(zero, 0);

    const char* os = GetOsName();
    FormatText(partial, sizeof partial, GetText(753), major, minor, os ? os : "",
               GetPriorityClassName(GetPriorityClass()), GetProcessorVendor(), GetProcessorName(), mhz,
               YesNo(HasMmx()));
    FormatText(report, sizeof report, GetText(754), partial, YesNo(HasSse()), YesNo(HasSse2()),
               YesNo(Has3DNow()), "", GetDisplayAdapterName(), total, available);
    // The third template takes the report so far as an argument and writes into report, so the
    // text is moved to partial first to keep input and output apart.
    std::snprintf(partial, sizeof partial, "%s", report);
    FormatText(report, sizeof report, GetText(755), partial, zero, zero);
    return report;
}
