/*
 * Reads and writes a settings block behind a version number, with a run of zeros after it. Reading
 * checks the version, the block and the trailer in file order and sorts the outcome into three
 * states. Writing makes the folder, sends the same three parts through a memory stream and logs a
 * failure under the bare file name.
 */
#include "Engine/Core/SettingsBlockFile.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Platform/Os/Os.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kChunk = 256;
constexpr int32_t kWriteBufferSize = 200000;

// The name after its last folder separator.
const char* BaseName(const char* fileName)
{
    // "cfg/video.dat" gives "video.dat", and a name without a separator is returned whole. The
    // result points into the caller's string.
    const char* base = fileName;
    for (const char* p = fileName; *p; ++p) {
        if (*p == '\\' || *p == '/')
            base = p + 1;
    }
    return base;
}

// Reads the trailer only to prove that it is there; the bytes are dropped. 600 bytes are taken as
// 256, 256 and 88.
bool SkipTrailer(int32_t slot, int32_t trailerBytes)
{
    uint8_t scratch[kChunk];
    for (int32_t left = trailerBytes; left > 0;) {
        const int32_t count = left < kChunk ? left : kChunk;
        if (ReadStream(slot, scratch, count) != count)
            return false;
        left -= count;
    }
    return true;
}

void WriteZeros(int32_t slot, int32_t count)
{
    static const uint8_t kZeros[kChunk] = {};
    for (int32_t left = count; left > 0;) {
        const int32_t n = left < kChunk ? left : kChunk;
        WriteStream(slot, kZeros, n);
        left -= n;
    }
}

void LogCannotWrite(const char* fileName)
{
    char text[300];
    FormatText(text, sizeof text, "%1 cannot be written", BaseName(fileName));
    LogLine(text);
}

} // namespace

SettingsFileState ReadSettingsBlock(const char* fileName, int32_t version, void* block, int32_t size,
                                    int32_t trailerBytes)
{
    const int32_t slot = OpenStream(fileName, kStreamReadDisk, 0, 0);
    if (slot < 0)
        return SettingsFileState::Missing;
    int32_t stored = 0;
    // The order matters: the block is touched only after the version has matched. A short read can
    // still leave it partly filled.
    const bool complete = ReadStream(slot, &stored, 4) == 4 && stored == version &&
                          ReadStream(slot, block, size) == size && SkipTrailer(slot, trailerBytes);
    CloseStream(slot);
    return complete ? SettingsFileState::Complete : SettingsFileState::Outdated;
}

bool WriteSettingsBlock(const char* fileName, int32_t version, const void* block, int32_t size,
                        int32_t trailerBytes)
{
    // The folder part keeps its last separator. A bare file name gives an empty string, and no
    // folder is made.
    const std::string folder(fileName, size_t(BaseName(fileName) - fileName));
    if (!folder.empty())
        OsCreateFolders(folder.c_str());
    const int32_t slot = OpenStream(fileName, kStreamWriteMemory, kWriteBufferSize, 0);
    if (slot < 0) {
        LogCannotWrite(fileName);
        return false;
    }
    WriteStream(slot, &version, 4);
    WriteStream(slot, block, size);
    WriteZeros(slot, trailerBytes);
    // Success is known only once the stream is closed, so this result decides what the caller is
    // told.
    if (!CloseStream(slot)) {
        LogCannotWrite(fileName);
        return false;
    }
    return true;
}
