#pragma once
// What the program knows about the machine: processor, its features and clock, physical memory,
// the operating system, the display adapter and the process priority. Collected once at start-up.

#include <cstdint>

void CollectSystemInfo();

const char* GetProcessorVendor();
const char* GetProcessorName();
int32_t GetCpuMhz();
int32_t HasMmx();
int32_t HasSse();
int32_t HasSse2();
int32_t Has3DNow();

uint64_t GetTotalPhysicalMemory();
uint64_t GetAvailablePhysicalMemory();

// The operating-system name, or null when the version cannot be read.
const char* GetOsName();
const char* GetDisplayAdapterName();

int32_t GetPriorityClass();
const char* GetPriorityClassName(int32_t priorityClass);
