#include "Platform/Os/Os.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

struct ResolveCase {
    const char* name;
    const char* expected;
};

// A game folder holding "Data/2D/Frame.TGA" as the working directory.
class PathResolverTableTest : public ::testing::Test {
protected:
    PathResolverTableTest() { folder.Write("Data/2D/Frame.TGA", "x"); }
    static void ExpectResolved(std::initializer_list<ResolveCase> cases)
    {
        for (const ResolveCase& c : cases)
            EXPECT_EQ(OsResolvePath(c.name), c.expected) << c.name;
    }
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

TEST(PathResolverTest, DotDotStopsAtTheRootOfAnAbsoluteName)
{
    TempFolder folder(false);
    folder.Write("Sub/File.Bin", "x");
    EXPECT_EQ(OsResolvePath("/..\\..\\tmp"), "/tmp");
    EXPECT_EQ(OsResolvePath((folder.Path() + "\\sub\\..\\sub\\file.bin").c_str()), folder.Path() + "/Sub/File.Bin");
}

TEST(PathResolverTest, SeveralCaseVariantsResolveToTheSmallestName)
{
    TempFolder folder;
    folder.Write("maps/b.txt", "1");
    folder.Write("Maps/a.txt", "2");
    EXPECT_EQ(OsResolvePath("MAPS\\a.txt"), "Maps/a.txt");
    EXPECT_EQ(OsResolvePath("mAps\\b.txt"), "Maps/b.txt") << "the folder choice comes first";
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
