#pragma once
// The year by which the economy decides what exists: the session's start year while it simulates
// the years before its start, else its current year.

#include <cstdint>

// The year, or `withoutSession` when no game session exists.
int32_t GetEconomyYear(int32_t withoutSession);

// The session's current year, or `withoutSession` when no game session exists.
int32_t GetCurrentYear(int32_t withoutSession);
