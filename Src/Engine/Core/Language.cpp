// Stand-in for the language file: only the built-in English texts that the core shows before any
// language file is read. The language file loader replaces it.
#include "Engine/Core/Language.h"

#include <cstring>

namespace {

struct BuiltInText {
    int32_t number;
    const char* text;
};

constexpr BuiltInText kBuiltInTexts[] = {
    {11, "yes"},
    {12, "no"},
    {65, "Internal error: a pointer list still holds items after clearing."},
    {66, "Internal error: a pointer list lost count of its items."},
    {68, "Velmora Demo - Fatal Error"},
    {69, "Fatal error."},
    {92, "Unknown kind of texture file: '%1'"},
    {95, "Texture not found: '%1'"},
    {96, "The pack file '%1' cannot be opened or is damaged."},
    {97, "The pack file '%1' is of a version that is too old."},
    {98, "Data file not found: '%1'"},
    {99, "Cannot open the file '%1' (current folder '%2')."},
    {100, "A data file ended before all of it was read."},
    {3867, "File error opening '%1'"},
};

} // namespace

const char* GetText(int32_t number)
{
    for (const BuiltInText& entry : kBuiltInTexts) {
        if (entry.number == number)
            return entry.text;
    }
    return "";
}

int32_t HasText(int32_t number)
{
    return GetText(number)[0] != 0;
}

char* FormatText(char* destination, int32_t capacity, const char* format, const char* a1, const char* a2,
                 const char* a3, const char* a4, const char* a5, const char* a6, const char* a7,
                 const char* a8)
{
    if (!destination || capacity <= 0)
        return destination;
    const char* args[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
    int32_t out = 0;
    int32_t next = 0;
    auto put = [&](const char* text) {
        for (; text && *text && out < capacity - 1; ++text)
            destination[out++] = *text;
    };
    for (const char* p = format ? format : ""; *p && out < capacity - 1; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '8') {
            next = p[1] - '0';
            put(args[next - 1]);
            ++p;
        } else if (p[0] == '%' && p[1] == 's') {
            put(next < 8 ? args[next] : nullptr);
            ++next;
            ++p;
        } else {
            destination[out++] = *p;
        }
    }
    destination[out] = 0;
    return destination;
}
