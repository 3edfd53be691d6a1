// The numbered streams' string and tag reads over a file of fuzzed bytes, in every read mode: from
// the file (1), the whole file in memory (5), and the sliding window (6), for which the bytes are
// put behind a zero prefix so that they straddle the window's edge. Every mode must read the same.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"

#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads strings, tags and raw bytes in a fixed rhythm until the stream gives nothing more; the
// transcript holds every result.
std::string ReadAll(int32_t slot)
{
    std::string transcript;
    char* text = nullptr;
    for (;;) {
        int32_t progress = 0;
        for (int32_t step = 0; step < 4; ++step) {
            int32_t got = 0;
            if (step < 2) {
                got = ReadStreamString(slot, &text);
                if (text) {
                    const size_t length = std::strlen(text);
                    FUZZ_CHECK(length < 0x7FFF);
                    transcript += "s" + std::to_string(got) + ":" + std::string(text, length) + "|";
                } else {
                    transcript += "n" + std::to_string(got) + "|";
                }
            } else if (step == 2) {
                got = SkipStreamTag(slot, 1);
                transcript += "t" + std::to_string(got) + "|";
            } else {
                char raw[3] = {};
                got = ReadStream(slot, raw, 3);
                FUZZ_CHECK(got >= 0 && got <= 3);
                transcript += "r" + std::string(raw, size_t(got)) + "|";
            }
            FUZZ_CHECK(got >= 0);
            progress += got;
        }
        if (progress == 0)
            break;
    }
    FreeAndNull(text);
    return transcript;
}

std::string ReadFile(const char* name, int32_t mode, int32_t skip)
{
    const int32_t slot = OpenStream(name, mode, 0, 0);
    FUZZ_CHECK(slot >= 0);
    if (skip > 0) {
        static std::vector<uint8_t> prefix(static_cast<size_t>(kStreamWindowSize), 0);
        FUZZ_CHECK(ReadStream(slot, prefix.data(), skip) == skip);
    }
    std::string transcript = ReadAll(slot);
    FUZZ_CHECK(CloseStream(slot) == 1);
    return transcript;
}

} // namespace

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(kStreamWindowSize) / 2)
        return -1;
    WriteFuzzFile("data/stream.bin", data, size);
    const std::string direct = ReadFile("data\\stream.bin", kStreamReadDisk, 0);
    const std::string whole = ReadFile("data\\stream.bin", kStreamReadMemory, 0);
    FUZZ_CHECK(direct == whole);

    // The window's edge falls in the middle of the fuzzed bytes.
    const int32_t prefix = kStreamWindowSize - int32_t(size / 2);
    std::string padded(size_t(prefix), '\0');
    padded.append(reinterpret_cast<const char*>(data), size);
    WriteFuzzFile("data/window.bin", padded);
    const std::string windowed = ReadFile("data\\window.bin", kStreamReadWindow, prefix);
    FUZZ_CHECK(windowed == direct);
    return 0;
}
