#pragma once
// Numbers and money as shown to the user.

#include <cstdint>

// Writes the value in the given style (1..13) into `destination` (capacity bytes, zero-terminated).
char* FormatNumber(char* destination, int32_t capacity, int32_t style, double value, int32_t width,
                   int32_t thousands, int32_t millions);
