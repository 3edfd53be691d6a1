/*
 * Exercises the slot-based streams end to end: cases open a stream by name, read or write through
 * the slot number they get, and compare the outcome with files in a temporary folder. The modes
 * differ in where the bytes live meanwhile, on disk, whole in memory or in a sliding window, so
 * several cases run one expectation over more than one mode. The slots are one global table, which
 * the fixture sets up before a test and closes after it. What a memory write produced can be read
 * from the folder after CloseStream.
 */
#include "Engine/Core/FileStream.h"

#include "Engine/Core/Memory.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    // The slot table outlives a fixture, so it is set up anew here. TearDown closes what a failed
    // ASSERT left open, before the folder member is destroyed.
    void SetUp() override { InitFileSlots(); }
    void TearDown() override { CloseAllStreams(); }

    // Bytes 0, 1, 2 .. as a pattern that shows misplaced offsets.
    static std::string Pattern(size_t length)
    {
        std::string bytes(length, '\0');
        // Multiplying by 7 alone would repeat every 256 bytes; adding i / 251 breaks that period.
        // Byte 1 is 7 and byte 256 is 1, not 0 again, so data shifted by 256 bytes shows.
        for (size_t i = 0; i < length; ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xFF);
        return bytes;
    }

    int32_t FreeSlots() const
    {
        int32_t count = 0;
        for (const FileSlot& s : gFileSlots)
            count += s.reserved ? 0 : 1;
        return count;
    }

    TempFolder folder;
};

TEST_F(FileStreamTest, StringPrefixesAroundTheOneByteLimit)
{
    struct Case {
        int32_t characters; // -1: null string
        std::string prefix;
    };
    // The stored length counts the closing zero. 126 characters give 127, which fits one byte as
    // 7F; 127 give 128, so the first byte carries 80 plus the high bits and the second the low
    // eight. 300 give 301, hex 12D, hence 81 2D. A null string is the single byte 0, distinct from
    // the empty string, whose length is 1.
    const Case cases[] = {
        {-1, std::string("\x00", 1)},
        {0, "\x01"},
        {126, "\x7F"},
        {127, "\x80\x80"},
        {300, "\x81\x2D"},
        {32766, "\xFF\xFF"},
    };
    for (const Case& c : cases) {
        const int32_t slot = OpenStream("s.bin", kStreamWriteMemory, 16, 1);
        ASSERT_GE(slot, 0);
        const std::string text(c.characters < 0 ? 0 : size_t(c.characters), 'q');
        WriteStreamString(slot, c.characters < 0 ? nullptr : text.c_str());
        ASSERT_EQ(CloseStream(slot), 1);

        const std::string bytes = folder.Read("s.bin");
        const std::string expected =
            c.characters < 0 ? c.prefix : c.prefix + text + std::string(1, '\0');
        EXPECT_EQ(bytes, expected) << c.characters;

        const int32_t in = OpenStream("s.bin", kStreamReadMemory, 0, 1);
        // Has to start as null or as an allocated string, because the read frees what it finds
        // here and leaves the caller a new one to free.
        char* back = nullptr;
        EXPECT_EQ(ReadStreamString(in, &back), int32_t(bytes.size())) << c.characters;
        if (c.characters < 0) {
            EXPECT_EQ(back, nullptr);
        } else {
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(std::string(back), text) << c.characters;
        }
        FreeAndNull(back);
        CloseStream(in);
    }
}

TEST_F(FileStreamTest, OverlongStringIsCutToTheLongestThatFitsTheFifteenBitLength)
{
    const int32_t slot = OpenStream("s.bin", kStreamWriteMemory, 16, 1);
    const std::string text(40000, 'z');
    WriteStreamString(slot, text.c_str());
    CloseStream(slot);
    const std::string bytes = folder.Read("s.bin");
    // Fifteen bits hold 32767 at most, closing zero included, so 32766 of the 40000 characters are
    // kept and the cut text still ends in a zero.
    ASSERT_EQ(bytes.size(), 2u + 32767u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFF");
    EXPECT_EQ(bytes.back(), '\0');
}

TEST_F(FileStreamTest, DamagedStringsReadBackTerminatedWithTheRealCount)
{
    struct Case {
        std::string bytes;
        int32_t result;
        const char* text; // null: no string
    };
    // The result counts the bytes consumed, not the length claimed: 05 promises five bytes but two
    // follow, so it is 1 + 2 = 3. In the second case the third text byte gives way to the
    // terminator, which turns abc into ab while 4 bytes still count.
    const Case cases[] = {
        {std::string("\x05" "ab", 3), 3, "ab"},        // the file ends inside the string
        {std::string("\x03" "abc", 4), 4, "ab"},       // the stored zero is missing
        {std::string("\x85", 1), 1, nullptr},          // the second length byte is missing
        {std::string("\x80\x00", 2), 2, nullptr},      // a two-byte length of zero
        {std::string(), 0, nullptr},                   // nothing left at all
    };
    for (const Case& c : cases) {
        folder.Write("d.bin", c.bytes);
        const int32_t slot = OpenStream("d.bin", kStreamReadMemory, 0, 1);
        // Allocated through AllocateMemory because the read releases it. The null cases show that
        // it goes even when no string is found.
        char* text = static_cast<char*>(AllocateMemory(4)); // the old string is freed
        std::strcpy(text, "old");
        EXPECT_EQ(ReadStreamString(slot, &text), c.result);
        if (c.text) {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, c.text);
        } else {
            EXPECT_EQ(text, nullptr);
        }
        FreeAndNull(text);
        CloseStream(slot);
    }
}

TEST_F(FileStreamTest, TagsAndFieldsRoundTripInWriterOrder)
{
    const int32_t out = OpenStream("t.bin", kStreamWriteMemory, 200000, 1);
    WriteStreamTag(out, 19001);
    const int32_t field = -5;
    WriteStream(out, &field, 4);
    WriteStreamTag(out, 19002);
    WriteStreamString(out, "name");
    WriteStreamText(out, "raw");
    ASSERT_EQ(CloseStream(out), 1);
    // 19001 is hex 4A39, stored as four bytes with the lowest first.
    EXPECT_EQ(folder.Read("t.bin").substr(0, 4), std::string("\x39\x4A\x00\x00", 4));

    giLoadProgressCounter = 0;
    const int32_t in = OpenStream("t.bin", kStreamReadWindow, 0, 1);
    int32_t value = 0;
    EXPECT_EQ(SkipStreamTag(in, 1), 4);
    EXPECT_EQ(ReadStream(in, &value, 4), 4);
    EXPECT_EQ(value, -5);
    EXPECT_EQ(SkipStreamTag(in, 0), 4);
    char* name = nullptr;
    // One prefix byte, four characters and the closing zero make 6. The raw text after it has
    // neither prefix nor zero, so three bytes remain and the fourth byte of raw serves as
    // terminator.
    EXPECT_EQ(ReadStreamString(in, &name), 6);
    EXPECT_STREQ(name, "name");
    FreeAndNull(name);
    char raw[4] = {};
    EXPECT_EQ(ReadStream(in, raw, 3), 3);
    EXPECT_STREQ(raw, "raw");
    EXPECT_EQ(ReadStream(in, raw, 3), 0) << "nothing after the end";
    EXPECT_EQ(giLoadProgressCounter, 1) << "only the skip with the flag counts";
    CloseStream(in);
}

TEST_F(FileStreamTest, MemoryWriteGrowsByAtLeastOneHundredThousandBytes)
{
    const int32_t slot = OpenStream("big.bin", kStreamWriteMemory, 200000, 1);
    const std::string data = Pattern(250000);
    EXPECT_EQ(WriteStream(slot, data.data(), 250000), 250000);
    // A third of 200000 is about 66666, so the minimum step of 100000 applies and gives 300000.
    EXPECT_EQ(gFileSlots[slot].capacity, 300000);
    EXPECT_EQ(GetStreamDataLength(slot), 250000);
    EXPECT_FALSE(folder.Exists("big.bin")) << "nothing reaches the disk before closing";
    ASSERT_EQ(CloseStream(slot), 1);
    EXPECT_EQ(folder.Read("big.bin"), data);
}

TEST_F(FileStreamTest, LargeGrowthStepsAreAThirdOfTheCapacity)
{
    const int32_t slot = OpenStream("big.bin", kStreamWriteMemory, 600000, 1);
    const std::string data = Pattern(700000);
    WriteStream(slot, data.data(), int32_t(data.size()));
    // A third of 600000 is 200000, above the 100000 minimum, so one step reaches 800000 and holds
    // all 700000 bytes.
    EXPECT_EQ(gFileSlots[slot].capacity, 800000);
    CloseStream(slot);
    EXPECT_EQ(folder.Read("big.bin"), data);
}

TEST_F(FileStreamTest, WindowedReadsCrossTheWindowAndZeroFillPastTheEnd)
{
    const std::string data = Pattern(450000);
    folder.Write("w.bin", data);

    int32_t slot = OpenStream("w.bin", kStreamReadWindow, 0, 1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(gFileSlots[slot].mode, kStreamReadWindow);
    EXPECT_EQ(GetStreamDataLength(slot), kStreamWindowSize);
    EXPECT_EQ(GetStreamFileSize(slot), 450000);
    // Stopping at 199998 makes the next four-byte read straddle offset 200000, with two bytes on
    // each side.
    std::vector<char> skip(199998);
    EXPECT_EQ(ReadStream(slot, skip.data(), 199998), 199998);
    char four[4];
    EXPECT_EQ(ReadStream(slot, four, 4), 4);
    EXPECT_EQ(std::string(four, 4), data.substr(199998, 4));
    CloseStream(slot);

    slot = OpenStream("w.bin", kStreamReadWindow, 0, 1);
    std::vector<char> part(300000);
    EXPECT_EQ(ReadStream(slot, part.data(), 300000), 300000);
    EXPECT_EQ(std::string(part.data(), part.size()), data.substr(0, 300000));

    // 150,000 bytes are left: the rest of the count reads as zeros and does not count.
    std::vector<char> tail(400000, 'x');
    // The buffer was filled with x beforehand, so the zeros behind the 150000 real bytes must have
    // been written by the read.
    EXPECT_EQ(ReadStream(slot, tail.data(), 400000), 150000);
    EXPECT_EQ(std::string(tail.data(), 150000), data.substr(300000));
    EXPECT_EQ(std::string(tail.data() + 150000, 250000), std::string(250000, '\0'));
    EXPECT_EQ(ReadStream(slot, four, 4), 0);
    CloseStream(slot);
}

TEST_F(FileStreamTest, EveryReadingModeTellsTheBytesLeftAfterItsPosition)
{
    constexpr int32_t kLength = 450000; // the window slides twice
    folder.Write("left.bin", Pattern(kLength));
    for (int32_t mode : {kStreamReadDisk, kStreamReadMemory, kStreamReadWindow}) {
        const int32_t slot = OpenStream("left.bin", mode, 0, 1);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(GetStreamBytesLeft(slot), kLength) << mode;
        std::vector<char> part(kLength + 100);
        int64_t at = 0;
        // The positions reached are 1, 199999, 200001, 200004, 449999, 450000 and again 450000.
        // The third step straddles 200000; the last asks for 100 bytes at the end and must not
        // push the count below zero.
        for (int32_t step : {1, 199998, 2, 3, 249995, 1, 100}) {
            ReadStream(slot, part.data(), step);
            at = std::min<int64_t>(at + step, kLength);
            EXPECT_EQ(GetStreamBytesLeft(slot), kLength - at) << "mode " << mode << " at " << at;
        }
        CloseStream(slot);
        EXPECT_EQ(GetStreamBytesLeft(slot), -1) << "closed";
    }
    const int32_t written = OpenStream("out.bin", kStreamWriteMemory, 16, 1);
    EXPECT_EQ(GetStreamBytesLeft(written), -1) << "a stream that is written";
    CloseStream(written);
}

TEST_F(FileStreamTest, WindowedModeOnAFileBelowTheWindowSizeIsWholeFileMode)
{
    struct Case {
        int32_t length;
        int32_t mode;
        int32_t dataLength;
    };
    // 200000 is the first length that keeps the window; one byte less is loaded whole, as is an
    // empty file. The slot's mode can therefore differ from the one asked for.
    const Case cases[] = {
        {199999, kStreamReadMemory, 199999},
        {200000, kStreamReadWindow, kStreamWindowSize},
        {0, kStreamReadMemory, 0},
    };
    for (const Case& c : cases) {
        const std::string data = Pattern(size_t(c.length));
        folder.Write("m.bin", data);
        const int32_t slot = OpenStream("m.bin", kStreamReadWindow, 0, 1);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(gFileSlots[slot].mode, c.mode) << c.length;
        EXPECT_EQ(GetStreamDataLength(slot), c.dataLength) << c.length;
        std::vector<char> all(size_t(c.length) + 10);
        EXPECT_EQ(ReadStream(slot, all.data(), int32_t(all.size())), c.length) << c.length;
        EXPECT_EQ(std::string(all.data(), size_t(c.length)), data);
        CloseStream(slot);
    }
}

TEST_F(FileStreamTest, ReadsAtTheEndAreShortInDiskAndMemoryModes)
{
    folder.Write("short.bin", "abcdef");
    for (int32_t mode : {kStreamReadDisk, kStreamReadMemory}) {
        const int32_t slot = OpenStream("short.bin", mode, 0, 1);
        char buffer[16] = {};
        EXPECT_EQ(ReadStream(slot, buffer, 4), 4) << mode;
        char rest[16] = {};
        EXPECT_EQ(ReadStream(slot, rest, 16), 2) << mode;
        EXPECT_STREQ(rest, "ef") << mode;
        EXPECT_EQ(ReadStream(slot, buffer, 16), 0) << mode;
        CloseStream(slot);
    }
}

TEST_F(FileStreamTest, DiskWriteReplacesTheOldFileOnlyWhenClosed)
{
    folder.Write("save.gms", "old contents");
    const int32_t slot = OpenStream("save.gms", kStreamWriteDisk, 0, 1);
    ASSERT_GE(slot, 0);
    EXPECT_GE(GetStreamDescriptor(slot), 0);
    EXPECT_EQ(WriteStream(slot, "new", 3), 3);
    WriteStreamTag(slot, 7);
    EXPECT_EQ(GetStreamFileSize(slot), 7);
    // The new bytes are kept apart from the old file, which stays readable under its name until
    // CloseStream replaces it.
    EXPECT_EQ(folder.Read("save.gms"), "old contents");
    ASSERT_EQ(CloseStream(slot), 1);
    EXPECT_EQ(folder.Read("save.gms"), std::string("new\x07\x00\x00\x00", 7));
}

TEST_F(FileStreamTest, WriteModesIgnoreOrRefuseWhatTheyDoNotDo)
{
    folder.Write("r.bin", "xyz");
    const int32_t in = OpenStream("r.bin", kStreamReadMemory, 0, 1);
    EXPECT_EQ(WriteStream(in, "abc", 3), 0);
    CloseStream(in);
    EXPECT_EQ(folder.Read("r.bin"), "xyz");

    EXPECT_EQ(ReadStream(in, nullptr, 0), -1) << "a closed slot";
    EXPECT_EQ(WriteStream(-1, "a", 1), -1);
    // kFileSlotCount is one past the last slot. The slot is checked before the buffer is used, so
    // null can be passed.
    EXPECT_EQ(ReadStream(kFileSlotCount, nullptr, 1), -1);
    EXPECT_EQ(OpenStream("r.bin", 3, 0, 1), -1) << "modes 2 and 3 do not exist";
}

TEST_F(FileStreamTest, AFileThatCannotBeWrittenIsReportedNotFatal)
{
    // Mode 0 into a folder that does not exist: the caller hears of it, the program goes on.
    EXPECT_EQ(OpenStream("no folder\\save.gms", kStreamWriteDisk, 0, 1), -1);
    // A failed open has to give its slot back, or repeated failures would use up the table.
    EXPECT_EQ(FreeSlots(), kFileSlotCount);

    // Mode 4 composes in memory; when closing cannot write, the result says so.
    const int32_t slot = OpenStream("no folder\\save.gms", kStreamWriteMemory, 100, 1);
    ASSERT_GE(slot, 0);
    WriteStream(slot, "data", 4);
    // Composing in memory does not notice the missing folder, so the open succeeds and the failure
    // first appears here; the slot is freed all the same.
    EXPECT_EQ(CloseStream(slot), 0);
    EXPECT_EQ(FreeSlots(), kFileSlotCount);
    EXPECT_FALSE(folder.Exists("no folder"));
}

TEST_F(FileStreamTest, MissingFileWithoutReportTakesNoSlot)
{
    for (int32_t mode : {kStreamReadDisk, kStreamReadMemory, kStreamReadWindow})
        EXPECT_EQ(OpenStream("missing.bin", mode, 0, 0), -1) << mode;
    EXPECT_EQ(FreeSlots(), kFileSlotCount);
    folder.Write("folder.bin/inside", "x");
    EXPECT_EQ(OpenStream("folder.bin", kStreamReadDisk, 0, 0), -1) << "a folder is no file";
}

TEST_F(FileStreamTest, MissingFileWithReportEndsTheProgramWithItsName)
{
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the other tests. The
    // message is a regular expression: four backslashes in the source are two in the pattern and
    // match one in the output.
    EXPECT_EXIT(OpenStream("data\\missing.bin", kStreamReadMemory, 0, 1), ::testing::ExitedWithCode(1),
                "File error opening 'data\\\\missing.bin'");
}

TEST_F(FileStreamTest, AnEleventhStreamFailsAndClosingAllFreesEverySlot)
{
    folder.Write("f.bin", "12345");
    std::vector<int32_t> slots;
    // Alternating the modes fills the table with both writing and reading streams; the next loop
    // checks that slots come lowest first.
    for (int32_t i = 0; i < kFileSlotCount; ++i)
        slots.push_back(OpenStream("f.bin", i % 2 ? kStreamReadMemory : kStreamWriteMemory, 10, 0));
    for (int32_t i = 0; i < kFileSlotCount; ++i)
        EXPECT_EQ(slots[size_t(i)], i);
    EXPECT_EQ(OpenStream("f.bin", kStreamReadMemory, 0, 0), -1);

    const int64_t before = GetLiveMemoryBytes();
    CloseAllStreams();
    EXPECT_LT(GetLiveMemoryBytes(), before);
    EXPECT_EQ(FreeSlots(), kFileSlotCount);
    EXPECT_EQ(OpenStream("f.bin", kStreamReadMemory, 0, 0), 0);
}

TEST_F(FileStreamTest, FileLayerExistsOnlyForReadableFiles)
{
    folder.Write("Data/Here.txt", "x");
    EXPECT_EQ(FileLayerExists("data\\here.txt"), 1);
    EXPECT_EQ(FileLayerExists("data\\gone.txt"), 0);
    EXPECT_EQ(FileLayerExists("data"), 0);
    EXPECT_EQ(FileLayerExists(""), 0);
}

} // namespace
