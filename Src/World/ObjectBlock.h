#pragma once
// The saved block of a collection whose records each have a live object of their own (map labels,
// particle objects, flying objects): the start tag, the collection's saved form, the objects tag,
// each object's own block in record order, the end tag.

#include "Engine/Core/FileStream.h"
#include "Engine/Core/FlexArray.h"
#include "World/ExactStreamReads.h"

#include <algorithm>
#include <cstdint>

// Writes the block; `objectOf(id)` is the live object of a record, or null. Result: the record count.
template <class ObjectOf>
int32_t SaveObjectBlock(flexarray& records, int32_t slot, flexarray::BlockTags tags, ObjectOf objectOf)
{
    WriteStreamTag(slot, tags.start);
    records.flexarray::Save(slot, 0);
    WriteStreamTag(slot, tags.records);
    for (int32_t n = 0; n < records.Count(); ++n)
        if (auto* object = objectOf(records.IdAt(n, 0)))
            object->Save(slot);
    WriteStreamTag(slot, tags.end);
    return records.Count();
}

// Reads the block into the collection. Every record must be `recordSize` bytes, as the saved form may
// hold records of any length. `makeObject(id)` makes, binds and keeps the live object of a record
// before its own block is read; `finish(id, object)` completes a record whose block was read.
// Result: the bytes read, or -1 when the block is damaged (the caller then empties the collection).
template <class MakeObject, class Finish>
int32_t LoadObjectBlock(flexarray& records, int32_t slot, int32_t recordSize, MakeObject makeObject, Finish finish)
{
    ExactStreamReads in{slot};
    bool ok = in.Tag();
    const int32_t form = ok ? records.flexarray::Load(slot, 0) : -1;
    ok = ok && form >= 0;
    in.total += std::max(form, 0);
    for (int32_t n = 0; ok && n < records.Count(); ++n)
        ok = records.GetLength(records.IdAt(n, 0)) == recordSize;
    ok = ok && in.Tag();
    for (int32_t n = 0; ok && n < records.Count(); ++n) {
        const int32_t id = records.IdAt(n, 0);
        auto* object = makeObject(id);
        const int32_t read = object->Load(slot);
        ok = read >= 0;
        in.total += std::max(read, 0);
        if (ok)
            finish(id, *object);
    }
    ok = ok && in.Tag();
    return ok ? int32_t(in.total) : -1;
}
