#pragma once
// The bytes of a packed record as they go into a message or a file, for tests that build payloads.

#include <string>

template <typename Record>
std::string RecordBytes(const Record& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}
