/*
 * Turns a command line with a %1 placeholder into an argument vector and starts it as a child
 * process that nobody waits for. The process ids of started children stay in one list under a
 * mutex, and a launch whose command line splits well first collects the children that have ended,
 * so zombies last at most until the next such launch.
 */
#include "Platform/Os/Os.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <mutex>

extern char** environ;

namespace {

std::mutex gLaunchedMutex;
std::vector<pid_t> gLaunched;

// Asks for each listed pid by itself, so children started elsewhere in the process keep their exit
// status. The caller must hold gLaunchedMutex.
void ReapFinished()
{
    for (size_t i = 0; i < gLaunched.size();) {
        int status = 0;
        const pid_t done = waitpid(gLaunched[i], &status, WNOHANG);
        if (done == gLaunched[i] || done < 0)
            gLaunched.erase(gLaunched.begin() + long(i));
        else
            ++i;
    }
}

} // namespace

bool OsSplitLaunchCommand(const char* commandLine, const char* argument, std::vector<std::string>& words)
{
    words.clear();
    if (!commandLine)
        return false;
    const std::string replacement = argument ? argument : "";
    bool placed = false;
    const char* p = commandLine;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        std::string word;
        bool quoted = false;
        for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
            if (*p == '"')
                quoted = !quoted;
            else
                word += *p;
        }
        if (quoted)
            return false;
        // Substituted after splitting, so nothing in the argument can end or open a word.
        for (size_t at = word.find("%1"); at != std::string::npos; at = word.find("%1", at + replacement.size())) {
            // The search resumes behind the inserted text, so an argument that itself holds %1 is
            // not expanded again.
            word.replace(at, 2, replacement);
            placed = true;
        }
        words.push_back(word);
    }
    if (words.empty() || words[0].empty())
        return false;
    if (!placed)
        words.push_back(replacement);
    return true;
}

int32_t OsLaunchCommand(const char* commandLine, const char* argument)
{
    std::vector<std::string> words;
    if (!OsSplitLaunchCommand(commandLine, argument, words))
        return -1;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // The spawn call finds the end of the vector by this null pointer.
    argv.push_back(nullptr);

    std::lock_guard<std::mutex> lock(gLaunchedMutex);
    ReapFinished();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    gLaunched.push_back(pid);
    return int32_t(pid);
}
