#pragma once
// Name fields of fixed records: compared without reading past the field when it lacks its zero.

#include "Engine/Core/FlexArray.h"
#include "Engine/Core/TextHelpers.h"

#include <cstddef>
#include <cstdint>

template <size_t N>
inline bool NameEquals(const char (&field)[N], const char* name)
{
    char bounded[N + 1];
    CopyTextBounded(bounded, field, int32_t(N));
    return name && CompareTextIgnoringCase(bounded, name) == 0;
}

// The id of the first record, in position order, whose name field equals the name ignoring case;
// 0 when there is none.
template <typename Record>
int32_t FindIdByRecordName(flexarray& records, const char* name)
{
    if (!name)
        return 0;
    for (int32_t n = 0; n < records.Count(); ++n) {
        const int32_t id = records.IdAt(n, 0);
        const auto* record = static_cast<const Record*>(records.GetById(id));
        if (record && NameEquals(record->name, name))
            return id;
    }
    return 0;
}
