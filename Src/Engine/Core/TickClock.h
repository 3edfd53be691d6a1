#pragma once
// The one millisecond clock of the program: milliseconds since InitTickMs, polled by every periodic
// action. Lock-free and allocation-free; read from every thread.

#include <cstdint>

// Takes the start tick on the first call; later calls do nothing.
void InitTickMs();

// Milliseconds since InitTickMs, in 32-bit unsigned arithmetic (wraps after 2^32 ms); before
// InitTickMs, the raw tick count.
int32_t GetTickMs();

// Forgets the start tick, so that the next InitTickMs takes a new one (tests).
void ResetTickMsForTesting();
