#pragma once
// Records that files store in several versions (type definitions, editor maps, saved-game blocks).
// Each such record is described once: its stored fields in stored order, each with the native
// field it fills and the versions that store it. Reading, writing and the size check of a damaged
// file all follow that one description, so no version's layout is written out twice.
//
// Fields are stored little-endian without alignment, as the native fields hold them on this
// (little-endian) machine: a field is copied byte for byte. A field that moved between versions is
// listed twice, once at each place, with the versions of each place.

#include <cstddef>
#include <cstdint>
#include <limits>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stored records are copied as the machine holds them");

struct VersionedField {
    const char* name;
    uint32_t offset;      // of the native field in the record
    uint32_t size;        // bytes stored, which the native field holds
    int32_t firstVersion; // the first version that stores the field
    int32_t lastVersion;  // the last one (kAllLaterVersions: still stored)
    bool text;            // a char array: its last byte is forced to zero after reading

    static constexpr int32_t kAllLaterVersions = std::numeric_limits<int32_t>::max();

    bool IsStoredIn(int32_t version) const { return version >= firstVersion && version <= lastVersion; }
};

// A field of `Record` stored from `first` to `last` (inclusive).
#define VERSIONED_FIELD(Record, member, first, last)                                                   \
    VersionedField                                                                                      \
    {                                                                                                   \
        #member, uint32_t(offsetof(Record, member)), uint32_t(sizeof(Record::member)), (first), (last), \
            false                                                                                       \
    }
// A zero-terminated char array of `Record`.
#define VERSIONED_TEXT(Record, member, first, last)                                                    \
    VersionedField                                                                                      \
    {                                                                                                   \
        #member, uint32_t(offsetof(Record, member)), uint32_t(sizeof(Record::member)), (first), (last), \
            true                                                                                        \
    }

class VersionedLayout {
public:
    // The fields in stored order; `recordSize` is sizeof the native record, against which every
    // field is checked once (a description that reaches outside its record is a programming fault
    // and makes every read and write fail).
    constexpr VersionedLayout(const VersionedField* fields, size_t count, size_t recordSize)
        : mFields(fields), mCount(count), mRecordSize(recordSize)
    {
    }

    // The bytes a record of the version takes in a file.
    size_t StoredSize(int32_t version) const;

    // Fills the fields the version stores from exactly StoredSize(version) bytes; the other fields
    // keep what the record held (the caller sets their defaults first). False, with the record
    // untouched, when `length` is not the stored size or the description is faulty.
    bool Read(int32_t version, const void* bytes, size_t length, void* record) const;

    // Writes the fields the version stores; the bytes written (StoredSize), or 0 when `capacity` is
    // too small or the description is faulty.
    size_t Write(int32_t version, const void* record, void* bytes, size_t capacity) const;

private:
    bool IsSound() const;

    const VersionedField* mFields;
    size_t mCount;
    size_t mRecordSize;
};

// A layout from an array of fields.
template <size_t N>
constexpr VersionedLayout MakeVersionedLayout(const VersionedField (&fields)[N], size_t recordSize)
{
    return VersionedLayout(fields, N, recordSize);
}

// One record of the version from or to a numbered file stream: StoredSize(version) bytes. False on
// a short read or write (the record is then left as it was) or a faulty description.
bool ReadVersionedRecord(int32_t slot, const VersionedLayout& layout, int32_t version, void* record);
bool WriteVersionedRecord(int32_t slot, const VersionedLayout& layout, int32_t version, const void* record);
