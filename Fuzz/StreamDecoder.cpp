// A music or sound stream opened on a fuzzed file, as the audio layer opens "data\music\*.mp3" and
// streamed sounds: the first bytes choose the WAV or the mp3 decoder, and the whole stream is
// then read in buffers. Reading must end (at the end of the file or at damage) and never give more
// frames than asked for.
#include "Platform/Audio/Audio.h"
#include "Platform/Os/Os.h"

#include "Support/FuzzSupport.h"

#include <string>
#include <vector>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    WriteFuzzFile("data/music/fuzz.mp3", data, size);
    std::string reason;
    std::unique_ptr<StreamDecoder> decoder = OpenStreamDecoder(OsResolvePath("data\\music\\fuzz.mp3"), &reason);
    if (!decoder) {
        FUZZ_CHECK(!reason.empty());
        return 0;
    }
    const int32_t channels = decoder->Channels();
    FUZZ_CHECK(channels == 1 || channels == 2);
    FUZZ_CHECK(decoder->Rate() > 0);

    constexpr int32_t kFrames = 4096;
    std::vector<int16_t> buffer(size_t(kFrames) * size_t(channels));
    // An mp3 frame of a few hundred bytes gives at most 1,152 frames: a stream of the input's
    // size cannot fill more buffers than this honestly.
    const size_t limit = 64 + size / 16;
    size_t reads = 0;
    for (;; ++reads) {
        FUZZ_CHECK(reads < limit);
        const int32_t got = decoder->Read(buffer.data(), kFrames);
        FUZZ_CHECK(got >= -1 && got <= kFrames);
        if (got <= 0)
            break;
    }
    return 0;
}
