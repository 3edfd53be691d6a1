#pragma once
// Texts by number from the language file, and the filling of the numbered placeholders.

#include <cstdint>

// The text with that number; never null (the empty text when there is none).
const char* GetText(int32_t number);

// 1 when GetText gives a non-empty text.
int32_t HasText(int32_t number);

// Fills `destination` (capacity bytes, always zero-terminated, cut at the capacity) from the format:
// %1 .. %8 take the numbered argument, "%s" the next one by a running counter. Null arguments give
// the empty text. Returns the destination.
char* FormatText(char* destination, int32_t capacity, const char* format, const char* a1 = nullptr,
                 const char* a2 = nullptr, const char* a3 = nullptr, const char* a4 = nullptr,
                 const char* a5 = nullptr, const char* a6 = nullptr, const char* a7 = nullptr,
                 const char* a8 = nullptr);
