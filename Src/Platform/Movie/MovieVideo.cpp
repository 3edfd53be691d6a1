// The picture side of a movie: packets of the first video stream decoded in order and converted to
// 32-bit pixels, frame numbers taken from the time stamps, seeks through the key frame before.
#include "Platform/Movie/MovieVideo.h"

#include "Platform/Movie/Movie.h"

#include <climits>

namespace {

// The most frames a movie may claim (about 19 hours at 30 frames a second).
constexpr int64_t kMaxFrames = 2 * 1000 * 1000;

} // namespace

// Open picks the video stream, checks its size and rate and sets the clock values that the other
// methods count with; it must succeed before Decode or Seek is called. Each Decode call feeds
// packets until one picture comes out, converts it and gives it a number from 1. Seek moves the
// container back to a key frame and clears the decoder, after which Decode goes on from there.
// Both share the flushed flag and the next expected number, which stands in when a time stamp
// cannot be used.
MovieVideo::~MovieVideo()
{
    av_frame_free(&mFrame);
    av_packet_free(&mPacket);
    avcodec_free_context(&mDecoder);
}

bool MovieVideo::Open(const MovieSource& source, std::string& reason)
{
    if (!mDemuxer.Open(source, reason))
        return false;
    mStream = mDemuxer.FindStream(AVMEDIA_TYPE_VIDEO);
    if (mStream < 0) {
        reason = "no video stream";
        return false;
    }
    const AVStream* stream = mDemuxer.format->streams[mStream];
    const AVCodecParameters* parameters = stream->codecpar;
    // Checked before the decoder is opened; the limit also keeps width * height * 4 within 64 MiB
    // for the pixel buffer.
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > kMovieMaxSide ||
        parameters->height > kMovieMaxSide) {
        reason = "a frame size out of range (" + std::to_string(parameters->width) + " x " +
                 std::to_string(parameters->height) + ")";
        return false;
    }
    // The average rate is preferred, with the stream's base rate as the fallback when either part
    // of it is not positive.
    AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 ? stream->avg_frame_rate
                                                                                       : stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) < 0.1 || av_q2d(rate) > 1000.0) {
        reason = "no usable frame rate";
        return false;
    }
    mDecoder = mDemuxer.OpenDecoder(mStream, reason);
    if (!mDecoder)
        return false;
    mPacket = av_packet_alloc();
    mFrame = av_frame_alloc();
    if (!mPacket || !mFrame) {
        reason = "out of memory";
        return false;
    }
    width = parameters->width;
    height = parameters->height;
    rateNumerator = rate.num;
    rateDenominator = rate.den;
    // Without a usable time base one tick is taken as one frame, the inverse of the rate.
    mTimeBase = stream->time_base.num > 0 && stream->time_base.den > 0 ? stream->time_base : av_inv_q(rate);
    mStartPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // The count comes from the first source that gives a positive one: the stream's own count, its
    // duration, then the container's duration. At 15 frames a second, 10000 ticks of 1/1000 second
    // give 150 frames.
    int64_t count = stream->nb_frames;
    if (count <= 0 && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        count = av_rescale_q(stream->duration, mTimeBase, av_inv_q(rate));
    if (count <= 0 && mDemuxer.format->duration > 0)
        count = av_rescale_q(mDemuxer.format->duration, AV_TIME_BASE_Q, av_inv_q(rate));
    if (count <= 0 || count > kMaxFrames)
        count = kMaxFrames; // cut to the frames there are when the end is reached
    frameCount = int32_t(count);
    // Tells that a sound stream exists, not that its codec can be decoded.
    hasSound = mDemuxer.FindStream(AVMEDIA_TYPE_AUDIO) >= 0;
    return true;
}

int32_t MovieVideo::NumberOf(const AVFrame* frame)
{
    const int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE || pts < mStartPts)
        return mNextNumber;
    const int64_t index =
        av_rescale_q_rnd(pts - mStartPts, mTimeBase, AVRational{rateDenominator, rateNumerator}, AV_ROUND_NEAR_INF);
    if (index < 0 || index >= kMaxFrames)
        return mNextNumber;
    return int32_t(index) + 1;
}

// Returns 1 with pixels and number set, 0 at the end of the stream, or -1 with a reason. One
// packet need not give one picture, so it loops between asking for a frame and feeding a packet.
int32_t MovieVideo::Decode(std::vector<uint32_t>& pixels, int32_t& number, std::string& reason)
{
    for (;;) {
        int result = avcodec_receive_frame(mDecoder, mFrame);
        if (result == 0)
            break;
        if (result == AVERROR_EOF)
            return 0;
        if (result != AVERROR(EAGAIN)) {
            reason = "a damaged frame (" + MovieErrorText(result) + ")";
            return -1;
        }
        if (mFlushed)
            return 0;
        result = av_read_frame(mDemuxer.format, mPacket);
        if (result == AVERROR_EOF) {
            // Remembered so that the container is not read again past its end; Seek clears it.
            mFlushed = true;
            avcodec_send_packet(mDecoder, nullptr);
            continue;
        }
        if (result < 0) {
            reason = "a damaged packet (" + MovieErrorText(result) + ")";
            return -1;
        }
        if (mPacket->stream_index != mStream) {
            av_packet_unref(mPacket);
            continue;
        }
        result = avcodec_send_packet(mDecoder, mPacket);
        // The decoder keeps its own reference to the data it needs, so the packet can be released
        // whatever the result.
        av_packet_unref(mPacket);
        if (result < 0 && result != AVERROR(EAGAIN)) {
            reason = "a damaged frame (" + MovieErrorText(result) + ")";
            return -1;
        }
    }

    // The buffer below is sized from the width and height set by Open while the converter writes
    // the frame's own size, so a larger frame would run past the end.
    if (mFrame->width != width || mFrame->height != height) {
        av_frame_unref(mFrame);
        reason = "a frame of another size";
        return -1;
    }
    pixels.resize(size_t(width) * size_t(height));
    if (!mConverter.Convert(mFrame, pixels.data())) {
        av_frame_unref(mFrame);
        reason = "a pixel format that cannot be converted";
        return -1;
    }
    // The first frame is frame 1 whatever its time stamp; the others count from it.
    if (!mNumbered) {
        // If the first stamp gives number 3, the shift is 2 and that frame becomes 1; a following
        // stamp of 4 becomes 2. The shift is taken once and survives seeks.
        mNumberShift = NumberOf(mFrame) - 1;
        mNumbered = true;
    }
    number = NumberOf(mFrame) - mNumberShift;
    if (number < 1)
        number = mNextNumber;
    mNextNumber = number + 1;
    av_frame_unref(mFrame);
    return 1;
}

// Positions the container at the key frame at or before the wanted frame, so Decode may first
// return earlier frames, and the caller has to go on until the wanted number comes. At 30 frames a
// second with a 1/1000 time base, frame 31 aims at 1000 ticks after the start.
bool MovieVideo::Seek(int32_t frame)
{
    const int64_t target = mStartPts + av_rescale_q(int64_t(frame) - 1, AVRational{rateDenominator, rateNumerator},
                                                    mTimeBase);
    int result = av_seek_frame(mDemuxer.format, mStream, target, AVSEEK_FLAG_BACKWARD);
    // When no key frame is found that way, it goes to the start of the stream and accepts any
    // frame there.
    if (result < 0)
        result = av_seek_frame(mDemuxer.format, mStream, mStartPts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    // Drops pictures held from the old position and ends draining; without it a decoder that has
    // reached its end would take no more packets.
    avcodec_flush_buffers(mDecoder);
    mFlushed = false;
    mNextNumber = result < 0 ? mNextNumber : 1;
    return result >= 0;
}
