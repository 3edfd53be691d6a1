#pragma once
// The seconds since a point of the steady clock, for benchmarks that time two things in one loop.

#include <chrono>

inline double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
