#pragma once
// The records of a ".pk4" pack file, little-endian and packed: an int32 version, an int32 entry
// count N, N directory entries, then the data area. Versions 1001 and 1002 have 13-byte entries;
// from 1003 on each entry is followed by 61 bytes the reader skips (74 bytes in all). An entry's
// data lies at 8 + N * stride + its offset.

#include <cstddef>
#include <cstdint>

constexpr int32_t kPackOldestVersion = 1001;
constexpr int32_t kPackLongEntryVersion = 1003;
constexpr int32_t kPackShortEntryStride = 13;
constexpr int32_t kPackLongEntryStride = 74;

#pragma pack(push, 1)
struct SPackFileHeader {
    int32_t version;
    int32_t entryCount;
};

struct SPackEntry {
    int32_t id;     // PackSystem::HashName of the entry's file name
    int32_t size;   // bytes of data
    int32_t offset; // from the start of the data area
    uint8_t kind;   // not used by the reader
};
#pragma pack(pop)
static_assert(sizeof(SPackFileHeader) == 8);
static_assert(sizeof(SPackEntry) == 13);
static_assert(offsetof(SPackEntry, offset) == 8);
static_assert(offsetof(SPackEntry, kind) == 12);

// Bytes per directory entry for a pack version.
inline int32_t PackEntryStride(int32_t version)
{
    return version >= kPackLongEntryVersion ? kPackLongEntryStride : kPackShortEntryStride;
}
