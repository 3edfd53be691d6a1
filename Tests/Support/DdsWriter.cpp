/*
 * Compresses ARGB pictures into DXT3 blocks and puts a DDS header in front of them. Each block
 * covers 4 x 4 pixels in 16 bytes: 8 of alpha, two 16-bit end colours and 4 of palette indices.
 * MakeDdsFile stores a single level; HalvePicture gives a caller the next smaller picture. Pixels
 * are expected row by row, width x height of them.
 */
#include "Support/DdsWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// Overwrites bytes in place, so the string must already reach at least to at + 4.
void PutWord32(std::string& out, size_t at, uint32_t value)
{
    for (int32_t i = 0; i < 4; ++i)
        out[at + size_t(i)] = char(value >> (8 * i) & 0xFFu);
}

// Keeps the top 5, 6 and 5 bits of red, green and blue and drops alpha: 0xFFFF8040 becomes 0xFC08.
uint32_t To565(uint32_t argb)
{
    return (argb >> 8 & 0xF800u) | (argb >> 5 & 0x07E0u) | (argb >> 3 & 0x001Fu);
}

// The top bits are repeated in the low ones so that the full range is reached: 31 becomes 248 + 7
// = 255, and 0 stays 0.
void From565(uint32_t c, int32_t rgb[3])
{
    const int32_t r = int32_t(c >> 11 & 31u), g = int32_t(c >> 5 & 63u), b = int32_t(c & 31u);
    rgb[0] = r << 3 | r >> 2;
    rgb[1] = g << 2 | g >> 4;
    rgb[2] = b << 3 | b >> 2;
}

// Weights red, green and blue 3:6:1. The sum is not divided by 10, as it is used for comparison
// alone; white gives 2550.
int32_t Luminance(uint32_t argb)
{
    return int32_t(argb >> 16 & 0xFFu) * 3 + int32_t(argb >> 8 & 0xFFu) * 6 + int32_t(argb & 0xFFu);
}

} // namespace

std::vector<uint8_t> EncodeDxt3Blocks(const std::vector<uint32_t>& argb, int32_t width, int32_t height)
{
    // Rounds up, so a width of 5 takes two columns of blocks.
    const int32_t columns = (width + 3) / 4, rows = (height + 3) / 4;
    std::vector<uint8_t> blocks(size_t(columns) * size_t(rows) * 16u, 0);
    for (int32_t by = 0; by < rows; ++by) {
        for (int32_t bx = 0; bx < columns; ++bx) {
            uint8_t* block = blocks.data() + (size_t(by) * size_t(columns) + size_t(bx)) * 16u;
            uint32_t pixels[16];
            for (int32_t i = 0; i < 16; ++i) {
                // Blocks that reach past the picture repeat its last column or row: at width 5,
                // the second block reads x 4 four times.
                const int32_t x = std::min(bx * 4 + i % 4, width - 1);
                const int32_t y = std::min(by * 4 + i / 4, height - 1);
                pixels[i] = argb[size_t(y) * size_t(width) + size_t(x)];
            }
            for (int32_t row = 0; row < 4; ++row) {
                uint32_t word = 0;
                for (int32_t x = 0; x < 4; ++x) {
                    const uint32_t alpha = pixels[row * 4 + x] >> 24;
                    // Scales alpha from 0..255 to 0..15 with rounding: 128 gives 136 / 17 = 8 and
                    // 255 gives 15, so the value never spills into the next pixel's four bits.
                    word |= ((alpha + 8u) / 17u) << (x * 4);
                }
                block[row * 2] = uint8_t(word);
                block[row * 2 + 1] = uint8_t(word >> 8);
            }
            // The brightest and the darkest pixel become the end colours. In a block of one colour
            // they are equal, so all four palette entries match and every index is 0.
            uint32_t brightest = pixels[0], darkest = pixels[0];
            for (const uint32_t p : pixels) {
                if (Luminance(p) > Luminance(brightest))
                    brightest = p;
                if (Luminance(p) < Luminance(darkest))
                    darkest = p;
            }
            const uint32_t c0 = To565(brightest), c1 = To565(darkest);
            int32_t palette[4][3];
            From565(c0, palette[0]);
            From565(c1, palette[1]);
            for (int32_t k = 0; k < 3; ++k) {
                // The two middle colours lie at a third and two thirds of the way: ends of 255 and
                // 0 give 170 and 85.
                palette[2][k] = (2 * palette[0][k] + palette[1][k]) / 3;
                palette[3][k] = (palette[0][k] + 2 * palette[1][k]) / 3;
            }
            uint32_t indices = 0;
            for (int32_t i = 0; i < 16; ++i) {
                const int32_t rgb[3] = {int32_t(pixels[i] >> 16 & 0xFFu), int32_t(pixels[i] >> 8 & 0xFFu),
                                        int32_t(pixels[i] & 0xFFu)};
                // The start value is above any real distance, which is at most 3 x 255 x 255 =
                // 195075, so the first entry is always accepted. On a tie the lower index stays.
                int32_t best = 0, bestDistance = 1 << 30;
                for (int32_t p = 0; p < 4; ++p) {
                    int32_t distance = 0;
                    for (int32_t k = 0; k < 3; ++k)
                        distance += (rgb[k] - palette[p][k]) * (rgb[k] - palette[p][k]);
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = p;
                    }
                }
                // Two bits per pixel, with the block's top left pixel in the lowest bits.
                indices |= uint32_t(best) << (i * 2);
            }
            block[8] = uint8_t(c0);
            block[9] = uint8_t(c0 >> 8);
            block[10] = uint8_t(c1);
            block[11] = uint8_t(c1 >> 8);
            std::memcpy(block + 12, &indices, 4);
        }
    }
    return blocks;
}

std::string MakeDdsFile(const std::vector<uint32_t>& argb, int32_t width, int32_t height)
{
    // 4 bytes of magic and 124 of description; the zero fill covers each header field not set
    // below.
    std::string out(128, '\0');
    std::memcpy(out.data(), "DDS ", 4);
    PutWord32(out, 4, 124);                 // size of the description
    PutWord32(out, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000); // caps, height, width, pixel format, linear size
    PutWord32(out, 12, uint32_t(height));
    PutWord32(out, 16, uint32_t(width));
    const std::vector<uint8_t> blocks = EncodeDxt3Blocks(argb, width, height);
    // For a compressed picture this is the byte count of all its blocks: 8 x 8 pixels make 4
    // blocks, hence 64.
    PutWord32(out, 20, uint32_t(blocks.size()));
    PutWord32(out, 76, 32);                 // size of the pixel format
    PutWord32(out, 80, 0x4);                // a four-character code
    std::memcpy(out.data() + 84, "DXT3", 4);
    PutWord32(out, 108, 0x1000);            // a texture
    out.append(reinterpret_cast<const char*>(blocks.data()), blocks.size());
    return out;
}

std::vector<uint32_t> HalvePicture(const std::vector<uint32_t>& argb, int32_t width, int32_t height)
{
    // Halves round down but not below 1: 5 becomes 2, leaving the last column out, and 1 stays 1.
    const int32_t w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t sums[4] = {};
            for (int32_t k = 0; k < 4; ++k) {
                // The clamp matters when a side is 1 pixel long: the same pixel is then taken
                // twice and the average stays right.
                const int32_t sx = std::min(x * 2 + k % 2, width - 1), sy = std::min(y * 2 + k / 2, height - 1);
                const uint32_t p = argb[size_t(sy) * size_t(width) + size_t(sx)];
                for (int32_t c = 0; c < 4; ++c)
                    sums[c] += p >> (c * 8) & 0xFFu;
            }
            uint32_t p = 0;
            for (int32_t c = 0; c < 4; ++c)
                p |= ((sums[c] + 2u) / 4u) << (c * 8);
            out[size_t(y) * size_t(w) + size_t(x)] = p;
        }
    }
    return out;
}
