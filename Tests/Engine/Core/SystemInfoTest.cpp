/*
 * Checks how the processor and the host are described. The decoding and naming functions are
 * tested with tables of values. FillProcessorInfo receives a ProcessorProbe of fake functions that
 * answer from gLeaves and the flags beside it, so any processor can be played on any machine. The
 * last tests ask the real host through CollectSystemInfo and map nice values to priority classes.
 */
#include "Engine/Core/Language.h"
#include "Engine/Core/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

TEST(SystemInfoTest, SignatureDecoding)
{
    struct Case {
        uint32_t signature;
        int32_t family, model, stepping;
    };
    // Stepping is the lowest hex digit, model the next and family the third: 0x543 gives 5, 4, 3.
    // In 0x00A50F00 the family is 10 x 16 + 15 = 175, and the 5 beside the A, the extended model,
    // is dropped.
    const Case cases[] = {
        {0x00000543, 5, 4, 3},
        {0x00000686, 6, 8, 6},
        {0x00000F29, 15, 2, 9},  // family 15, extended family 0
        {0x00100F41, 31, 4, 1},  // extended family 1: 1 x 16 + 15
        {0x00A50F00, 175, 0, 0}, // extended family 0xA
        {0x000906EA, 6, 14, 10}, // the extended model is not taken
    };
    for (const Case& c : cases) {
        // Starting at -1 makes an output that was never written fail the comparison.
        int32_t family = -1, model = -1, stepping = -1;
        DecodeProcessorSignature(c.signature, family, model, stepping);
        EXPECT_EQ(family, c.family) << std::hex << c.signature;
        EXPECT_EQ(model, c.model) << std::hex << c.signature;
        EXPECT_EQ(stepping, c.stepping) << std::hex << c.signature;
    }
}

TEST(SystemInfoTest, ProcessorNames)
{
    // Asked from the language module, so the test does not depend on the wording.
    const std::string unknown = GetText(29);
    struct Case {
        const char* vendor;
        int32_t family, model;
        // A std::string, so that EXPECT_EQ compares the text and not two pointers.
        std::string name;
    };
    const Case cases[] = {
        {"AuthenticAMD", 4, 9, "AMD Am486"},
        {"AuthenticAMD", 5, 0, "AMD K5"},
        {"AuthenticAMD", 5, 3, "AMD K5"},
        {"AuthenticAMD", 5, 4, unknown},
        {"AuthenticAMD", 5, 5, unknown},
        {"AuthenticAMD", 5, 7, "AMD K6"},
        {"AuthenticAMD", 5, 8, "AMD K6-2"},
        {"AuthenticAMD", 5, 15, "AMD K6-3"},
        {"AuthenticAMD", 6, 2, "AMD ATHLON"},
        {"AuthenticAMD", 15, 2, unknown},
        {"GenuineIntel", 4, 1, "INTEL 486DX"},
        {"GenuineIntel", 4, 6, unknown},
        {"GenuineIntel", 4, 8, "INTEL 486DX4"},
        {"GenuineIntel", 5, 4, "INTEL Pentium-MMX"},
        {"GenuineIntel", 6, 5, "INTEL Pentium-II"},
        {"GenuineIntel", 6, 6, "INTEL Celeron"},
        {"GenuineIntel", 6, 9, unknown},
        {"GenuineIntel", 6, 10, "INTEL Pentium-III"},
        {"GenuineIntel", 15, 3, "INTEL Pentium-IV"},
        {"GenuineIntel", 31, 3, unknown},
        {"CyrixInstead", 5, 4, unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetProcessorName(c.vendor, c.family, c.model), c.name) << c.vendor << ' ' << c.family << ' ' << c.model;
}

// A processor made of CPUID answers, with trial instructions that may fault.
std::map<uint32_t, OsCpuidRegisters> gLeaves;
bool gHasCpuid = true;
bool gTrialsRun = true;
// How often the extended feature leaf was asked for.
int gExtendedAsked = 0;

bool FakeCpuid(uint32_t leaf, OsCpuidRegisters& out)
{
    if (!gHasCpuid)
        return false;
    if (leaf == 0x80000001u)
        ++gExtendedAsked;
    auto it = gLeaves.find(leaf);
    // A leaf without an entry answers with zeros, so a test lists only the leaves it cares about.
    out = it == gLeaves.end() ? OsCpuidRegisters{} : it->second;
    return true;
}

bool FakeTrial()
{
    return gTrialsRun;
}

// All four trials share one flag, so they succeed or fail together.
const ProcessorProbe kFakeProbe = {FakeCpuid, FakeTrial, FakeTrial, FakeTrial, FakeTrial};

// CPUID leaf 0 spreads the vendor over EBX, EDX and ECX in that order: "Auth", "enti", "cAMD". The
// text must have at least 12 characters.
OsCpuidRegisters VendorLeaf(const char* vendor)
{
    OsCpuidRegisters r{};
    std::memcpy(&r.ebx, vendor + 0, 4);
    std::memcpy(&r.edx, vendor + 4, 4);
    std::memcpy(&r.ecx, vendor + 8, 4);
    return r;
}

class ProcessorInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake processor is global, so each test starts from one that has CPUID, empty leaves
        // and working trials.
        gLeaves.clear();
        gHasCpuid = true;
        gTrialsRun = true;
        gExtendedAsked = 0;
    }
    SystemInfoRecord record{};
};

TEST_F(ProcessorInfoTest, WithoutCpuidNothingIsKnown)
{
    gHasCpuid = false;
    FillProcessorInfo(record, kFakeProbe);
    EXPECT_STREQ(record.vendor, "");
    EXPECT_EQ(record.processorName, nullptr);
    EXPECT_EQ(record.reportedFeatures, 0);
    EXPECT_EQ(record.usableFeatures, 0);
}

TEST_F(ProcessorInfoTest, VendorSignatureAndFeatures)
{
    gLeaves[0] = VendorLeaf("AuthenticAMD");
    gLeaves[1] = {0x00000580, 0, 0, (1u << 23) | (1u << 25)}; // K6-2 with MMX and SSE
    // The answer to this leaf is the highest extended leaf. Naming 0x80000001 lets the next one be
    // read, whose bit 31 reports 3DNow.
    gLeaves[0x80000000u] = {0x80000001u, 0, 0, 0};
    gLeaves[0x80000001u] = {0, 0, 0, 1u << 31};
    FillProcessorInfo(record, kFakeProbe);
    EXPECT_STREQ(record.vendor, "AuthenticAMD");
    EXPECT_EQ(record.family, 5);
    EXPECT_EQ(record.model, 8);
    EXPECT_STREQ(record.processorName, "AMD K6-2");
    EXPECT_EQ(record.reportedFeatures, kFeatureMmx | kFeatureSse | kFeature3DNow);
    EXPECT_EQ(record.usableFeatures, record.reportedFeatures);
}

TEST_F(ProcessorInfoTest, AFaultingTrialLeavesTheFeatureReportedButNotUsable)
{
    gLeaves[0] = VendorLeaf("GenuineIntel");
    // Family 6, model 7, with bits 23, 25 and 26 for MMX, SSE and SSE2.
    gLeaves[1] = {0x00000673, 0, 0, (1u << 23) | (1u << 25) | (1u << 26)};
    gTrialsRun = false;
    FillProcessorInfo(record, kFakeProbe);
    EXPECT_EQ(record.reportedFeatures, kFeatureMmx | kFeatureSse | kFeatureSse2);
    // The trials have the last word on what is usable; the name does not depend on them.
    EXPECT_EQ(record.usableFeatures, 0);
    EXPECT_STREQ(record.processorName, "INTEL Pentium-III");
}

TEST_F(ProcessorInfoTest, ExtendedFeaturesOnlyWhenTheExtendedRangeExists)
{
    gLeaves[0] = VendorLeaf("GenuineIntel");
    // The bit is set, but leaf 0x80000000 answers 0, so the range does not exist and this leaf
    // must not even be asked for.
    gLeaves[0x80000001u] = {0, 0, 0, 1u << 31};
    FillProcessorInfo(record, kFakeProbe);
    EXPECT_EQ(gExtendedAsked, 0);
    EXPECT_EQ(record.reportedFeatures & kFeature3DNow, 0);
}

TEST(SystemInfoTest, TheHostIsDescribed)
{
    // Fills the record that the getters below read from.
    CollectSystemInfo();
    EXPECT_GT(GetTotalPhysicalMemory(), 0u);
    EXPECT_GT(GetAvailablePhysicalMemory(), 0u);
    EXPECT_LE(GetAvailablePhysicalMemory(), GetTotalPhysicalMemory());
    const SystemInfoRecord& info = GetSystemInfo();
    EXPECT_EQ(info.usableFeatures & ~info.reportedFeatures, 0) << "usable features are reported ones";
#if defined(__x86_64__)
    // CPUID vendor names have exactly 12 characters.
    EXPECT_EQ(std::strlen(GetProcessorVendor()), 12u);
    EXPECT_EQ(HasSse2(), 1) << "every x86-64 processor runs SSE2";
#endif
    ASSERT_NE(GetOsName(), nullptr);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(std::string(GetOsName()).rfind("Linux ", 0), 0u);
}

TEST(SystemInfoTest, PriorityClassesOfNiceValues)
{
    struct Case {
        int32_t nice, priorityClass;
    };
    // The rows sit on both sides of each border: up to -15 is high, -14 to -1 above normal, 0
    // alone normal, 1 to 14 below normal, and 15 upwards idle.
    const Case cases[] = {{-20, kPriorityHigh}, {-15, kPriorityHigh}, {-14, kPriorityAboveNormal},
                          {-1, kPriorityAboveNormal}, {0, kPriorityNormal}, {1, kPriorityBelowNormal},
                          {14, kPriorityBelowNormal}, {15, kPriorityIdle}, {19, kPriorityIdle}};
    for (const Case& c : cases)
        EXPECT_EQ(OsPriorityClassOfNice(c.nice), c.priorityClass) << c.nice;
}

} // namespace
