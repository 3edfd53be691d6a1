#pragma once
// Walks the records of a game collection in id order. Walking the ids keeps the walk sound when a
// step removes a record; a variable record too short to be a `Record` is skipped.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

template <typename Record, typename Collection, typename Step>
void ForEachRecord(Collection* collection, Step step)
{
    if (!collection)
        return;
    for (int32_t id = 1; id < collection->Capacity(); ++id) {
        if (!collection->IsUsed(id))
            continue;
        if (!collection->IsFixed() && collection->GetLength(id) < int32_t(sizeof(Record)))
            continue;
        step(*static_cast<Record*>(collection->GetById(id)));
    }
}
