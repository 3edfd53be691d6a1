// The program started as a process in the assembled game folder of this build: it reads its
// language file without an error, runs its main loop headless and quits cleanly when asked to.
#include "Support/FileBytes.h"
#include "Support/ProgramProcess.h"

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
    const fs::path languageLog = VELMORA_GAME_DIR "/data/log/language_debug.txt";
    fs::remove(languageLog);

    const int status = RunProgramAndQuit(VELMORA_GAME_DIR, "-L", 2500);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // With -L the loader logs every faulty line of the language file, each naming its line.
    ASSERT_TRUE(fs::is_regular_file(languageLog)) << "the program wrote no " << languageLog;
    const std::string log = ReadFileBytes(languageLog);
    EXPECT_EQ(log.find(" on line "), std::string::npos) << log;
}

} // namespace
