/*
 * Copies records between their native form and a packed file form by walking one field table. The
 * version picks the fields, and the same test drives size, reading and writing, so the three
 * agree. Packed fields follow each other in table order, whatever their native offsets.
 */
#include "Engine/Core/VersionedRecord.h"

#include <cstring>

bool VersionedLayout::IsSound() const
{
    for (size_t i = 0; i < mCount; ++i) {
        const VersionedField& field = mFields[i];
        // Subtracting avoids the overflow that offset plus size could have. In a record of 16
        // bytes, offset 12 leaves 4, so a size of 8 fails.
        if (field.size == 0 || field.offset > mRecordSize || field.size > mRecordSize - field.offset)
            return false;
    }
    return true;
}

size_t VersionedLayout::StoredSize(int32_t version) const
{
    size_t size = 0;
    for (size_t i = 0; i < mCount; ++i) {
        if (mFields[i].IsStoredIn(version))
            size += mFields[i].size;
    }
    return size;
}

bool VersionedLayout::Read(int32_t version, const void* bytes, size_t length, void* record) const
{
    // All checks come before the first copy, so a failure cannot leave the record half filled.
    if (!bytes || !record || !IsSound() || length != StoredSize(version))
        return false;
    const auto* source = static_cast<const uint8_t*>(bytes);
    auto* target = static_cast<uint8_t*>(record);
    for (size_t i = 0; i < mCount; ++i) {
        const VersionedField& field = mFields[i];
        if (!field.IsStoredIn(version))
            continue;
        std::memcpy(target + field.offset, source, field.size);
        if (field.text)
            target[field.offset + field.size - 1] = 0;
        source += field.size;
    }
    return true;
}

size_t VersionedLayout::Write(int32_t version, const void* record, void* bytes, size_t capacity) const
{
    const size_t size = StoredSize(version);
    if (!bytes || !record || !IsSound() || capacity < size)
        return 0;
    auto* target = static_cast<uint8_t*>(bytes);
    const auto* source = static_cast<const uint8_t*>(record);
    for (size_t i = 0; i < mCount; ++i) {
        const VersionedField& field = mFields[i];
        if (!field.IsStoredIn(version))
            continue;
        std::memcpy(target, source + field.offset, field.size);
        target += field.size;
    }
    return size;
}
