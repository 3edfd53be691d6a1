// Versioned records through the numbered file streams.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/VersionedRecord.h"

#include <climits>
#include <vector>

bool ReadVersionedRecord(int32_t slot, const VersionedLayout& layout, int32_t version, void* record)
{
    const size_t size = layout.StoredSize(version);
    // A version that stores no field has size 0 and fails; the upper bound keeps the casts to 32
    // bits exact.
    if (size == 0 || size > size_t(INT_MAX))
        return false;
    // Read into a buffer first, so that a short read does not touch the record.
    std::vector<uint8_t> bytes(size);
    if (ReadStream(slot, bytes.data(), int32_t(size)) != int32_t(size))
        return false;
    return layout.Read(version, bytes.data(), size, record);
}

bool WriteVersionedRecord(int32_t slot, const VersionedLayout& layout, int32_t version, const void* record)
{
    const size_t size = layout.StoredSize(version);
    if (size == 0 || size > size_t(INT_MAX))
        return false;
    std::vector<uint8_t> bytes(size);
    // A faulty description makes Write return 0, which never equals the size here, so nothing
    // reaches the stream.
    if (layout.Write(version, record, bytes.data(), size) != size)
        return false;
    return WriteStream(slot, bytes.data(), int32_t(size)) == int32_t(size);
}
