// The conversion of a decoded frame into 32-bit pixels through libswscale. The scaler's vector
// paths store whole groups of 16 pixels, so a row narrower than its group (or the last row of a
// picture packed width apart) would be overrun: it draws into a picture whose rows are padded to
// 64 bytes, with one spare row, and the visible pixels are copied out.
#include "Platform/Movie/MovieFrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace {

constexpr int32_t kRowAlignment = 64; // bytes: 16 pixels, and the widest vector store

} // namespace

MovieFrameConverter::~MovieFrameConverter()
{
    sws_freeContext(mScaler);
    av_freep(&mPicture);
}

bool MovieFrameConverter::Convert(const AVFrame* frame, uint32_t* destination)
{
    const int32_t width = frame->width, height = frame->height;
    // The scaler asserts on a format it does not know: it is asked first.
    if (width <= 0 || height <= 0 || !destination || !sws_isSupportedInput(AVPixelFormat(frame->format)))
        return false;
    mScaler = sws_getCachedContext(mScaler, width, height, AVPixelFormat(frame->format), width, height,
                                   AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!mScaler)
        return false;
    if (!mPicture || width != mWidth || height != mHeight) {
        av_freep(&mPicture);
        const int64_t stride = (int64_t(width) * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
        mPicture = static_cast<uint8_t*>(av_malloc(size_t(stride * (int64_t(height) + 1))));
        if (!mPicture)
            return false;
        mStride = int32_t(stride);
        mWidth = width;
        mHeight = height;
    }
    uint8_t* planes[4] = {mPicture, nullptr, nullptr, nullptr};
    int strides[4] = {mStride, 0, 0, 0};
    if (sws_scale(mScaler, frame->data, frame->linesize, 0, height, planes, strides) != height)
        return false;
    // Formats without alpha leave the fourth byte as it was: every pixel is made opaque.
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = mPicture + size_t(y) * size_t(mStride);
        uint32_t* out = destination + size_t(y) * size_t(width);
        std::memcpy(out, row, size_t(width) * 4);
        for (int32_t x = 0; x < width; ++x)
            out[x] |= 0xFF000000u;
    }
    return true;
}
