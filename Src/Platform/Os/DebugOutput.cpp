#include "Platform/Os/Os.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A tracer (a debugger) is attached when /proc/self/status names a tracer other than 0.
bool DebuggerAttached()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    char line[256];
    bool attached = false;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            attached = std::strtol(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}

} // namespace

void OsDebugOutput(const char* text)
{
    // Like a debugger's output window: seen only under a debugger, never on a player's terminal.
    static const bool attached = DebuggerAttached();
    if (!text || !attached)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
