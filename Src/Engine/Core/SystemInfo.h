#pragma once
// What the program knows about the machine: processor, its features and clock, physical memory,
// the operating system, the display adapter and the process priority. Collected once at start-up
// on the main thread; afterwards only read.

#include "Platform/Os/Os.h"

#include <cstdint>

// Feature bits, as reported by the processor and as found usable by a trial instruction.
constexpr int32_t kFeatureMmx = 1;
constexpr int32_t kFeatureSse = 2;
constexpr int32_t kFeatureSse2 = 4;
constexpr int32_t kFeature3DNow = 8;

struct SystemInfoRecord {
    char vendor[13];             // the 12 characters of CPUID 0, zero-terminated
    const char* processorName;   // from GetProcessorName; null until named
    int32_t family;
    int32_t model;
    int32_t stepping;
    int32_t reportedFeatures;
    int32_t usableFeatures;
    int32_t cpuMhz;
    OsMemoryStatus memory;
};

// How the processor is asked: the CPUID instruction and the four trial instructions. Tests give
// their own.
struct ProcessorProbe {
    bool (*cpuid)(uint32_t leaf, OsCpuidRegisters& out);
    bool (*tryMmx)();
    bool (*trySse)();
    bool (*trySse2)();
    bool (*try3DNow)();
};
extern const ProcessorProbe kHostProcessorProbe;

// Zeroes the record, reads the memory status and the clock, then the processor details.
void CollectSystemInfo();
// The processor part on its own: vendor, signature, features and name. Without CPUID the vendor,
// the name and the features stay empty.
void FillProcessorInfo(SystemInfoRecord& record, const ProcessorProbe& probe);
const SystemInfoRecord& GetSystemInfo();

// Family, model and stepping of a CPUID 1 signature; family 15 takes the extended family.
void DecodeProcessorSignature(uint32_t signature, int32_t& family, int32_t& model, int32_t& stepping);
// The name of a processor by vendor, family and model; text 29 for every combination not known.
const char* GetProcessorName(const char* vendor, int32_t family, int32_t model);

const char* GetProcessorVendor();
// The collected processor's name (text 29 when it has none).
const char* GetProcessorName();
int32_t GetCpuMhz();
int32_t HasMmx();
int32_t HasSse();
int32_t HasSse2();
int32_t Has3DNow();

// Total physical memory in bytes, as collected.
uint64_t GetTotalPhysicalMemory();
// Available physical memory in bytes, read again at each call.
uint64_t GetAvailablePhysicalMemory();

// The operating-system name, or null when the version cannot be read.
const char* GetOsName();

// The renderer names the display adapter (its renderer string) once a graphics context exists;
// until then the name is the empty text.
void SetDisplayAdapterName(const char* name);
const char* GetDisplayAdapterName();

int32_t GetPriorityClass();
// The text of a priority class (texts 29 to 35); an unknown class gives the text of class 0.
const char* GetPriorityClassName(int32_t priorityClass);
