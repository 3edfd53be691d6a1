#pragma once
// Decoded movie frames turned into 32-bit 0xAARRGGBB pixels, rows packed one width apart.
// Used by the picture side of a movie; only the movie layer includes this file.

#include <cstdint>

struct AVFrame;
struct SwsContext;

class MovieFrameConverter {
public:
    MovieFrameConverter() = default;
    ~MovieFrameConverter();
    MovieFrameConverter(const MovieFrameConverter&) = delete;
    MovieFrameConverter& operator=(const MovieFrameConverter&) = delete;

    // Writes the frame's width × height pixels to the destination, every one opaque, and nothing
    // past them. False when its pixel format cannot be converted or no memory is left.
    bool Convert(const AVFrame* frame, uint32_t* destination);

private:
    SwsContext* mScaler = nullptr;
    // The scaler's own picture: it writes whole groups of pixels past a row's visible end, so its
    // rows are padded and aligned and the visible part is copied out.
    uint8_t* mPicture = nullptr;
    int32_t mStride = 0;
    int32_t mWidth = 0, mHeight = 0;
};
