// Seeds of the picture readers and the image bag reader, made with the program's TGA and JPEG
// writers, the tests' DDS and bag writers and the test font, with the damaged forms the tests use.
#include "Seeds/Seeds.h"

#include "Engine/Render/ImageFiles.h"
#include "Support/DdsWriter.h"
#include "Support/EngineContent.h"
#include "Support/ImageBagWriter.h"

#include <cstring>

namespace {

// Each pixel holds four bytes: the top one falls by 4 per column, the next rises by 8 per column,
// the third rises by 8 per row and the lowest stays 0x40. At x = 3, y = 2 that is 243, 24, 16 and
// 64, or 0xF3181040. Width and height must stay at 32 or below, because x * 8 or y * 8 would then
// reach 256 and spill into the byte above.
std::vector<uint32_t> Gradient(int32_t width, int32_t height)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels[size_t(y * width + x)] = uint32_t(255 - x * 4) << 24 | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x40u;
    return pixels;
}

std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string Tga(int32_t width, int32_t height, bool topDown)
{
    std::vector<uint8_t> bytes;
    EncodeTga(Gradient(width, height).data(), width, height, topDown, bytes);
    return Bytes(bytes);
}

std::string Jpeg(int32_t width, int32_t height, bool alpha, const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> bytes;
    EncodeJpegWithAlpha(pixels.data(), width, height, 75, alpha, bytes);
    return Bytes(bytes);
}

// Takes the string by value, so the caller's picture stays intact for the other seeds. A position
// past the end returns the bytes unchanged, which would turn a damaged seed into a copy of the
// good one.
std::string Byte(std::string bytes, size_t at, uint8_t value)
{
    if (at < bytes.size())
        bytes[at] = char(value);
    return bytes;
}

std::string Trailer(uint32_t length, uint16_t kind)
{
    const SAlphaTrailer trailer{length, kind, kAlphaTrailerMark};
    return std::string(reinterpret_cast<const char*>(&trailer), sizeof trailer);
}

} // namespace

SeedSet TgaFileSeeds()
{
    const std::string picture = Tga(16, 8, true);
    // A hand-built TGA header of 18 bytes: type 2 is uncompressed true colour, then come width 4,
    // height 2 and 24 bits per pixel. The picture therefore needs 4 * 2 * 3 = 24 bytes of pixels,
    // which are appended below.
    std::string twentyFour(18, '\0');
    twentyFour[2] = 2;
    twentyFour[12] = 4;
    twentyFour[14] = 2;
    twentyFour[16] = 24;
    twentyFour.append(24, '\x7F');
    // Byte 0 of a TGA header is the length of the identification field, so setting it to 5 must go
    // together with the five letters put between header and pixels. Byte 13 is the high byte of
    // the width: 0x40 there turns 16 into 0x4010, or 16400 pixels, with no more data behind it.
    return {
        {"top-down-32", picture},
        {"bottom-up-32", Tga(8, 16, false)},
        {"bottom-up-24", twentyFour},
        {"identification-field", Byte(picture.substr(0, 18), 0, 5) + "ABCDE" + picture.substr(18)},
        {"damaged-truncated", Truncated(picture, picture.size() - 3)},
        {"damaged-colour-map", Byte(picture, 1, 1)},
        {"damaged-run-length", Byte(picture, 2, 10)},
        {"damaged-depth-16", Byte(picture, 16, 16)},
        {"damaged-wide", Byte(picture, 13, 0x40)},
    };
}

SeedSet JpegFileSeeds()
{
    std::vector<uint32_t> noise = Gradient(16, 16);
    uint32_t state = 7;
    // Only the top byte, the alpha, is replaced. Pseudo-random values repeat too little to pack
    // well, unlike the smooth gradient. The fixed starting state gives the same bytes on each run,
    // which the --check comparison in main depends on.
    for (uint32_t& pixel : noise) {
        state = state * 1664525u + 1013904223u;
        pixel = (pixel & 0x00FFFFFFu) | (state >> 24) << 24;
    }
    const std::string packed = Jpeg(16, 16, true, Gradient(16, 16));
    const std::string plain = Jpeg(16, 16, false, Gradient(16, 16));
    // The first trailer claims nine bytes more than the whole picture in front of it. The second
    // states its 20 bytes correctly, but a 16 by 16 alpha plane needs 256. The damaged stream gets
    // FF D9, the JPEG end-of-image marker, at offset 40.
    return {
        {"alpha-packed", packed},
        {"alpha-raw", Jpeg(16, 16, true, noise)},
        {"no-alpha", plain},
        {"damaged-trailer-too-long", plain + Trailer(uint32_t(plain.size()) + 9u, kAlphaRaw)},
        {"damaged-raw-plane-short", plain + std::string(20, '\x10') + Trailer(20, kAlphaRaw)},
        {"damaged-packed-block", plain + std::string(24, '\x01') + Trailer(24, kAlphaPacked)},
        {"damaged-stream", Byte(Byte(packed, 40, 0xFF), 41, 0xD9)},
        {"damaged-truncated", Truncated(packed, packed.size() / 2)},
    };
}

SeedSet DdsFileSeeds()
{
    const std::string blocks = MakeDdsFile(Gradient(16, 16), 16, 16);
    std::string wide = blocks;
    // The width is stored low byte first from offset 16. The low byte 0x10 stays, so the value
    // becomes 0x0810.
    wide[17] = 0x08; // 2064 pixels wide
    // DXT3 stores blocks of 4 by 4 pixels, so the 6 by 3 picture covers its blocks only partly.
    // The cut at 60 bytes falls inside the 128 bytes of magic and header.
    return {
        {"dxt3-16", blocks},
        {"dxt3-6-by-3", MakeDdsFile(Gradient(6, 3), 6, 3)},
        {"damaged-magic", Byte(blocks, 0, 'X')},
        {"damaged-truncated", Truncated(blocks, blocks.size() - 5)},
        {"damaged-header-only", Truncated(blocks, 60)},
        {"damaged-wide", wide},
    };
}

SeedSet ImageBagFileSeeds()
{
    ImageBagText cursor;
    cursor.textureName = "Cursor";
    cursor.textureWidth = 128;
    cursor.textureHeight = 64;
    cursor.FrameWithReference(0, 0, 32, 32, 2, 3).FrameWithReference(32, 0, 32, 32, 40, 16);
    ImageBagText forms;
    forms.textureName = "Forms";
    forms.Line("Image 10 0 5 9").Line("ImageWHForceScale 0 0 8 8 2 2").Line("HorizontalScaleModifier 2");
    forms.Line("ImageScaled 0 0 31 31").Line("ImageWHScaled 4 4 100 100").Line("MaxPercentOfInterfaceVRAM 0.5");
    forms.Line("Unknown 1 2 3");
    // Among the bad numbers, 1e999 is too large even for a double, while 1e40 fits a double but
    // not a float.
    return {
        {"font", TestFontBagText()},
        {"cursor", cursor.Text()},
        {"forms", forms.Text()},
        {"damaged-numbers", "TGAWidth -5\nTGAHeight 1e999\nHorizontalScaleModifier 0\nImageWH nan 1e40 x -1e40\n"},
        {"damaged-no-size", "ImageWH 1 2 3 4\nImage 4 3 2 1\n"},
    };
}
