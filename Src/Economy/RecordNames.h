#pragma once
// Name fields of fixed records: compared without reading past the field when it lacks its zero.

#include "Engine/Core/TextHelpers.h"

#include <cstddef>

template <size_t N>
inline bool NameEquals(const char (&field)[N], const char* name)
{
    char bounded[N + 1];
    CopyTextBounded(bounded, field, int32_t(N));
    return name && CompareTextIgnoringCase(bounded, name) == 0;
}
