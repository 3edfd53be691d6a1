// Stand-in for the system information: nothing is measured yet, every query answers empty or 0.
#include "Engine/Core/SystemInfo.h"

void CollectSystemInfo() {}

const char* GetProcessorVendor()
{
    return "";
}

const char* GetProcessorName()
{
    return "";
}

int32_t GetCpuMhz()
{
    return 0;
}

int32_t HasMmx()
{
    return 0;
}

int32_t HasSse()
{
    return 0;
}

int32_t HasSse2()
{
    return 0;
}

int32_t Has3DNow()
{
    return 0;
}

uint64_t GetTotalPhysicalMemory()
{
    return 0;
}

uint64_t GetAvailablePhysicalMemory()
{
    return 0;
}

const char* GetOsName()
{
    return nullptr;
}

const char* GetDisplayAdapterName()
{
    return "";
}

int32_t GetPriorityClass()
{
    return 0;
}

const char* GetPriorityClassName(int32_t)
{
    return "";
}
