// The program started as a process in the assembled game folder of this build: it reads its
// language file without an error, runs its main loop headless and quits cleanly when asked to.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Starts velmora in the game folder with -L (keep the debug log), lets it run, asks it to quit the
// way the window system does (SIGTERM arrives as the quit event) and returns its exit status.
int RunInGameFolderAndQuit(int runMs)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(VELMORA_GAME_DIR) != 0)
            _exit(120);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
        execl(program.c_str(), "velmora", "-L", static_cast<char*>(nullptr));
        _exit(121);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(runMs));
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

TEST(GameFolderRunTest, StartsInTheAssembledGameFolderAndQuitsCleanly)
{
    ASSERT_TRUE(fs::is_regular_file(VELMORA_GAME_DIR "/data/language/KVX.lng"))
        << "the game folder " VELMORA_GAME_DIR " holds no language file";
    const fs::path languageLog = VELMORA_GAME_DIR "/data/log/language_debug.txt";
    fs::remove(languageLog);

    const int status = RunInGameFolderAndQuit(2500);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // With -L the loader logs every faulty line of the language file, each naming its line.
    std::ifstream in(languageLog, std::ios::binary);
    ASSERT_TRUE(in) << "the program wrote no " << languageLog;
    std::ostringstream log;
    log << in.rdbuf();
    EXPECT_EQ(log.str().find(" on line "), std::string::npos) << log.str();
}

} // namespace
