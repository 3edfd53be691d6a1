// Records described once for every version they are stored in.
#include "Engine/Core/VersionedRecord.h"

#include "Engine/Core/FileStream.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A type record of three versions: 1001 had no weight, 1002 added it, 1003 moved the speed behind
// the name and dropped the old flags.
struct SampleType {
    int32_t id;
    float speed;
    char name[8];
    int16_t weight;
    uint8_t oldFlags;
};

// The order here is the order of the stored bytes, and the two versions of an entry are the first
// and last that hold it. `speed` stands twice with ranges that do not overlap, so a version stores
// it once: before the name up to 1002, behind it from 1003.
const VersionedField kSampleFields[] = {
    VERSIONED_FIELD(SampleType, id, 1001, VersionedField::kAllLaterVersions),
    VERSIONED_FIELD(SampleType, speed, 1001, 1002),
    VERSIONED_TEXT(SampleType, name, 1001, VersionedField::kAllLaterVersions),
    VERSIONED_FIELD(SampleType, speed, 1003, VersionedField::kAllLaterVersions),
    VERSIONED_FIELD(SampleType, weight, 1002, VersionedField::kAllLaterVersions),
    VERSIONED_FIELD(SampleType, oldFlags, 1001, 1002),
};
constexpr VersionedLayout kSampleLayout = MakeVersionedLayout(kSampleFields, sizeof(SampleType));

// Taking int lets characters and values such as 0xC0 stand in one list without narrowing errors;
// each is cut to a byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(uint8_t(v));
    return bytes;
}

TEST(VersionedRecordTest, EachVersionStoresItsOwnFields)
{
    // Stored fields are packed without the padding of the struct: 17, 19 and 18 bytes. Version 900
    // is before the first field and stores nothing.
    EXPECT_EQ(kSampleLayout.StoredSize(1001), 4u + 4u + 8u + 1u);
    EXPECT_EQ(kSampleLayout.StoredSize(1002), 4u + 4u + 8u + 2u + 1u);
    EXPECT_EQ(kSampleLayout.StoredSize(1003), 4u + 8u + 4u + 2u);
    EXPECT_EQ(kSampleLayout.StoredSize(900), 0u);
}

TEST(VersionedRecordTest, AFieldThatMovedIsReadFromItsPlaceInTheVersion)
{
    // Version 1003: id 7, name "Ab", speed 1.5f, weight 300.
    const std::vector<uint8_t> v1003 =
        Bytes({7, 0, 0, 0, 'A', 'b', 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0xC0, 0x3F, 0x2C, 0x01});
    SampleType record{};
    record.oldFlags = 9; // not stored in 1003: kept
    // Numbers are stored low byte first: 0x2C, 0x01 is 0x012C = 300, and 00 00 C0 3F is
    // 0x3FC00000, the float 1.5.
    ASSERT_TRUE(kSampleLayout.Read(1003, v1003.data(), v1003.size(), &record));
    EXPECT_EQ(record.id, 7);
    EXPECT_STREQ(record.name, "Ab");
    EXPECT_FLOAT_EQ(record.speed, 1.5f);
    EXPECT_EQ(record.weight, 300);
    EXPECT_EQ(record.oldFlags, 9);

    // Version 1001: speed right after the id, no weight, the flags at the end.
    const std::vector<uint8_t> v1001 =
        Bytes({2, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 'Z', 0, 0, 0, 0, 0, 0, 0, 5});
    SampleType old{};
    // A mark that must survive: version 1001 has no weight, so reading may not even clear it.
    old.weight = -1;
    ASSERT_TRUE(kSampleLayout.Read(1001, v1001.data(), v1001.size(), &old));
    EXPECT_EQ(old.id, 2);
    EXPECT_FLOAT_EQ(old.speed, 1.0f);
    EXPECT_STREQ(old.name, "Z");
    EXPECT_EQ(old.weight, -1);
    EXPECT_EQ(old.oldFlags, 5);
}

TEST(VersionedRecordTest, WritingThenReadingGivesTheSameBytesInEveryVersion)
{
    SampleType record{};
    record.id = 12;
    record.speed = -3.25f;
    std::strcpy(record.name, "Seven7");
    record.weight = 1234;
    record.oldFlags = 0x81;
    for (int32_t version : {1001, 1002, 1003}) {
        std::vector<uint8_t> bytes(kSampleLayout.StoredSize(version));
        ASSERT_EQ(kSampleLayout.Write(version, &record, bytes.data(), bytes.size()), bytes.size()) << version;
        SampleType back{};
        ASSERT_TRUE(kSampleLayout.Read(version, bytes.data(), bytes.size(), &back)) << version;
        // Bytes are compared, not records, because a version drops what it does not store: after
        // 1003, `back.oldFlags` is 0 and not 0x81, yet writing it again must give the same bytes.
        std::vector<uint8_t> again(bytes.size());
        ASSERT_EQ(kSampleLayout.Write(version, &back, again.data(), again.size()), bytes.size());
        EXPECT_EQ(again, bytes) << version;
        EXPECT_STREQ(back.name, "Seven7");
    }
}

TEST(VersionedRecordTest, ADamagedRecordIsRefusedAndLeavesTheRecordAlone)
{
    const size_t size = kSampleLayout.StoredSize(1002);
    // One byte more than the record, so that the read with size + 1 stays inside the vector.
    std::vector<uint8_t> bytes(size + 1, 0x55);
    SampleType record{};
    record.id = 99;
    EXPECT_FALSE(kSampleLayout.Read(1002, bytes.data(), size - 1, &record)); // short
    EXPECT_FALSE(kSampleLayout.Read(1002, bytes.data(), size + 1, &record)); // long
    EXPECT_FALSE(kSampleLayout.Read(1002, nullptr, size, &record));
    // The refusal must come before the first field is stored; otherwise the id would now be
    // 0x55555555.
    EXPECT_EQ(record.id, 99);
    EXPECT_EQ(kSampleLayout.Write(1002, &record, bytes.data(), size - 1), 0u);
}

TEST(VersionedRecordTest, AnUnterminatedTextIsCutToItsArray)
{
    // The eight bytes of the name are 'x' with no zero among them. Reading must end the text
    // itself, keeping seven, or strlen would run past the array.
    std::vector<uint8_t> bytes(kSampleLayout.StoredSize(1003), 'x');
    SampleType record{};
    ASSERT_TRUE(kSampleLayout.Read(1003, bytes.data(), bytes.size(), &record));
    EXPECT_EQ(std::strlen(record.name), sizeof record.name - 1);
}

TEST(VersionedRecordTest, ADescriptionOutsideItsRecordReadsAndWritesNothing)
{
    // The 4 and 8 put the end of the field at byte 12, in a record of only 8 bytes.
    const VersionedField fields[] = {{"beyond", 4, 8, 1, 1, false}};
    const VersionedLayout layout = MakeVersionedLayout(fields, 8);
    uint8_t record[8] = {};
    uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(layout.Read(1, bytes, sizeof bytes, record));
    EXPECT_EQ(layout.Write(1, record, bytes, sizeof bytes), 0u);
}

TEST(VersionedRecordTest, StreamsCarryARecordOfTheVersionAndRefuseAShortOne)
{
    TempFolder folder;
    InitFileSlots();
    SampleType record{12, 2.5f, "Rail", 77, 3};
    int32_t out = OpenStream("type.bin", kStreamWriteMemory, 64, 1);
    ASSERT_GE(out, 0);
    // The records follow each other, 19 bytes and then 18. The reader names the version itself, so
    // it must ask for them in the order they were written.
    ASSERT_TRUE(WriteVersionedRecord(out, kSampleLayout, 1002, &record));
    ASSERT_TRUE(WriteVersionedRecord(out, kSampleLayout, 1003, &record));
    CloseStream(out);

    const int32_t in = OpenStream("type.bin", kStreamReadMemory, 0, 1);
    ASSERT_GE(in, 0);
    SampleType first{}, second{}, third{};
    EXPECT_TRUE(ReadVersionedRecord(in, kSampleLayout, 1002, &first));
    EXPECT_TRUE(ReadVersionedRecord(in, kSampleLayout, 1003, &second));
    // Shows that a failed read leaves the caller's record as it was.
    third.id = -5;
    EXPECT_FALSE(ReadVersionedRecord(in, kSampleLayout, 1003, &third)); // nothing left
    CloseStream(in);
    EXPECT_EQ(first.oldFlags, 3);
    EXPECT_EQ(second.weight, 77);
    EXPECT_STREQ(second.name, "Rail");
    EXPECT_EQ(third.id, -5);
}

} // namespace
