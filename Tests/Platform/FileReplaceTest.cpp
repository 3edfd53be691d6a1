/*
 * Replaces files as a whole and reads them back, inside temporary folders that relative names
 * resolve to. A replacement is begun, written, and then committed or abandoned; until the commit
 * the old content stays under its name, and either ending sets the caller's pointer to null. Names
 * are often given with backslashes and in another case than on disk, and must still find the
 * existing file.
 */
#include "Platform/Os/Os.h"


#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

size_t EntriesIn(const std::string& path)
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path))
        ++count;
    return count;
}

TEST(FileReplaceTest, WholeWriteReplacesTheFileAndLeavesNoTemporaryBehind)
{
    TempFolder folder;
    folder.Write("Saved Games/a.gms", "previous");
    ASSERT_TRUE(OsWriteFileWhole("saved games\\A.GMS", "fresh", 5));
    EXPECT_EQ(folder.Read("Saved Games/a.gms"), "fresh") << "the existing spelling is found";
    // A single entry shows that neither a second spelling of the name nor a temporary file was
    // left beside the original.
    EXPECT_EQ(EntriesIn(folder.File("Saved Games")), 1u);

    // A null buffer is accepted with length 0 and makes an empty file.
    ASSERT_TRUE(OsWriteFileWhole("new.bin", nullptr, 0));
    EXPECT_TRUE(folder.Exists("new.bin"));
    EXPECT_EQ(folder.Read("new.bin"), "");
}

TEST(FileReplaceTest, TheOldFileStaysUntilTheCommit)
{
    TempFolder folder;
    folder.Write("game.cfg", "old");
    // 0640 differs from the 0644 that a new file usually gets, so the check after the commit shows
    // that the mode was carried over.
    chmod(folder.File("game.cfg").c_str(), 0640);
    OsFileReplace* replace = OsBeginFileReplace("game.cfg");
    ASSERT_NE(replace, nullptr);
    EXPECT_TRUE(OsWriteFileReplace(replace, "new!", 4));
    EXPECT_EQ(folder.Read("game.cfg"), "old");
    ASSERT_TRUE(OsCommitFileReplace(replace));
    EXPECT_EQ(replace, nullptr);
    EXPECT_EQ(folder.Read("game.cfg"), "new!");
    struct stat st;
    ASSERT_EQ(stat(folder.File("game.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its mode";
}

TEST(FileReplaceTest, AbandonedOrFailedWritesKeepTheOldFile)
{
    TempFolder folder;
    folder.Write("keep.txt", "keep");
    OsFileReplace* replace = OsBeginFileReplace("keep.txt");
    ASSERT_NE(replace, nullptr);
    OsWriteFileReplace(replace, "half", 4);
    OsAbandonFileReplace(replace);
    EXPECT_EQ(replace, nullptr);
    EXPECT_EQ(folder.Read("keep.txt"), "keep");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    // A write that fails (here: the descriptor taken away) makes the commit fail.
    replace = OsBeginFileReplace("keep.txt");
    ASSERT_NE(replace, nullptr);
    // The commit has to remember the failed write and refuse, or a file with missing content would
    // replace the good one.
    OsCloseFile(OsFileReplaceDescriptor(replace));
    EXPECT_FALSE(OsWriteFileReplace(replace, "lost", 4));
    EXPECT_FALSE(OsCommitFileReplace(replace));
    EXPECT_EQ(folder.Read("keep.txt"), "keep");
    // The refused commit removes its temporary file too, so only keep.txt is left.
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    EXPECT_EQ(OsBeginFileReplace("missing folder\\x.txt"), nullptr);
    EXPECT_FALSE(OsWriteFileWhole("missing folder\\x.txt", "x", 1));
}

TEST(FileAccessTest, OpensRegularFilesOnlyAndReadsToTheEnd)
{
    TempFolder folder;
    folder.Write("Data/Text.txt", "0123456789");
    const int32_t fd = OsOpenFileRead("DATA\\text.TXT");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(OsFileLength(fd), 10);
    char buffer[16] = {};
    EXPECT_EQ(OsReadFile(fd, buffer, 16), 10);
    EXPECT_STREQ(buffer, "0123456789");
    // At the end of the file a read gives 0; it is not reported as an error.
    EXPECT_EQ(OsReadFile(fd, buffer, 16), 0);
    OsCloseFile(fd);

    EXPECT_EQ(OsOpenFileRead("data"), -1);
    EXPECT_EQ(OsOpenFileRead("data\\none.txt"), -1);
    EXPECT_TRUE(OsFileExists("data\\text.txt"));
    EXPECT_FALSE(OsFileExists("data"));
}

} // namespace
