/*
 * Turns numbers and numbered language texts into strings for the editor's controls, and typed text
 * back into bounded integers. The formatting goes through fixed local buffers, and the results are
 * strings that own their characters.
 */
#include "Editor/EditorTexts.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TextHelpers.h"

#include <algorithm>
#include <cstring>
#include <limits>

std::string StyledNumber(int32_t style, double value)
{
    char text[64];
    FormatNumberDefault(text, int32_t(sizeof text), style, value, style == 1 ? kUnshortenedWidth : 0);
    return text;
}

std::string FilledText(int32_t number, const char* a1, const char* a2, const char* a3, const char* a4, const char* a5)
{
    char text[4096];
    FormatText(text, int32_t(sizeof text), GetText(number), a1, a2, a3, a4, a5);
    return text;
}

std::string NameOf(const char* name, size_t capacity)
{
    // strnlen stops at the capacity, so a name that fills its whole field without a terminator is
    // still read within bounds.
    return std::string(name, strnlen(name, capacity));
}

int32_t ReadTypedNumber(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    int64_t value = 0;
    // Capping each step at 2147483648 keeps the int64 from overflowing on long input and still
    // leaves room for -2147483648; without a minus sign the same digits end as 2147483647.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = std::min(kLimit, value * 10 + (*text - '0'));
    if (negative)
        return int32_t(std::max(-value, int64_t(std::numeric_limits<int32_t>::min())));
    return int32_t(std::min(value, int64_t(std::numeric_limits<int32_t>::max())));
}

std::vector<NamedRecord> SortByName(std::vector<NamedRecord> records, size_t limit)
{
    // The cut comes before the sort, so the limit keeps the first records given, not the first
    // names.
    if (records.size() > limit)
        records.resize(limit);
    std::stable_sort(records.begin(), records.end(), [](const NamedRecord& a, const NamedRecord& b) {
        return CompareTextIgnoringCase(a.name.c_str(), b.name.c_str()) < 0;
    });
    return records;
}
