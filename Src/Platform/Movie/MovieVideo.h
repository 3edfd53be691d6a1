#pragma once
// The picture side of one movie: its demuxer, video decoder and conversion into 32-bit pixels.
// Used by the movie's worker thread (and by the open, before the worker starts).

#include "Platform/Movie/MovieFrameConverter.h"
#include "Platform/Movie/MovieSource.h"

class MovieVideo {
public:
    MovieVideo() = default;
    ~MovieVideo();
    MovieVideo(const MovieVideo&) = delete;
    MovieVideo& operator=(const MovieVideo&) = delete;

    // Opens the container and its first video stream: false with a reason.
    bool Open(const MovieSource& source, std::string& reason);
    // The next frame in presentation order as 0xAARRGGBB pixels (width × height) with its number
    // (from 1): 1, 0 at the end, -1 on damage (with the reason).
    int32_t Decode(std::vector<uint32_t>& pixels, int32_t& number, std::string& reason);
    // Moves to the key frame at or before the frame; the following Decode calls give the frames
    // from there. False when the container cannot seek there (the decoder then reads from the start).
    bool Seek(int32_t frame);

    int32_t width = 0, height = 0;
    int32_t rateNumerator = 1, rateDenominator = 1;
    int32_t frameCount = 0;
    bool hasSound = false; // the container holds a sound track

private:
    int32_t NumberOf(const AVFrame* frame);

    MovieDemuxer mDemuxer;
    int32_t mStream = -1;
    AVCodecContext* mDecoder = nullptr;
    MovieFrameConverter mConverter;
    AVPacket* mPacket = nullptr;
    AVFrame* mFrame = nullptr;
    AVRational mTimeBase = {1, 1};
    int64_t mStartPts = 0;
    int32_t mNextNumber = 1; // for frames without a time stamp
    bool mFlushed = false;
    bool mNumbered = false;
    int32_t mNumberShift = 0; // time-stamp number of the first frame, less 1
};
