#pragma once
// Settings files that hold an int32 version, then a settings block byte for byte, then (for some)
// a run of zero bytes that nothing reads. A file of another version, or one that ends early, is
// outdated: its reader takes the defaults instead.

#include <cstdint>

enum class SettingsFileState : int32_t {
    Missing,  // no such file (or it cannot be opened)
    Outdated, // another version, or fewer bytes than the version, the block and the trailer
    Complete, // the block was read whole
};

// Reads the named file into `block` (`size` bytes). The block holds the file's bytes only when
// the result is Complete; callers read into a scratch block and keep it then.
SettingsFileState ReadSettingsBlock(const char* fileName, int32_t version, void* block, int32_t size,
                                    int32_t trailerBytes);

// Writes the version, the block and `trailerBytes` zeros, making the file's folder when missing.
// False (and a log entry) when the file could not be written; the old file then stays.
bool WriteSettingsBlock(const char* fileName, int32_t version, const void* block, int32_t size,
                        int32_t trailerBytes);
