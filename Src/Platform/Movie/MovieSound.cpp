// A movie's first sound track decoded and resampled to interleaved 16-bit PCM, wrapped as a WAV image.
#include "Platform/Movie/MovieSound.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstring>

namespace {

// DecodeMovieSound opens its own demuxer and decoder, pulls frames until the stream ends or fails,
// converts each to 16-bit samples appended to one vector, and hands that vector to WavImage. The
// sample rate is kept; the sample format and channel count may change. Damage before the first
// sample gives an empty result with a reason, while a read or decode failure after it keeps the
// samples gathered so far. The header fields are written low byte first through PutLe, so 44100 in
// four bytes becomes 44 AC 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A chunk tag byte by byte (an initializer-list insert trips a false g++ overflow warning).
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (; *tag; ++tag)
        out.push_back(uint8_t(*tag));
}

// Builds a 44 byte header followed by the samples. The sizes fit 32 bits because the caller stops
// at kMovieMaxSoundFrames: 64000000 stereo frames take 256000000 bytes.
std::vector<uint8_t> WavImage(const std::vector<int16_t>& samples, int32_t rate, int32_t channels)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> image;
    image.reserve(44 + dataBytes);
    PutTag(image, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus the
    // data.
    PutLe(image, 36 + dataBytes, 4);
    PutTag(image, "WAVEfmt ");
    PutLe(image, 16, 4);
    PutLe(image, 1, 2);
    PutLe(image, uint32_t(channels), 2);
    PutLe(image, uint32_t(rate), 4);
    // Bytes per second, then bytes per frame: stereo at 22050 gives 88200 and 4.
    PutLe(image, uint32_t(rate * channels * 2), 4);
    PutLe(image, uint32_t(channels * 2), 2);
    PutLe(image, 16, 2);
    PutTag(image, "data");
    PutLe(image, dataBytes, 4);
    const size_t at = image.size();
    image.resize(at + dataBytes);
    std::memcpy(image.data() + at, samples.data(), dataBytes);
    return image;
}

// Owns what one decoding run allocates, so DecodeMovieSound can return at any step. The FFmpeg
// free calls accept null for parts not reached, and the demuxer member closes after the destructor
// body, when the decoder is already gone.
struct SoundDecoder {
    MovieDemuxer demuxer;
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int32_t stream = -1;

    ~SoundDecoder()
    {
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    }
};

} // namespace

std::vector<uint8_t> DecodeMovieSound(const MovieSource& source, std::string& reason)
{
    SoundDecoder sound;
    if (!sound.demuxer.Open(source, reason))
        return {};
    sound.stream = sound.demuxer.FindStream(AVMEDIA_TYPE_AUDIO);
    if (sound.stream < 0) {
        reason = "no sound track";
        return {};
    }
    sound.decoder = sound.demuxer.OpenDecoder(sound.stream, reason);
    if (!sound.decoder)
        return {};
    const int32_t rate = sound.decoder->sample_rate;
    const int32_t inChannels = sound.decoder->ch_layout.nb_channels;
    if (rate < 4000 || rate > 192000 || inChannels <= 0 || inChannels > 8) {
        reason = "a sound format out of range";
        return {};
    }
    // Mono stays mono and anything wider is mixed to stereo, so a 6 channel track comes out as 2.
    const int32_t channels = inChannels >= 2 ? 2 : 1;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    AVChannelLayout inLayout;
    if (av_channel_layout_check(&sound.decoder->ch_layout))
        av_channel_layout_copy(&inLayout, &sound.decoder->ch_layout);
    else
        av_channel_layout_default(&inLayout, inChannels);
    const int result = swr_alloc_set_opts2(&sound.resampler, &outLayout, AV_SAMPLE_FMT_S16, rate, &inLayout,
                                           sound.decoder->sample_fmt, rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    if (result < 0 || swr_init(sound.resampler) < 0) {
        reason = "a sound format that cannot be converted";
        return {};
    }
    sound.packet = av_packet_alloc();
    sound.frame = av_frame_alloc();
    if (!sound.packet || !sound.frame) {
        reason = "out of memory";
        return {};
    }

    std::vector<int16_t> samples;
    bool flushed = false;
    for (;;) {
        // Finished frames are drained before more input is read; AVERROR(EAGAIN) means the decoder
        // needs another packet.
        int got = avcodec_receive_frame(sound.decoder, sound.frame);
        if (got == AVERROR_EOF)
            break;
        if (got == AVERROR(EAGAIN)) {
            // After the flush there is no more input to give, so a decoder still asking for it
            // ends the loop.
            if (flushed)
                break;
            const int read = av_read_frame(sound.demuxer.format, sound.packet);
            if (read == AVERROR_EOF) {
                flushed = true;
                // The null packet puts the decoder into draining: it hands out the frames it still
                // holds and then reports the end.
                avcodec_send_packet(sound.decoder, nullptr);
                continue;
            }
            if (read < 0)
                break; // damaged from here: keep what came before
            // Packets of other streams are passed over. A refused packet fails the call only while
            // there are no samples; later ones are dropped and reading goes on.
            if (sound.packet->stream_index == sound.stream && avcodec_send_packet(sound.decoder, sound.packet) < 0 &&
                samples.empty()) {
                av_packet_unref(sound.packet);
                reason = "a damaged sound track";
                return {};
            }
            av_packet_unref(sound.packet);
            continue;
        }
        if (got < 0)
            break;
        // An upper bound on the frames this conversion can give, used to size the output before
        // the real count is known.
        const int64_t room = swr_get_out_samples(sound.resampler, sound.frame->nb_samples);
        // The limit counts frames, not single samples, hence the division by channels. Reaching it
        // keeps what was decoded before.
        if (room <= 0 || int64_t(samples.size() / size_t(channels)) + room > kMovieMaxSoundFrames) {
            av_frame_unref(sound.frame);
            break;
        }
        const size_t at = samples.size();
        samples.resize(at + size_t(room) * size_t(channels));
        // Interleaved output uses a single plane, so one pointer is enough for both channels.
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(samples.data() + at)};
        const int converted = swr_convert(sound.resampler, out, int(room),
                                          const_cast<const uint8_t**>(sound.frame->extended_data), sound.frame->nb_samples);
        av_frame_unref(sound.frame);
        // Cuts the unused room off again. In stereo with 2000 samples held, a room of 1030 grows
        // the vector to 4060 and 1024 converted frames leave 4048; a failed conversion restores
        // 2000.
        samples.resize(at + size_t(converted > 0 ? converted : 0) * size_t(channels));
    }
    if (samples.empty()) {
        reason = "an empty sound track";
        return {};
    }
    return WavImage(samples, rate, channels);
}
