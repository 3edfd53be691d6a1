// The program started as a process: it runs its main loop headless and shuts down in order when it
// is asked to quit.
#include "Support/LanguageFixture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Starts velmora in the folder with the given arguments, lets it run, asks it to quit the way the
// window system does (SIGTERM arrives as the quit event) and returns its exit status.
int RunAndQuit(const std::string& folder, const char* argument, int runMs)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(120);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
        execl(program.c_str(), "velmora", argument, static_cast<char*>(nullptr));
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

TEST(ProgramRunTest, RunsHeadlessAndQuitsCleanly)
{
    TempFolder folder(false);
    WriteLanguageFile(folder, {{1470, "Issue Bonds"}, {3867, "File error opening '%1'"}});
    const int status = RunAndQuit(folder.Path(), "-L", 2500);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const char* made : {"data/configuration", "data/log", "hotkeys", "ScreenShots", "Saved Games"})
        EXPECT_TRUE(folder.Exists(made)) << made;
}

// The language file is the one file the program cannot start without; its message must not be an
// empty text of that same missing file.
TEST(ProgramRunTest, MissingLanguageFileEndsTheProgramWithABuiltInMessage)
{
    TempFolder folder(false);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 2);
        alarm(30); // a program that does not end fails the test instead of hanging it
        if (chdir(folder.Path().c_str()) != 0)
            _exit(120);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
        execl(program.c_str(), "velmora", static_cast<char*>(nullptr));
        _exit(121);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(output.find("Fatal Error: File error opening 'data\\language\\KVX.lng'"), std::string::npos)
        << output;
}

} // namespace
