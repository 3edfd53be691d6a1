#pragma once
// Builds small language files for tests: numbered, quoted lines with CR LF endings.

#include "Support/TempFolder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using LanguageEntries = std::vector<std::pair<int32_t, std::string>>;

// The lines `number "text"` of the entries, each ended by CR LF.
std::string LanguageLines(const LanguageEntries& entries);

// Writes "data/language/KVX.lng", or "data/language/<folder>/KVX.lng" with a folder; returns its
// host path.
std::string WriteLanguageFile(const TempFolder& folder, const LanguageEntries& entries,
                              const std::string& languageFolder = "");
