// Stand-in for the number formatter: plain integers only, right-aligned in the width. The number
// and date formatting of the language replaces it.
#include "Engine/Core/NumberFormat.h"

#include <cstdio>

char* FormatNumber(char* destination, int32_t capacity, int32_t /*style*/, double value, int32_t width,
                   int32_t /*thousands*/, int32_t /*millions*/)
{
    if (destination && capacity > 0)
        std::snprintf(destination, size_t(capacity), "%*lld", int(width), (long long)value);
    return destination;
}
