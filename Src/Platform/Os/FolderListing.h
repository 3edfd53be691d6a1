#pragma once
// Listing a folder of the host: its regular files, sorted by name ignoring case (then by bytes, for
// names that differ only in case), so that ids and orders never depend on the order in which the
// file system lists them.

#include <cstdint>
#include <string>
#include <vector>

struct OsFolderEntry {
    std::string name;
    int64_t size;
};

// The regular files of a host folder; empty when it does not exist.
std::vector<OsFolderEntry> OsListFiles(const std::string& hostFolder);
