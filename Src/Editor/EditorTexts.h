#pragma once
// What the editor's windows share to show and read their values: numbers in a number style as
// text, numbered texts filled in, numbers typed into edit fields, and lists of records in the
// order of their names.

#include <cstdint>
#include <string>
#include <vector>

// The value in the number style; grouped counts (style 1) are never shortened.
std::string StyledNumber(int32_t style, double value);
// The language text of the number with its placeholders filled (null arguments insert nothing).
std::string FilledText(int32_t number, const char* a1 = nullptr, const char* a2 = nullptr, const char* a3 = nullptr,
                       const char* a4 = nullptr, const char* a5 = nullptr);
// A zero-terminated name held in a fixed field of that capacity.
std::string NameOf(const char* name, size_t capacity);

// A number typed into an edit field: leading blanks, an optional sign, then decimal digits; no
// digits read as 0, and a number beyond int32 saturates.
int32_t ReadTypedNumber(const char* text);

// One record to be listed by name.
struct NamedRecord {
    int32_t id;
    std::string name;
};
// The first `limit` records in the order of their names without regard to case; of equal names
// the one given first comes first.
std::vector<NamedRecord> SortByName(std::vector<NamedRecord> records, size_t limit);
