#pragma once
// Writes a file of the game folder whole, through the path resolver: under a temporary name,
// renamed over the old one only once every byte is written.

#include "Platform/Os/Os.h"

#include <cstdint>
#include <string>
#include <string_view>

inline bool WriteGameFile(const std::string& path, std::string_view bytes)
{
    return OsWriteFileWhole(path.c_str(), bytes.data(), int64_t(bytes.size()));
}
