#include "Support/ProgramProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

int RunProgramAndQuit(const std::string& folder, const std::string& argument, int runMs)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(120);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
        if (argument.empty())
            execl(program.c_str(), "velmora", static_cast<char*>(nullptr));
        else
            execl(program.c_str(), "velmora", argument.c_str(), static_cast<char*>(nullptr));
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
