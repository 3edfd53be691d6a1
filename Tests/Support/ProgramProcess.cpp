/*
 * Starts the built program as a child, polls a condition and the child's state by turns, and then
 * ends it in two steps, by request and by force.
 */
#include "Support/ProgramProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Does not block, and reaps the child when it has ended, so after a true answer the pid must not
// be waited for again.
bool Exited(pid_t pid, int& status)
{
    return waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

ProgramRun RunProgramUntil(const std::string& folder, const std::string& argument, const std::function<bool()>& ready,
                           int timeoutMs)
{
    ProgramRun run;
    const pid_t pid = fork();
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) {
            run.ready = true;
            break;
        }
        // An end before the condition holds is returned at once, with ready still false and the
        // child's own status.
        if (Exited(pid, status)) {
            run.status = status;
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (Exited(pid, status)) {
            run.status = status;
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The request got no answer within a second span of timeoutMs; run.status keeps its -1 to tell
    // a killed program from one that ended.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return run;
}
