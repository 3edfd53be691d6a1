#pragma once
// Whole files by host path, for the fixture builders, the seed writer and the content tests.

#include <string>
#include <string_view>

// The file's bytes, or an empty string when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Writes the bytes over the file, making its folders first; false when they were not all written.
bool WriteFileBytes(const std::string& path, std::string_view bytes);
