/*
 * Tests a reader that takes tags, strings and values from an open stream and adds up the bytes
 * taken. Each test writes a file through a memory stream, closes it and reads it back through
 * StreamReadCounter.
 */
#include "Engine/Core/StreamReadCounter.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A block of a tag, a string and a value, cut after every byte: each cut fails at its first short
// read and never later.
TEST(StreamReadCounterTest, CountsWhatItTookAndStopsAtTheFirstShortRead)
{
    TempFolder folder;
    InitFileSlots();
    const int32_t out = OpenStream("block.bin", kStreamWriteMemory, 64, 1);
    ASSERT_GE(out, 0);
    WriteStreamTag(out, 4711);
    WriteStreamString(out, "Mill");
    const int32_t value = 77;
    WriteStream(out, &value, 4);
    CloseStream(out);
    const std::string whole = folder.Read("block.bin");

    // The last round, with cut equal to the size, is the uncut file and the only one that may
    // succeed.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        folder.Write("cut.bin", whole.substr(0, cut));
        const int32_t in = OpenStream("cut.bin", kStreamReadMemory, 0, 1);
        ASSERT_GE(in, 0);
        StreamReadCounter reader(in);
        // Stays null when the cut falls in the tag, since && then skips ReadString. The caller
        // frees the string.
        char* name = nullptr;
        int32_t read = 0;
        const bool ok = reader.SkipTag() && reader.ReadString(&name, 16) && reader.ReadValue(read);
        CloseStream(in);
        if (cut == whole.size()) {
            EXPECT_TRUE(ok);
            EXPECT_STREQ(name, "Mill");
            EXPECT_EQ(read, 77);
            // The total covers every byte of the file, including what the tag and the string need
            // besides their contents.
            EXPECT_EQ(reader.Total(), int32_t(whole.size()));
        } else {
            EXPECT_FALSE(ok) << "cut at " << cut;
            EXPECT_LE(reader.Total(), int32_t(cut));
        }
        FreeAndNull(name);
    }
}

TEST(StreamReadCounterTest, AStringLongerThanAllowedFails)
{
    TempFolder folder;
    InitFileSlots();
    const int32_t out = OpenStream("long.bin", kStreamWriteMemory, 64, 1);
    WriteStreamString(out, "a rather long name");
    CloseStream(out);
    const int32_t in = OpenStream("long.bin", kStreamReadMemory, 0, 1);
    StreamReadCounter reader(in);
    char* name = nullptr;
    // The name has 18 characters and only 8 are allowed.
    EXPECT_FALSE(reader.ReadString(&name, 8));
    CloseStream(in);
    FreeAndNull(name);
}

} // namespace
