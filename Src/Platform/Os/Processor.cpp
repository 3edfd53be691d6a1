#include "Platform/Os/Os.h"


#include <csetjmp>
#include <csignal>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define VELMORA_X86 1
#endif

namespace {

sigjmp_buf gTrialJump;

void OnIllegalInstruction(int)
{
    siglongjmp(gTrialJump, 1);
}

// Runs the trial with SIGILL turned into a jump back here; the previous handler is put back.
bool RunGuarded(void (*trial)())
{
    struct sigaction guard{};
    struct sigaction previous{};
    guard.sa_handler = OnIllegalInstruction;
    sigemptyset(&guard.sa_mask);
    if (sigaction(SIGILL, &guard, &previous) != 0)
        return false;
    bool ran = false;
    if (sigsetjmp(gTrialJump, 1) == 0) {
        trial();
        ran = true;
    }
    sigaction(SIGILL, &previous, nullptr);
    return ran;
}

#ifdef VELMORA_X86
void TrialMmx()
{
    __asm__ volatile("pxor %%mm0, %%mm0\n\temms" ::: "memory");
}

void TrialSse()
{
    __asm__ volatile("xorps %%xmm0, %%xmm0" ::: "xmm0");
}

void TrialSse2()
{
    __asm__ volatile("xorpd %%xmm0, %%xmm0" ::: "xmm0");
}

void Trial3DNow()
{
    // pfrcp mm0, mm0 (0F 0F /r with suffix 96), then femms; spelled as bytes so that every
    // assembler takes it.
    __asm__ volatile(".byte 0x0f, 0x0f, 0xc0, 0x96\n\t.byte 0x0f, 0x0e" ::: "memory");
}
#endif

} // namespace

bool OsCpuid(uint32_t leaf, OsCpuidRegisters& out)
{
    out = {};
#ifdef VELMORA_X86
    // __get_cpuid checks the highest leaf of the range; __cpuid itself exists on every x86-64.
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (leaf == 0 || leaf == 0x80000000u) {
        __cpuid(leaf, a, b, c, d);
    } else if (!__get_cpuid(leaf, &a, &b, &c, &d)) {
        return true; // leaf beyond the range: the processor answers zeros
    }
    out = {a, b, c, d};
    return true;
#else
    (void)leaf;
    return false;
#endif
}

bool OsTryMmx()
{
#ifdef VELMORA_X86
    return RunGuarded(TrialMmx);
#else
    return false;
#endif
}

bool OsTrySse()
{
#ifdef VELMORA_X86
    return RunGuarded(TrialSse);
#else
    return false;
#endif
}

bool OsTrySse2()
{
#ifdef VELMORA_X86
    return RunGuarded(TrialSse2);
#else
    return false;
#endif
}

bool OsTry3DNow()
{
#ifdef VELMORA_X86
    return RunGuarded(Trial3DNow);
#else
    return false;
#endif
}

int32_t OsCpuMhz()
{
    double mhz = 0;
    if (OsReadKeyedNumber("/proc/cpuinfo", "cpu MHz", mhz) && mhz >= 1 && mhz < 1e6)
        return int32_t(mhz + 0.5);
    double khz = 0;
    if (OsReadNumberFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", khz) && khz >= 1000 && khz < 1e9)
        return int32_t(khz / 1000 + 0.5);
    return 0;
}
