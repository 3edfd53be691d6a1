// The conversion of decoded frames into 32-bit pixels: every width from 1 to 33 and odd heights,
// from the planar YUV the Bink decoder gives and the packed formats of plain frames, land whole in
// a buffer of exactly width × height pixels and write nothing past it.
#include "Platform/Movie/MovieFrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Builds small frames whose pixels can be predicted, converts them into a buffer with guard words
// behind the picture, and checks picture and guard apart. MakeFrame lays down the pattern and
// Matches judges the result by the same rule, so the two must change together. Frames that must be
// refused have to leave the whole buffer as it was.
constexpr uint32_t kCanary = 0x5AA5C33Cu;
constexpr size_t kCanaryPixels = 64;

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// The known picture: columns alternate white and black in the YUV formats; in the packed formats
// each pixel carries its place, with an alpha of 0 that the conversion must make opaque.
uint32_t PackedPixel(int32_t x, int32_t y)
{
    // Each channel must stay below 256 or it carries into the next. The largest picture here is 33
    // x 17, so the terms reach 161, 114 and 51 at most; a width above 51 would overflow red. At x
    // = 2, y = 1 the pixel is 0x0B0906.
    return uint32_t(x * 5 + 1) << 16 | uint32_t(y * 7 + 2) << 8 | uint32_t(x + y + 3);
}

FramePtr MakeFrame(AVPixelFormat format, int32_t width, int32_t height)
{
    FramePtr frame(av_frame_alloc());
    // av_frame_get_buffer derives the planes and line sizes from these three fields, so they are
    // set first. A line can be longer than the width, hence the row addresses through linesize.
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t colour = PackedPixel(x, y);
            uint8_t* row = frame->data[0] + y * frame->linesize[0];
            switch (format) {
            case AV_PIX_FMT_BGRA:
                row[x * 4 + 0] = uint8_t(colour);
                row[x * 4 + 1] = uint8_t(colour >> 8);
                row[x * 4 + 2] = uint8_t(colour >> 16);
                row[x * 4 + 3] = 0;
                break;
            case AV_PIX_FMT_RGB24:
                row[x * 3 + 0] = uint8_t(colour >> 16);
                row[x * 3 + 1] = uint8_t(colour >> 8);
                row[x * 3 + 2] = uint8_t(colour);
                break;
            default:
                // Limited-range luma: 16 is black, 235 is white.
                row[x] = x % 2 ? 16 : 235;
                break;
            }
        }
    }
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVA420P) {
        // Chroma is halved both ways and rounded up: a width of 33 takes 17 samples, a width of 1
        // still takes one. The neutral 128 keeps the pixels grey.
        for (int32_t plane = 1; plane <= 2; ++plane)
            for (int32_t y = 0; y < (height + 1) / 2; ++y)
                std::fill_n(frame->data[plane] + y * frame->linesize[plane], (width + 1) / 2, uint8_t(128));
        if (format == AV_PIX_FMT_YUVA420P)
            for (int32_t y = 0; y < height; ++y)
                std::fill_n(frame->data[3] + y * frame->linesize[3], width, uint8_t(0));
    }
    return frame;
}

bool Matches(AVPixelFormat format, uint32_t pixel, int32_t x, int32_t y)
{
    if ((pixel >> 24) != 0xFF)
        return false;
    // Packed formats lose nothing on the way and must match exactly; the YUV ones get a margin of
    // 3 a channel, so 252 passes for white and 251 does not.
    if (format == AV_PIX_FMT_BGRA || format == AV_PIX_FMT_RGB24)
        return pixel == (PackedPixel(x, y) | 0xFF000000u);
    const uint32_t expected = x % 2 ? 0x000000u : 0xFFFFFFu;
    for (int32_t shift : {0, 8, 16}) {
        const int32_t got = int32_t(pixel >> shift & 0xFF), want = int32_t(expected >> shift & 0xFF);
        if (got - want > 3 || want - got > 3)
            return false;
    }
    return true;
}

TEST(MovieFrameConverterTest, EveryWidthAndOddHeightFillsItsPixelsAndNothingPastThem)
{
    const struct {
        AVPixelFormat format;
        const char* name;
    } formats[] = {
        {AV_PIX_FMT_YUV420P, "yuv420p"},
        {AV_PIX_FMT_YUVA420P, "yuva420p"},
        {AV_PIX_FMT_BGRA, "bgra"},
        {AV_PIX_FMT_RGB24, "rgb24"},
    };
    for (const auto& f : formats) {
        MovieFrameConverter converter; // one for all sizes: the padded picture follows each
        for (int32_t height : {1, 3, 15, 17}) {
            for (int32_t width = 1; width <= 33; ++width) {
                SCOPED_TRACE(testing::Message() << f.name << " " << width << " x " << height);
                const FramePtr frame = MakeFrame(f.format, width, height);
                ASSERT_TRUE(frame);
                const size_t pixels = size_t(width) * size_t(height);
                // The guard's top byte is 0x5A, so a picture pixel left unwritten fails the opaque
                // check in Matches.
                std::vector<uint32_t> buffer(pixels + kCanaryPixels, kCanary);
                ASSERT_TRUE(converter.Convert(frame.get(), buffer.data()));
                size_t overrun = 0;
                for (size_t i = pixels; i < buffer.size(); ++i)
                    overrun += buffer[i] != kCanary;
                EXPECT_EQ(overrun, 0u) << "pixels written past the picture";
                int32_t wrong = 0;
                for (int32_t y = 0; y < height; ++y)
                    for (int32_t x = 0; x < width; ++x)
                        wrong += !Matches(f.format, buffer[size_t(y) * size_t(width) + size_t(x)], x, y);
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

TEST(MovieFrameConverterTest, AFrameWithoutPixelsOrAnUnknownFormatIsRefused)
{
    MovieFrameConverter converter;
    std::vector<uint32_t> buffer(16, kCanary);
    FramePtr empty(av_frame_alloc());
    EXPECT_FALSE(converter.Convert(empty.get(), buffer.data()));
    FramePtr unknown = MakeFrame(AV_PIX_FMT_BGRA, 2, 2);
    // The pixels stay in place and only the format is spoiled, so missing data cannot be the cause
    // of this refusal.
    unknown->format = AV_PIX_FMT_NONE;
    EXPECT_FALSE(converter.Convert(unknown.get(), buffer.data()));
    for (uint32_t pixel : buffer)
        EXPECT_EQ(pixel, kCanary);
}

} // namespace
