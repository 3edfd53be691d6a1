#pragma once
// Builds ".pk4" pack files for test fixtures: the header, the directory and the data area.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Pk4Entry {
    std::string name;               // hashed with PackSystem::HashName unless `id` is given
    std::string data;
    uint8_t kind = 0;
    std::optional<int32_t> id = {};
};

// The bytes of a pack of `version` (13-byte entries before 1003, 74-byte entries from 1003 on)
// holding the entries in this order, their data one after the other.
std::string BuildPk4(const std::vector<Pk4Entry>& entries, int32_t version = 1003);
