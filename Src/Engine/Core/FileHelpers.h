#pragma once
// File tests by the program's own file names.

#include <cstdint>

// 1 when the file opens read-only (names of at most 399 characters; longer names are not files).
int32_t FileExists(const char* fileName);

// The file's length in bytes, 0 when it cannot be opened.
int32_t GetFileLengthByName(const char* fileName);
