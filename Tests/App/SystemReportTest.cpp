// The system report of the developer overlay, composed from what was collected about the machine.
#include "App/Version.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/SystemInfo.h"
#include "Support/LanguageFixture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the report from small made-up language texts and the real machine's data, then searches
// it for each labelled value. Expected values come from the same getters at run time, so the test
// does not depend on one machine. The language must be loaded before the report is composed.
TEST(SystemReportTest, ReportsTheCollectedMachine)
{
    TempFolder folder;
    // The labels and closing marks make each search match a whole value: "mhz=300;" is not found
    // in "mhz=3000;".
    WriteLanguageFile(folder, {{11, "yes"},
                               {12, "no"},
                               {29, "unknown"},
                               {30, "above normal"},
                               {31, "below normal"},
                               {32, "high"},
                               {33, "idle"},
                               {34, "normal"},
                               {35, "real time"},
                               {753, "v%1.%2 os=%3; prio=%4; cpu=%5 %6; mhz=%7; mmx=%8;"},
                               {754, "%1 sse=%2 %3 %4; extra=%5; card=%6; mem=%7/%8;"},
                               {755, "%1 zero=%2 %3;"}});
    LoadLanguage();
    CollectSystemInfo();
    SetDisplayAdapterName("Test Adapter");
    const std::string report = GetSystemReportText();
    // Fetched while the language is still loaded, and kept as a string for the checks after
    // UnloadLanguage.
    const std::string priority = GetPriorityClassName(GetPriorityClass());
    UnloadLanguage();
    // The adapter name outlives the test, so it is emptied for whatever runs next.
    SetDisplayAdapterName("");
    EXPECT_FALSE(priority.empty());

    EXPECT_NE(report.find(std::string("os=") + GetOsName() + ";"), std::string::npos) << report;
    EXPECT_NE(report.find("prio=" + priority + ";"), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("cpu=") + GetProcessorVendor() + " "), std::string::npos) << report;
    EXPECT_NE(report.find("mhz=" + std::to_string(GetCpuMhz()) + ";"), std::string::npos) << report;
    EXPECT_NE(report.find("card=Test Adapter;"), std::string::npos) << report;
    // Bytes are divided down to whole megabytes: 8589934592 gives "mem=8192/". The figure after
    // the slash is not checked.
    EXPECT_NE(report.find("mem=" + std::to_string(GetTotalPhysicalMemory() / (1024 * 1024)) + "/"), std::string::npos)
        << report;
    EXPECT_NE(report.find(" zero=0 0;"), std::string::npos) << report;
#if defined(__x86_64__)
    // SSE and SSE2 belong to the x86-64 base instruction set, so both answers are fixed there and
    // nowhere else.
    EXPECT_NE(report.find("sse=yes yes"), std::string::npos) << report;
#endif
}

} // namespace
