// The build step that assembles the game folder from the content sources: it copies what changed,
// leaves what the program wrote in the game folder alone, and never writes into the sources.
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test lays out a small source tree under a temporary root, runs the CMake script in a child
// process, and then compares file contents on both sides. Source and Game turn a content path into
// one relative to the root for reading and writing through mRoot, while the script gets the paths
// that mRoot.File gives. Runs within a test share one manifest path beside the game folder, so a
// later run starts from what the earlier runs and edits left, and the order of the steps matters.
class GameFolderAssemblyTest : public ::testing::Test {
protected:
    // Must stay the first member: the three paths below are initialised from it, and members are
    // initialised in the order of their declaration.
    TempFolder mRoot{false};
    const std::string mSource = mRoot.File("Content");
    const std::string mGame = mRoot.File("build/game");
    const std::string mManifest = mRoot.File("build/game_folder.manifest");

    // The prefixes here and in Game must match the folders in mSource and mGame, or the tests
    // would look in places the script never touches.
    std::string Source(const std::string& rel) const { return "Content/" + rel; }
    std::string Game(const std::string& rel) const { return "build/game/" + rel; }

    // Runs the assembly script; returns its exit code.
    int Assemble(const std::string& dest) const
    {
        // The quotes keep a path with spaces in one argument. CMake wants the -D definitions
        // before -P, else the script would not see them.
        const std::string command = std::string("'") + VELMORA_CMAKE_COMMAND + "' -DSOURCE='" + mSource +
                                    "' -DDEST='" + dest + "' -DMANIFEST='" + mManifest + "' -P '" +
                                    VELMORA_SOURCE_DIR "/cmake/AssembleGameFolder.cmake' >/dev/null 2>&1";
        // system() returns a wait status, not an exit code, so the code has to be unpacked; a
        // shell that did not exit normally gives -1, which no exit code can equal.
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Assemble() const { return Assemble(mGame); }

    // Every file below a folder with its bytes.
    std::map<std::string, std::string> Files(const std::string& folder) const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(mRoot.File(folder))) {
            if (!entry.is_regular_file())
                continue;
            // Keys are relative to the root, not to the folder, as in "Content/README.md", so that
            // the same string can be passed to mRoot.Read.
            const std::string rel = fs::relative(entry.path(), mRoot.Path()).string();
            files[rel] = mRoot.Read(rel);
        }
        return files;
    }
};

TEST_F(GameFolderAssemblyTest, CopiesTheSourcesButNotTheirDescriptions)
{
    mRoot.Write(Source("data/language/KVX.lng"), "12 \"Hello\"\n");
    mRoot.Write(Source("Data/2D/Setup.win"), "layout\n");
    mRoot.Write(Source("README.md"), "about\n");
    mRoot.Write(Source("Data/README.md"), "about\n");
    // Taken before the run, so the comparison at the end shows a source file that was added,
    // removed or altered.
    const auto sources = Files("Content");

    ASSERT_EQ(Assemble(), 0);
    EXPECT_EQ(mRoot.Read(Game("data/language/KVX.lng")), "12 \"Hello\"\n");
    EXPECT_EQ(mRoot.Read(Game("Data/2D/Setup.win")), "layout\n");
    EXPECT_FALSE(mRoot.Exists(Game("README.md")));
    EXPECT_FALSE(mRoot.Exists(Game("Data/README.md")));
    EXPECT_EQ(Files("Content"), sources);
}

// The second run has unchanged sources, so it must leave the edited copy alone; the later runs
// change or delete one file at a time.
TEST_F(GameFolderAssemblyTest, KeepsWhatTheProgramWroteAndCopiesWhatChanged)
{
    mRoot.Write(Source("data/configuration/defaults.txt"), "sources v1\n");
    mRoot.Write(Source("data/language/KVX.lng"), "12 \"Hello\"\n");
    ASSERT_EQ(Assemble(), 0);

    // The program rewrites a copied file and writes files of its own.
    mRoot.Write(Game("data/configuration/defaults.txt"), "the player's choice\n");
    mRoot.Write(Game("data/configuration/game.cfg"), "settings");
    mRoot.Write(Game("data/log/kvx_debug.txt"), "log");
    ASSERT_EQ(Assemble(), 0);
    EXPECT_EQ(mRoot.Read(Game("data/configuration/defaults.txt")), "the player's choice\n");
    EXPECT_EQ(mRoot.Read(Game("data/configuration/game.cfg")), "settings");
    EXPECT_EQ(mRoot.Read(Game("data/log/kvx_debug.txt")), "log");

    // A source that changed replaces its copy; a copy that went missing comes back.
    mRoot.Write(Source("data/language/KVX.lng"), "12 \"Hello again\"\n");
    ASSERT_EQ(Assemble(), 0);
    EXPECT_EQ(mRoot.Read(Game("data/language/KVX.lng")), "12 \"Hello again\"\n");
    // Only the copy goes and its source stays as it was, so the next run has to notice the missing
    // file itself.
    fs::remove(mRoot.File(Game("data/language/KVX.lng")));
    ASSERT_EQ(Assemble(), 0);
    EXPECT_EQ(mRoot.Read(Game("data/language/KVX.lng")), "12 \"Hello again\"\n");
    EXPECT_EQ(mRoot.Read(Game("data/configuration/defaults.txt")), "the player's choice\n");
}

// Three files cover the cases: Old loses its source, Edited loses its source after its copy was
// changed, and Kept keeps its source.
TEST_F(GameFolderAssemblyTest, RemovesCopiesOfRemovedSourcesUnlessTheProgramChangedThem)
{
    mRoot.Write(Source("Maps/Old.txt"), "old map\n");
    mRoot.Write(Source("Maps/Edited.txt"), "map\n");
    mRoot.Write(Source("Maps/Kept.txt"), "kept\n");
    ASSERT_EQ(Assemble(), 0);
    // The edit has to come after the first run, which makes the copy, and before the run that
    // finds the source gone.
    mRoot.Write(Game("Maps/Edited.txt"), "edited in the game\n");

    fs::remove(mRoot.File(Source("Maps/Old.txt")));
    fs::remove(mRoot.File(Source("Maps/Edited.txt")));
    ASSERT_EQ(Assemble(), 0);
    EXPECT_FALSE(mRoot.Exists(Game("Maps/Old.txt")));
    EXPECT_EQ(mRoot.Read(Game("Maps/Edited.txt")), "edited in the game\n");
    EXPECT_EQ(mRoot.Read(Game("Maps/Kept.txt")), "kept\n");
}

TEST_F(GameFolderAssemblyTest, RefusesAGameFolderInsideTheSources)
{
    mRoot.Write(Source("data/language/KVX.lng"), "12 \"Hello\"\n");
    const auto sources = Files("Content");
    // The destination is Content/game, below the source folder itself; the script must fail and
    // leave no file there.
    EXPECT_NE(Assemble(mSource + "/game"), 0);
    EXPECT_EQ(Files("Content"), sources);
}

} // namespace
