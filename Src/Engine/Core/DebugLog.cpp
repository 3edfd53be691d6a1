/*
 * Appends entries to a log file through plain descriptors and does nothing while logging is off.
 * SetLogFileName picks the name, StartLogFile creates or empties the file once for it and stores
 * the host path, and LogLine then opens, appends and closes for each entry.
 */
#include "Engine/Core/DebugLog.h"

#include "Platform/Os/Os.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kNameLength = 100;
constexpr size_t kEntryCapacity = 2000;

int32_t gLogging = 0;
char gLogName[kNameLength + 1] = {};
int32_t gLogStarted = 0;
// Host path of the current log file, resolved once when StartLogFile made it; empty before.
std::string gLogPath;

std::string LogPath()
{
    if (!gLogPath.empty())
        return gLogPath;
    std::string name = std::string(".\\data\\log\\") + gLogName;
    return OsResolvePath(name.c_str());
}

// Writes the bytes as a text-mode stream does: every '\n' becomes CR LF.
void WriteTextMode(int fd, const char* data, size_t length)
{
    std::string out;
    out.reserve(length + 16);
    for (size_t i = 0; i < length; ++i) {
        if (data[i] == '\n')
            out += '\r';
        out += data[i];
    }
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = write(fd, out.data() + done, out.size() - done);
        // A failed write drops the rest silently; logging has no way to report its own errors.
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

} // namespace

void SetLoggingEnabled(int32_t enabled)
{
    gLogging = enabled;
}

int32_t IsLoggingEnabled()
{
    return gLogging;
}

void SetLogFileName(const char* name)
{
    std::snprintf(gLogName, sizeof gLogName, "%s", name ? name : "");
    gLogStarted = 0;
    // The stored path belongs to the old name and would otherwise keep receiving the entries.
    gLogPath.clear();
}

const char* GetLogFileName()
{
    return gLogName;
}

void StartLogFile()
{
    if (!gLogging || gLogStarted)
        return;
    // Set before the file is opened, so a failed creation is not tried again until SetLogFileName
    // is called.
    gLogStarted = 1;
    if (!gLogName[0])
        std::snprintf(gLogName, sizeof gLogName, "%s", "kvx_debug.txt");
    OsCreateFolders("data\\log");
    gLogPath = LogPath();
    int fd = open(gLogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    static const char header[] = "------------------\n"; // the zero byte after it is written too
    WriteTextMode(fd, header, sizeof header);
    close(fd);
}

void LogLine(const char* text, int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5, int32_t v6,
             int32_t v7, int32_t v8, int32_t v9)
{
    if (!gLogging)
        return;
    char entry[kEntryCapacity];
    size_t length = size_t(std::snprintf(entry, sizeof entry, "\n%s", text ? text : ""));
    // snprintf returns the length the full text would have had, so a long text must be cut back to
    // the 1999 characters really stored.
    if (length >= sizeof entry)
        length = sizeof entry - 1;
    const int32_t values[9] = {v1, v2, v3, v4, v5, v6, v7, v8, v9};
    for (int32_t value : values) {
        // Skips rather than stops: values after an omitted one are still written.
        if (value == kLogNoValue || length >= sizeof entry - 1)
            continue;
        int n = std::snprintf(entry + length, sizeof entry - length, "% 12d", value);
        length = std::min(length + size_t(n), sizeof entry - 1);
    }
    int fd = open(LogPath().c_str(), O_WRONLY | O_APPEND);
    if (fd < 0)
        return;
    WriteTextMode(fd, entry, length);
    close(fd);
}
