#include "Platform/Os/Os.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

struct ResolveCase {
    const char* name;
    const char* expected;
};

// A game folder holding "Data/2D/Frame.TGA" as the working directory.
void ExpectResolvedIn(std::initializer_list<ResolveCase> cases)
{
    for (const ResolveCase& c : cases)
        EXPECT_EQ(OsResolvePath(c.name), c.expected) << c.name;
}

class PathResolverTableTest : public ::testing::Test {
protected:
    PathResolverTableTest() { folder.Write("Data/2D/Frame.TGA", "x"); }
    static void ExpectResolved(std::initializer_list<ResolveCase> cases) { ExpectResolvedIn(cases); }
    TempFolder folder;
};

TEST_F(PathResolverTableTest, MatchesEachComponentIgnoringCase)
{
    ExpectResolved({
        {"Data\\2D\\Frame.TGA", "Data/2D/Frame.TGA"},
        {"data\\2d\\frame.tga", "Data/2D/Frame.TGA"},
        {".\\DATA\\2D\\FRAME.tga", "Data/2D/Frame.TGA"},
        {"data/2d/./frame.tga", "Data/2D/Frame.TGA"},
        {"data\\3d\\..\\2d\\frame.tga", "Data/2D/Frame.TGA"},
        {"data\\\\2d\\frame.tga", "Data/2D/Frame.TGA"},
        // A missing part keeps its spelling, so the file can be created there.
        {"data\\2d\\New.tga", "Data/2D/New.tga"},
        {"data\\log\\kvx_debug.txt", "Data/log/kvx_debug.txt"},
        {"", "."},
        {".\\", "."},
    });
}

TEST_F(PathResolverTableTest, DotDotTakesBackOneComponentAndOtherwiseClimbsOutOfTheGameFolder)
{
    ExpectResolved({
        {"data\\2d\\..\\..\\data\\2d\\frame.tga", "Data/2D/Frame.TGA"},
        {"data\\..\\..\\outside.txt", "../outside.txt"},
        {"..\\..\\outside.txt", "../../outside.txt"},
        {"..\\data\\..\\y.txt", "../y.txt"},
        {"data\\2d\\..", "Data"},
        {"data\\..", "."},
    });
}

// A case-sensitive disk can hold one folder of the program under two spellings; a file is found
// under whichever holds it, the given spelling first.
TEST(PathResolverTest, AFileIsFoundUnderAnySpellingOfItsFolders)
{
    TempFolder folder;
    folder.Write("data/2D/Lower.tga", "1");
    folder.Write("Data/2D/Upper.tga", "2");
    folder.Write("Data/2D/Both.tga", "3");
    folder.Write("data/2D/Both.tga", "4");
    ExpectResolvedIn({
        {"Data\\2D\\Lower.tga", "data/2D/Lower.tga"},
        {"data\\2d\\upper.TGA", "Data/2D/Upper.tga"},
        {"data\\2D\\Both.tga", "data/2D/Both.tga"},
        {"Data\\2D\\Both.tga", "Data/2D/Both.tga"},
        {"DATA\\2D\\Both.tga", "Data/2D/Both.tga"}, // byte order: "Data" before "data"
        {"data\\2D\\New.tga", "data/2D/New.tga"},  // a new file goes where it was named
        {"DATA\\2D\\New.tga", "Data/2D/New.tga"},
    });
    // A new file in a folder that exists under another spelling of a folder above it goes there,
    // where OsCreateFolders finds the folder too.
    folder.Write("Data/Other/Kept.txt", "5");
    EXPECT_TRUE(OsCreateFolders("data\\Other"));
    EXPECT_EQ(OsResolvePath("data\\Other\\New.txt"), "Data/Other/New.txt");
    EXPECT_FALSE(folder.Exists("data/Other"));
    const std::vector<std::string> expected = {"data/2D", "Data/2D"};
    EXPECT_EQ(OsResolveFolders("data\\2D"), expected);
    EXPECT_EQ(OsResolveFolders("Data\\2D").front(), "Data/2D");
    EXPECT_TRUE(OsResolveFolders("Data\\3D").empty());
    EXPECT_TRUE(OsResolveFolders("data\\2D\\Lower.tga").empty()) << "a file is no folder";
}

TEST(PathResolverTest, DotDotStopsAtTheRootOfAnAbsoluteName)
{
    TempFolder folder(false);
    folder.Write("Sub/File.Bin", "x");
    EXPECT_EQ(OsResolvePath("/..\\..\\tmp"), "/tmp");
    EXPECT_EQ(OsResolvePath((folder.Path() + "\\sub\\..\\sub\\file.bin").c_str()), folder.Path() + "/Sub/File.Bin");
}

TEST(PathResolverTest, SeveralCaseVariantsResolveToTheSmallestNameThatHoldsTheFile)
{
    TempFolder folder;
    folder.Write("maps/b.txt", "1");
    folder.Write("Maps/a.txt", "2");
    EXPECT_EQ(OsResolvePath("MAPS\\a.txt"), "Maps/a.txt");
    EXPECT_EQ(OsResolvePath("mAps\\b.txt"), "maps/b.txt") << "the folder that holds the file";
    EXPECT_EQ(OsResolvePath("mAps\\c.txt"), "Maps/c.txt") << "a new file: the smallest spelling";
}

TEST(PathResolverTest, AbsoluteNamesResolveBelowTheRoot)
{
    TempFolder folder(false);
    folder.Write("Sub/File.Bin", "x");
    EXPECT_EQ(OsResolvePath((folder.Path() + "\\sub\\file.bin").c_str()), folder.Path() + "/Sub/File.Bin");
}

TEST(PathResolverTest, CreateFoldersReusesExistingSpelling)
{
    TempFolder folder;
    folder.Write("Data/keep.txt", "x");
    EXPECT_TRUE(OsCreateFolders("data\\log"));
    EXPECT_TRUE(folder.Exists("Data/log"));
    EXPECT_FALSE(folder.Exists("data"));
    EXPECT_TRUE(OsCreateFolders("data\\log")); // already there
    EXPECT_FALSE(OsCreateFolders("data\\keep.txt\\sub")) << "a file is in the way";
}

} // namespace
