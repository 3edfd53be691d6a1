#pragma once
// The processor as the operating system and the instruction set show it: the CPUID instruction,
// trial runs of the instruction-set extensions and the clock the kernel reports.

#include <cstdint>

struct OsCpuidRegisters {
    uint32_t eax;
    uint32_t ebx;
    uint32_t ecx;
    uint32_t edx;
};

// Runs CPUID for the leaf; false when the processor has no CPUID instruction (or is not x86).
bool OsCpuid(uint32_t leaf, OsCpuidRegisters& out);

// Each runs one instruction of the extension under a guard against an illegal-instruction fault;
// true when it ran.
bool OsTryMmx();
bool OsTrySse();
bool OsTrySse2();
bool OsTry3DNow();

// The processor clock in MHz as the kernel reports it ("cpu MHz" of /proc/cpuinfo, else the
// highest frequency of cpufreq), 0 when neither is there. Nothing is measured: no waiting.
int32_t OsCpuMhz();
