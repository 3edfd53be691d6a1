#pragma once
// Numbers from the kernel's text files under /proc and /sys.

// The number after the colon of the first line that starts with `key` ("cpu MHz" of
// /proc/cpuinfo, "MemAvailable" of /proc/meminfo); false when no such line holds a number.
bool OsReadKeyedNumber(const char* path, const char* key, double& value);

// The number at the start of a one-value file (a cpufreq frequency).
bool OsReadNumberFile(const char* path, double& value);
