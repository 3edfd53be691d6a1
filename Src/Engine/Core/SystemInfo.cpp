/*
 * Keeps one record of the machine's memory and processor, which CollectSystemInfo fills and most
 * getters read. Until it has run they return zeros, an empty vendor or the fallback text.
 * Available memory, system name and priority class are asked of the system on each call instead.
 * FillProcessorInfo reaches the processor through a table of functions, so it works with whatever
 * probe it is handed.
 */
#include "Engine/Core/SystemInfo.h"

#include "Engine/Core/Language.h"

#include <cstdio>
#include <cstring>

namespace {

SystemInfoRecord gInfo{};
char gOsName[256];
char gAdapterName[256];

// Known processors: vendor, family, first and last model (-1: any model), name.
struct ProcessorRow {
    const char* vendor;
    int32_t family;
    int32_t firstModel;
    int32_t lastModel;
    const char* name;
};

// Searched from the top, and the first row that fits wins. Model numbers between the ranges, such
// as family 6 model 9 of GenuineIntel, match no row and get the fallback text.
constexpr ProcessorRow kProcessorNames[] = {
    {"AuthenticAMD", 4, -1, -1, "AMD Am486"},
    {"AuthenticAMD", 5, 0, 3, "AMD K5"},
    {"AuthenticAMD", 5, 6, 7, "AMD K6"},
    {"AuthenticAMD", 5, 8, 8, "AMD K6-2"},
    {"AuthenticAMD", 5, 9, 15, "AMD K6-3"},
    {"AuthenticAMD", 6, -1, -1, "AMD ATHLON"},
    {"GenuineIntel", 4, 0, 1, "INTEL 486DX"},
    {"GenuineIntel", 4, 2, 2, "INTEL 486SX"},
    {"GenuineIntel", 4, 3, 3, "INTEL 486DX2"},
    {"GenuineIntel", 4, 4, 4, "INTEL 486SL"},
    {"GenuineIntel", 4, 5, 5, "INTEL 486SX2"},
    {"GenuineIntel", 4, 7, 7, "INTEL 486DX2E"},
    {"GenuineIntel", 4, 8, 8, "INTEL 486DX4"},
    {"GenuineIntel", 5, 1, 3, "INTEL Pentium"},
    {"GenuineIntel", 5, 4, 4, "INTEL Pentium-MMX"},
    {"GenuineIntel", 6, 1, 1, "INTEL Pentium-Pro"},
    {"GenuineIntel", 6, 3, 3, "INTEL Pentium-II"},
    {"GenuineIntel", 6, 5, 5, "INTEL Pentium-II"},
    {"GenuineIntel", 6, 6, 6, "INTEL Celeron"},
    {"GenuineIntel", 6, 7, 8, "INTEL Pentium-III"},
    {"GenuineIntel", 6, 10, 10, "INTEL Pentium-III"},
    {"GenuineIntel", 15, -1, -1, "INTEL Pentium-IV"},
};

} // namespace

const ProcessorProbe kHostProcessorProbe = {OsCpuid, OsTryMmx, OsTrySse, OsTrySse2, OsTry3DNow};

void DecodeProcessorSignature(uint32_t signature, int32_t& family, int32_t& model, int32_t& stepping)
{
    // The fields are packed in groups of four bits. 0x68A gives stepping 10, family 6 and model 8,
    // which the table names "INTEL Pentium-III" for GenuineIntel.
    stepping = int32_t(signature & 0xF);
    family = int32_t((signature >> 8) & 0xF);
    if (family == 15)
        family = int32_t((signature >> 20) & 0xFF) * 16 + 15;
    model = int32_t((signature >> 4) & 0xF);
}

const char* GetProcessorName(const char* vendor, int32_t family, int32_t model)
{
    if (vendor) {
        for (const ProcessorRow& row : kProcessorNames) {
            if (row.family != family || std::strcmp(row.vendor, vendor) != 0)
                continue;
            if (row.firstModel < 0 || (model >= row.firstModel && model <= row.lastModel))
                return row.name;
        }
    }
    return GetText(29);
}

// Adds the processor details to a record that must start out zeroed, because the feature bits are
// only ever added. Without CPUID the record is left as it came.
void FillProcessorInfo(SystemInfoRecord& record, const ProcessorProbe& probe)
{
    OsCpuidRegisters r{};
    if (!probe.cpuid(0, r))
        return; // no CPUID: no processor details
    // CPUID spreads the vendor over the registers in the order EBX, EDX, ECX. In another order the
    // text would be scrambled and match no row of the name table.
    std::memcpy(record.vendor + 0, &r.ebx, 4);
    std::memcpy(record.vendor + 4, &r.edx, 4);
    std::memcpy(record.vendor + 8, &r.ecx, 4);
    record.vendor[12] = 0;

    probe.cpuid(1, r);
    // Both values are saved now because the next calls overwrite the registers.
    const uint32_t signature = r.eax;
    const uint32_t features = r.edx;
    uint32_t extendedFeatures = 0;
    probe.cpuid(0x80000000u, r);
    // The extended features are asked for only when the processor answers for the extended range;
    // otherwise they stay 0 and 3DNow is not reported.
    if (r.eax >= 0x80000000u) {
        probe.cpuid(0x80000001u, r);
        extendedFeatures = r.edx;
    }

    struct Feature {
        bool reported;
        int32_t bit;
        bool (*trial)();
    };
    const Feature checks[] = {
        {(features & (1u << 23)) != 0, kFeatureMmx, probe.tryMmx},
        {(features & (1u << 25)) != 0, kFeatureSse, probe.trySse},
        {(features & (1u << 26)) != 0, kFeatureSse2, probe.trySse2},
        {(extendedFeatures & (1u << 31)) != 0, kFeature3DNow, probe.try3DNow},
    };
    for (const Feature& feature : checks) {
        if (!feature.reported)
            continue;
        // A reported feature becomes usable only if its trial also succeeds, so the usable bits
        // are a subset of the reported ones. A missing trial leaves the feature reported but not
        // usable.
        record.reportedFeatures |= feature.bit;
        if (feature.trial && feature.trial())
            record.usableFeatures |= feature.bit;
    }

    // The signature must be decoded first, because the name lookup below needs the family and
    // model.
    DecodeProcessorSignature(signature, record.family, record.model, record.stepping);
    record.processorName = GetProcessorName(record.vendor, record.family, record.model);
}

void CollectSystemInfo()
{
    // Starting from an empty record keeps feature bits of an earlier collection from surviving.
    gInfo = SystemInfoRecord{};
    OsGetMemoryStatus(gInfo.memory);
    gInfo.cpuMhz = OsCpuMhz();
    FillProcessorInfo(gInfo, kHostProcessorProbe);
}

const SystemInfoRecord& GetSystemInfo()
{
    return gInfo;
}

const char* GetProcessorVendor()
{
    return gInfo.vendor;
}

const char* GetProcessorName()
{
    // The name is null before collection and on a processor without CPUID.
    return gInfo.processorName ? gInfo.processorName : GetText(29);
}

int32_t GetCpuMhz()
{
    return gInfo.cpuMhz;
}

int32_t HasMmx()
{
    // Tests the usable bits, not the reported ones, so 1 means that the trial succeeded as well.
    return (gInfo.usableFeatures & kFeatureMmx) != 0;
}

int32_t HasSse()
{
    return (gInfo.usableFeatures & kFeatureSse) != 0;
}

int32_t HasSse2()
{
    return (gInfo.usableFeatures & kFeatureSse2) != 0;
}

int32_t Has3DNow()
{
    return (gInfo.usableFeatures & kFeature3DNow) != 0;
}

uint64_t GetTotalPhysicalMemory()
{
    return gInfo.memory.totalPhysical;
}

uint64_t GetAvailablePhysicalMemory()
{
    // Asks again, since free memory changes while the program runs; the total comes from the
    // collected record.
    OsMemoryStatus status;
    OsGetMemoryStatus(status);
    return status.availablePhysical;
}

const char* GetOsName()
{
    // The text lies in one shared buffer that the next call fills again. Null means that the
    // system gave no version.
    return OsGetSystemVersion(gOsName, sizeof gOsName) ? gOsName : nullptr;
}

void SetDisplayAdapterName(const char* name)
{
    // Copies the name, so the caller may free its own. Null becomes an empty text, and names over
    // 255 characters are cut.
    std::snprintf(gAdapterName, sizeof gAdapterName, "%s", name ? name : "");
}

const char* GetDisplayAdapterName()
{
    return gAdapterName;
}

int32_t GetPriorityClass()
{
    return OsGetPriorityClass();
}

const char* GetPriorityClassName(int32_t priorityClass)
{
    switch (priorityClass) {
    case kPriorityAboveNormal:
        return GetText(30);
    case kPriorityBelowNormal:
        return GetText(31);
    case kPriorityHigh:
        return GetText(32);
    case kPriorityIdle:
        return GetText(33);
    case kPriorityNormal:
        return GetText(34);
    case kPriorityRealTime:
        return GetText(35);
    default:
        // A value outside the six known classes gets the same fallback text as an unknown
        // processor.
        return GetText(29);
    }
}
