/*
 * Checks two listings of regular files: one of a single host folder, and one of a program folder,
 * which merges the folders whose names differ only in case. A missing folder gives an empty list
 * in both.
 */
#include "Platform/Os/Os.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>


namespace {

TEST(FolderListingTest, RegularFilesSortedIgnoringCaseThenByBytes)
{
    TempFolder folder(false);
    folder.Write("b.txt", "12");
    folder.Write("A.txt", "1");
    folder.Write("a.txt", "123");
    folder.Write("C.txt", "");
    folder.Write("sub/inner.txt", "x"); // a folder is not a file
    const std::vector<OsFolderEntry> entries = OsListFiles(folder.Path());
    ASSERT_EQ(entries.size(), 4u);
    // A.txt and a.txt are equal without case, so their bytes decide, 'A' (0x41) before 'a' (0x61).
    // C.txt comes last, though by bytes alone it would stand before a.txt.
    const char* names[] = {"A.txt", "a.txt", "b.txt", "C.txt"};
    const int64_t sizes[] = {1, 3, 2, 0};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, names[i]);
        EXPECT_EQ(entries[i].size, sizes[i]);
    }
}

TEST(FolderListingTest, AMissingFolderListsNothing)
{
    TempFolder folder(false);
    EXPECT_TRUE(OsListFiles(folder.Path() + "/missing").empty());
}

TEST(FolderListingTest, AProgramFolderListsEverySpellingOfItOnceByName)
{
    TempFolder folder;
    // Maps and maps are two separate folders here, which needs a case-sensitive file system.
    folder.Write("Maps/b.gmp", "12");
    folder.Write("maps/A.gmp", "1");
    folder.Write("maps/B.GMP", "the same name as Maps/b.gmp");
    const std::vector<OsFolderEntry> entries = OsListProgramFolder("maps");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "A.gmp");
    EXPECT_EQ(entries[0].hostPath, "maps/A.gmp");
    EXPECT_EQ(entries[1].name, "B.GMP") << "the given spelling's folder comes first";
    EXPECT_EQ(entries[1].hostPath, "maps/B.GMP");
    // Neither folder is spelled MAPS, so the shared name is taken from Maps, the first of the two
    // by bytes.
    EXPECT_EQ(OsListProgramFolder("MAPS")[1].hostPath, "Maps/b.gmp");
    EXPECT_TRUE(OsListProgramFolder("missing").empty());
}

} // namespace
