// Versioned settings files: only a file of the right version with every byte of its block and its
// trailer is taken; writing makes the folder and puts zeros in the trailer.
#include "Engine/Core/SettingsBlockFile.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The program's spelling of the path, with backslashes; kHostName is the same file as the test
// folder writes and reads it.
constexpr const char* kName = "data\\configuration\\test.cfg";
constexpr const char* kHostName = "data/configuration/test.cfg";
constexpr int32_t kVersion = 1065;
constexpr int32_t kTrailer = 300; // more than one chunk of the reader and the writer

// Thirteen bytes after a 4-byte integer leave the size uneven, so the compiler pads the block to
// 20 bytes. The padding is stored in the file as well.
struct Block {
    int32_t a;
    uint8_t bytes[13];
};

// Builds the expected file: 4 bytes of version in the machine's byte order, the block as it lies
// in memory, then zeros. The block comes by reference, so its padding bytes are those of the
// caller's object.
std::string FileOf(int32_t version, const Block& block, int32_t trailer)
{
    return std::string(reinterpret_cast<const char*>(&version), 4) +
           std::string(reinterpret_cast<const char*>(&block), sizeof block) + std::string(size_t(trailer), '\0');
}

TEST(SettingsBlockFileTest, OnlyAWholeFileOfTheVersionIsComplete)
{
    TempFolder folder;
    const Block stored = {77, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}};
    const std::string good = FileOf(kVersion, stored, kTrailer);
    struct Case {
        const char* what;
        std::string bytes;
        SettingsFileState want;
    };
    // A whole file has 4 + 20 + 300 = 324 bytes. Extra bytes at the end do no harm, but one byte
    // too few in any part makes it Outdated, just as a wrong version does.
    const Case cases[] = {
        {"whole", good, SettingsFileState::Complete},
        {"longer than needed", good + "xyz", SettingsFileState::Complete},
        {"another version", FileOf(kVersion - 1, stored, kTrailer), SettingsFileState::Outdated},
        {"empty", "", SettingsFileState::Outdated},
        {"cut in the version", good.substr(0, 3), SettingsFileState::Outdated},
        {"cut in the block", good.substr(0, 4 + sizeof stored - 1), SettingsFileState::Outdated},
        {"cut in the trailer", good.substr(0, good.size() - 1), SettingsFileState::Outdated},
    };
    for (const Case& c : cases) {
        folder.Write(kHostName, c.bytes);
        Block block{};
        EXPECT_EQ(ReadSettingsBlock(kName, kVersion, &block, int32_t(sizeof block), kTrailer), c.want) << c.what;
        // The block's contents are checked only after a complete read; the other results promise
        // nothing about them.
        if (c.want == SettingsFileState::Complete) {
            EXPECT_EQ(block.a, 77) << c.what;
            EXPECT_EQ(block.bytes[12], 13) << c.what;
        }
    }
}

TEST(SettingsBlockFileTest, AMissingFileOrAFolderOfItsNameIsMissing)
{
    TempFolder folder;
    Block block{};
    EXPECT_EQ(ReadSettingsBlock(kName, kVersion, &block, int32_t(sizeof block), 0), SettingsFileState::Missing);
    // Writing a file below test.cfg turns that name into a folder. It must count as Missing, not
    // as an empty file, which would be Outdated.
    folder.Write("data/configuration/test.cfg/inside", "x");
    EXPECT_EQ(ReadSettingsBlock(kName, kVersion, &block, int32_t(sizeof block), 0), SettingsFileState::Missing);
}

TEST(SettingsBlockFileTest, WritingMakesTheFolderAndIsReadBack)
{
    TempFolder folder;
    const Block stored = {-5, {9, 8, 7}};
    // Neither data nor data/configuration exists yet in the new folder.
    ASSERT_TRUE(WriteSettingsBlock(kName, kVersion, &stored, int32_t(sizeof stored), kTrailer));
    // Comparing all bytes also covers the version, the padding and the 300 zeros.
    EXPECT_EQ(folder.Read(kHostName), FileOf(kVersion, stored, kTrailer));

    Block block{};
    ASSERT_EQ(ReadSettingsBlock(kName, kVersion, &block, int32_t(sizeof block), kTrailer),
              SettingsFileState::Complete);
    EXPECT_EQ(block.a, -5);
    EXPECT_EQ(block.bytes[2], 7);
}

TEST(SettingsBlockFileTest, AFileThatCannotBeWrittenIsReported)
{
    TempFolder folder;
    // A plain file takes the folder's name, so the folder cannot be made. The write must report
    // that and leave the file as it was.
    folder.Write("data/configuration", "a file where the folder should be");
    const Block stored = {1, {}};
    EXPECT_FALSE(WriteSettingsBlock(kName, kVersion, &stored, int32_t(sizeof stored), 0));
    EXPECT_EQ(folder.Read("data/configuration"), "a file where the folder should be");
}

} // namespace
