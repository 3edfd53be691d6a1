// mp3 streams through libmpg123: always 16-bit stereo at the file's first rate, so that every
// buffer of a stream has the same format.
#include "Platform/Audio/Audio.h"

#include <mpg123.h>

#include <mutex>

namespace {

std::once_flag gMpg123Init;

class Mp3StreamDecoder : public StreamDecoder {
public:
    mpg123_handle* handle = nullptr;
    int32_t rate = 0;
    bool failed = false;

    ~Mp3StreamDecoder() override
    {
        if (handle) {
            mpg123_close(handle);
            mpg123_delete(handle);
        }
    }

    int32_t Rate() const override { return rate; }
    int32_t Channels() const override { return 2; }

    int32_t Read(int16_t* out, int32_t frames) override
    {
        if (failed || frames <= 0)
            return failed ? -1 : 0;
        auto* bytes = reinterpret_cast<unsigned char*>(out);
        const size_t wanted = size_t(frames) * 4;
        size_t total = 0;
        int32_t idle = 0; // calls without output: a stream that never moves on is at its end
        while (total < wanted && idle < 8) {
            size_t done = 0;
            const int result = mpg123_read(handle, bytes + total, wanted - total, &done);
            total += done;
            idle = done ? 0 : idle + 1;
            if (result == MPG123_DONE)
                break;
            if (result == MPG123_NEW_FORMAT || result == MPG123_OK)
                continue;
            // A damaged frame further on: what was decoded is played, then the stream ends.
            failed = true;
            break;
        }
        const int32_t got = int32_t(total / 4);
        return got > 0 ? got : (failed ? -1 : 0);
    }
};

} // namespace

std::unique_ptr<StreamDecoder> OpenMp3StreamDecoder(const std::string& hostPath, std::string* reason)
{
    std::call_once(gMpg123Init, [] { mpg123_init(); });
    int error = MPG123_OK;
    auto decoder = std::make_unique<Mp3StreamDecoder>();
    decoder->handle = mpg123_new(nullptr, &error);
    if (!decoder->handle) {
        *reason = mpg123_plain_strerror(error);
        return nullptr;
    }
    mpg123_param(decoder->handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0.0);
    mpg123_format_none(decoder->handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder->handle, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_open(decoder->handle, hostPath.c_str()) != MPG123_OK) {
        *reason = mpg123_strerror(decoder->handle);
        return nullptr;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(decoder->handle, &rate, &channels, &encoding) != MPG123_OK) {
        *reason = "no mp3 frame was found";
        return nullptr;
    }
    if (rate <= 0 || channels != 2 || encoding != MPG123_ENC_SIGNED_16) {
        *reason = "the mp3 format is not supported";
        return nullptr;
    }
    // Later frames keep this rate: a file that changes it mid-way is played at the first one.
    mpg123_format_none(decoder->handle);
    mpg123_format(decoder->handle, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    decoder->rate = int32_t(rate);
    return decoder;
}
