// The WAV reader over a fuzzed image in memory, as samples are loaded from the packs: the header,
// then every frame at once (as a sample is made) and again in chunks (as a stream plays it). A
// header that reads must decode to exactly its frames, and the chunks must give the same samples.
#include "Platform/Audio/Audio.h"

#include "Support/FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return -1;
    AudioWavInfo info;
    const char* reason = nullptr;
    if (!ReadWavInfo(data, int32_t(size), info, &reason)) {
        FUZZ_CHECK(reason != nullptr && reason[0] != 0);
        return 0;
    }
    FUZZ_CHECK(info.channels == 1 || info.channels == 2);
    FUZZ_CHECK(info.frames >= 0 && info.frames <= kWavMaxFrames);
    FUZZ_CHECK(info.dataOffset >= 0 && int64_t(info.dataOffset) + info.dataBytes <= int64_t(size));

    std::vector<int16_t> whole;
    const int32_t frames = DecodeWavFrames(data, info, 0, info.frames, whole);
    FUZZ_CHECK(frames >= 0 && frames <= info.frames);
    FUZZ_CHECK(whole.size() == size_t(frames) * size_t(info.channels));

    // Chunks of an odd length, so that they start and end inside ADPCM blocks.
    std::vector<int16_t> chunks;
    for (int32_t first = 0; first < frames;) {
        const int32_t got = DecodeWavFrames(data, info, first, 777, chunks);
        FUZZ_CHECK(got > 0 && got <= 777);
        first += got;
    }
    FUZZ_CHECK(chunks == whole);
    return 0;
}
