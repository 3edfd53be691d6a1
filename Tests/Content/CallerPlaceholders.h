#pragma once
// The placeholders that the program fills into each text of the language file that takes arguments,
// as PlaceholdersOf writes them ("12" for %1 and %2). A text that is not listed takes none. A caller
// that fills a new text with arguments adds its number here.

#include <cstdint>
#include <map>
#include <string>

const std::map<int32_t, std::string>& PlaceholdersFilledByCallers();
