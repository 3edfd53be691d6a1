#pragma once
// Helpers the pack system's sources share: the sorted listing of a data directory and the fatal
// end with a text of the language file.

#include <cstdint>
#include <string>
#include <vector>

struct PackFolderEntry {
    std::string name;
    int64_t size;
};

// The regular files of a host directory, sorted by name ignoring case (then by bytes), so that
// nothing depends on the order in which the file system lists them. Empty when it does not exist.
std::vector<PackFolderEntry> ListPackFolder(const std::string& hostDirectory);

// FatalError with text `number` of the language file, %1 and %2 filled.
void PackFatal(int32_t number, const char* a1 = nullptr, const char* a2 = nullptr);
