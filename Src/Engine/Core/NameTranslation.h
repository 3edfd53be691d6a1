#pragma once
// The English names found in data files (buildings, cargo, rail vehicles, scenario maps) turned into
// the interface language through the language file's texts.

#include <cstdint>

constexpr int32_t kNameTableSize = 224;

struct NameLetterRange {
    int32_t first; // -1 when the letter has no entry
    int32_t last;  // -2 then
};

// Groups the name table by first letter and builds the letter index (the language loader runs it).
void BuildNameIndex();
NameLetterRange GetNameLetterRange(int32_t letter);

// The text number of a name (ignoring case), or 0 when the table has none.
int32_t FindNameText(const char* name);

// The localised text of the name when the language file has one, else the name itself.
const char* TranslateName(const char* name);
