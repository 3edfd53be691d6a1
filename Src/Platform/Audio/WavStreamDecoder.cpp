// WAV streams: the file is read into memory once (it is bounded) and decoded piece by piece.
#include "Platform/Audio/Audio.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// At most 268435456 bytes, which fits both a 32-bit long and the int32_t size handed to
// ReadWavInfo.
constexpr long kMaxWavStreamBytes = 256L * 1024 * 1024;

// Holds the whole file in image, so no file handle stays open between reads; info must have been
// filled by ReadWavInfo before the first Read.
class WavStreamDecoder : public StreamDecoder {
public:
    std::vector<uint8_t> image;
    AudioWavInfo info;
    // Next frame to decode, counted in frames rather than samples or bytes. It moves on only after
    // a successful decode.
    int32_t position = 0;
    std::vector<int16_t> scratch;

    int32_t Rate() const override { return info.rate; }
    int32_t Channels() const override { return info.channels; }

    // Gives the number of frames decoded, 0 at the end of the stream or for a request of no
    // frames, and -1 when frames remain but none could be decoded.
    int32_t Read(int16_t* out, int32_t frames) override
    {
        if (position >= info.frames || frames <= 0)
            return 0;
        scratch.clear();
        const int32_t got = DecodeWavFrames(image.data(), info, position, frames, scratch);
        if (got <= 0)
            return -1;
        std::memcpy(out, scratch.data(), scratch.size() * sizeof(int16_t));
        position += got;
        return got;
    }
};

} // namespace

std::unique_ptr<StreamDecoder> OpenWavStreamDecoder(const std::string& hostPath, std::string* reason)
{
    FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) {
        *reason = "the file cannot be opened";
        return nullptr;
    }
    auto decoder = std::make_unique<WavStreamDecoder>();
    // Stays -1 when the seek fails, so the test below catches a failed seek and a failed ftell
    // alike.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    // The limit is tested before the image is allocated. The seek back is needed because the size
    // was measured at the end of the file, where fread would give nothing.
    if (size < 0 || size > kMaxWavStreamBytes || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        *reason = size > kMaxWavStreamBytes ? "the file is too long" : "the file cannot be read";
        return nullptr;
    }
    decoder->image.resize(size_t(size));
    // An empty file skips the read, passes the length test with 0 equal to 0, and is left to
    // ReadWavInfo to judge.
    const size_t got = size ? std::fread(decoder->image.data(), 1, size_t(size), file) : 0;
    std::fclose(file);
    if (got != size_t(size)) {
        *reason = "the file cannot be read";
        return nullptr;
    }
    const char* why = nullptr;
    if (!ReadWavInfo(decoder->image.data(), int32_t(size), decoder->info, &why)) {
        *reason = why;
        return nullptr;
    }
    return decoder;
}

std::unique_ptr<StreamDecoder> OpenStreamDecoder(const std::string& hostPath, std::string* reason)
{
    char head[12] = {};
    FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) {
        *reason = "the file cannot be opened";
        return nullptr;
    }
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // Bytes 4 to 7, the RIFF chunk size, are not compared. A file shorter than 12 bytes, or with
    // another header, goes to the MP3 decoder.
    if (got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return OpenWavStreamDecoder(hostPath, reason);
    return OpenMp3StreamDecoder(hostPath, reason);
}
