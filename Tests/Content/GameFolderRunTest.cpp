// The program started as a process in a copy of this build's assembled game folder: it reads its
// language file without an error, runs headless and quits cleanly when asked to.
#include "Support/FileBytes.h"
#include "Support/ProgramProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(GameFolderRunTest, StartsInTheAssembledGameFolderAndQuitsCleanly)
{
    ASSERT_TRUE(fs::is_regular_file(VELMORA_GAME_DIR "/data/language/KVX.lng"))
        << "the game folder " VELMORA_GAME_DIR " holds no language file";
    TempFolder copy(false);
    fs::copy(VELMORA_GAME_DIR, copy.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove_all(copy.File("data/log"));
    const fs::path languageLog = copy.File("data/log/language_debug.txt");

    // With -L the loader writes its log while it reads the language file at start.
    const ProgramRun run = RunProgramUntil(copy.Path(), "-L", [&] { return fs::is_regular_file(languageLog); });
    EXPECT_TRUE(run.ready) << "the program wrote no " << languageLog;
    ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);

    // Every faulty line of the language file would be logged, naming its line.
    const std::string log = ReadFileBytes(languageLog);
    EXPECT_EQ(log.find(" on line "), std::string::npos) << log;
}

} // namespace
