// DDS files of DXT3 blocks: the first level is read (its size from the surface description after
// the magic, its blocks from offset 128); without compressed textures the blocks are decoded to
// 16-bit pixels here.
#include "Engine/Render/ImageFiles.h"
#include "Engine/Render/Texture.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"

#include <algorithm>
#include <cstring>

namespace {

// Built from single bytes, so the address needs no alignment.
uint32_t ReadWord32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct Rgb {
    uint32_t r, g, b;
};

Rgb Expand565(uint32_t c)
{
    const uint32_t r = c >> 11 & 31u, g = c >> 5 & 63u, b = c & 31u;
    // The top bits are repeated at the bottom so that the full range is reached: red 31 gives 248
    // | 7 = 255, green 63 gives 252 | 3 = 255, and 0 stays 0.
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

// Each pixel of the picture as alpha 0..15 and the colour of its block's palette; `put` takes
// (x, y, alpha nibble, colour).
template <class Put>
void DecodeBlocks(const uint8_t* blocks, int32_t width, int32_t height, Put put)
{
    // Sides are rounded up to whole blocks: a width of 5 takes 2 columns, and the breaks below
    // skip the pixels outside the picture.
    const int32_t columns = (width + 3) / 4;
    const int32_t rows = (height + 3) / 4;
    for (int32_t by = 0; by < rows; ++by) {
        for (int32_t bx = 0; bx < columns; ++bx) {
            // Blocks lie row by row, 16 bytes each: 8 bytes of alpha, two 16-bit end colours, then
            // 4 bytes of palette indices. With 2 columns, block (1, 1) starts at byte 48.
            const uint8_t* block = blocks + (size_t(by) * size_t(columns) + size_t(bx)) * 16u;
            const uint32_t c0 = uint32_t(block[8] | block[9] << 8);
            const uint32_t c1 = uint32_t(block[10] | block[11] << 8);
            const Rgb a = Expand565(c0), b = Expand565(c1);
            // The block's four colours: DXT3 always interpolates two between the ends.
            const Rgb palette[4] = {a, b, {(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3},
                                    {(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3}};
            const uint32_t indices = ReadWord32(block + 12);
            for (int32_t py = 0; py < 4; ++py) {
                const int32_t y = by * 4 + py;
                if (y >= height)
                    break;
                // Two bytes hold the alpha of one pixel row, the leftmost pixel in the lowest four
                // bits.
                const uint32_t alphaRow = uint32_t(block[py * 2] | block[py * 2 + 1] << 8);
                for (int32_t px = 0; px < 4; ++px) {
                    const int32_t x = bx * 4 + px;
                    if (x >= width)
                        break;
                    const uint32_t alpha = alphaRow >> (px * 4) & 15u;
                    // Two index bits per pixel, row after row from the lowest bit: px 2, py 1
                    // takes bits 12 and 13, as (1 * 4 + 2) * 2 = 12.
                    put(x, y, alpha, palette[indices >> ((py * 4 + px) * 2) & 3u]);
                }
            }
        }
    }
}

} // namespace

int32_t Dxt3Bytes(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // A 5 x 5 picture takes 2 x 2 blocks, 64 bytes. The product is 32-bit; CheckDdsHeader bounds
    // both sides before it calls this.
    return ((width + 3) / 4) * ((height + 3) / 4) * 16;
}

// Needs no more than the first 20 bytes, where the magic and both sides lie, so LoadDds can ask
// before it reads the blocks. `fileBytes` stays 0 unless the result is kImageLoaded.
int32_t CheckDdsHeader(const uint8_t* header, size_t length, const ImageLimits& limits, int64_t& fileBytes)
{
    fileBytes = 0;
    if (!header || length < 20 || std::memcmp(header, "DDS ", 4) != 0)
        return kImageUnusable;
    const uint32_t height = ReadWord32(header + 12);
    const uint32_t width = ReadWord32(header + 16);
    // Compared unsigned, so a side of 0x80000000 or more counts as too large instead of turning
    // negative.
    if (width > uint32_t(limits.maxWidth) || height > uint32_t(limits.maxHeight))
        return kImageTooLarge;
    if (width == 0 || height == 0)
        return kImageUnusable;
    fileBytes = int64_t(kDdsHeaderBytes) + Dxt3Bytes(int32_t(width), int32_t(height));
    return kImageLoaded;
}

// On success the caller owns `blocks`; on failure it is null and both sides are 0.
int32_t DecodeDds(const uint8_t* bytes, size_t length, const ImageLimits& limits, uint8_t*& blocks, int32_t& width,
                  int32_t& height)
{
    blocks = nullptr;
    width = height = 0;
    int64_t fileBytes = 0;
    const int32_t result = CheckDdsHeader(bytes, length, limits, fileBytes);
    if (result != kImageLoaded)
        return result;
    // The size and the sides are checked before anything is copied.
    if (int64_t(length) < fileBytes)
        return kImageUnusable;
    const int32_t count = int32_t(fileBytes) - kDdsHeaderBytes;
    blocks = static_cast<uint8_t*>(AllocateMemory(count));
    if (!blocks)
        return kImageUnusable;
    std::memcpy(blocks, bytes + kDdsHeaderBytes, size_t(count));
    width = int32_t(ReadWord32(bytes + 16));
    height = int32_t(ReadWord32(bytes + 12));
    return kImageLoaded;
}

void DecodeDxt3ToA4R4G4B4(const uint8_t* blocks, int32_t width, int32_t height, uint16_t* out)
{
    DecodeBlocks(blocks, width, height, [&](int32_t x, int32_t y, uint32_t alpha, const Rgb& c) {
        // Each colour keeps its top four bits: alpha 15 with pure red 255 gives 0xFF00.
        out[size_t(y) * size_t(width) + size_t(x)] = uint16_t(alpha << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | c.b >> 4);
    });
}

void DecodeDxt3ToArgb(const uint8_t* blocks, int32_t width, int32_t height, uint32_t* out)
{
    DecodeBlocks(blocks, width, height, [&](int32_t x, int32_t y, uint32_t alpha, const Rgb& c) {
        // Times 17 spreads the four alpha bits over eight: 15 becomes 255, 8 becomes 136.
        out[size_t(y) * size_t(width) + size_t(x)] = (alpha * 17u) << 24 | c.r << 16 | c.g << 8 | c.b;
    });
}

int32_t Texture::LoadDds(int32_t slot)
{
    int32_t unread = kImageUnusable;
    TextureImage* image = ImageToRead(slot, unread);
    if (!image)
        return unread;
    const int32_t size = gptPackSystem->GetEntrySize(image->source);
    uint8_t header[kDdsHeaderBytes] = {};
    const int32_t headerBytes = std::min(size, kDdsHeaderBytes);
    if (headerBytes < 20)
        return kImageUnusable;
    // From here on a failure sets `result` instead of returning, so that PopPosition is reached on
    // each path.
    gptPackSystem->PushPosition();
    gptPackSystem->OpenEntry(image->source, 0);
    gptPackSystem->Read(header, headerBytes);
    ImageLimits limits = LoaderLimits();
    // The sides must satisfy both the loader's limits and this texture's own largest edge.
    limits.maxWidth = std::min(limits.maxWidth, GetMaxEdge());
    limits.maxHeight = std::min(limits.maxHeight, GetMaxEdge());
    // The header decides first, so that the blocks are read only for a picture that is taken.
    int64_t fileBytes = 0;
    int32_t result = CheckDdsHeader(header, size_t(headerBytes), limits, fileBytes);
    if (result == kImageLoaded && fileBytes > size)
        result = kImageUnusable; // shorter than its first level
    uint8_t* blocks = nullptr;
    int32_t width = 0, height = 0;
    if (result == kImageLoaded) {
        auto* bytes = static_cast<uint8_t*>(AllocateMemory(int32_t(fileBytes)));
        if (bytes) {
            // The header is not read twice: its bytes go in front and the next read continues
            // behind them. It is complete here, because an entry shorter than the header was
            // already refused as shorter than its first level.
            std::memcpy(bytes, header, size_t(headerBytes));
            gptPackSystem->Read(bytes + headerBytes, int32_t(fileBytes) - headerBytes);
            result = DecodeDds(bytes, size_t(fileBytes), limits, blocks, width, height);
            ReleaseMemory(bytes);
        } else {
            result = kImageUnusable;
        }
    }
    gptPackSystem->PopPosition();
    if (result != kImageLoaded)
        return result;
    // The old pixels are freed only once the new blocks are ready; no failure above gets this far.
    image->FreePixels();
    image->width = width;
    image->height = height;
    image->kind = kImageCompressed;
    image->sourceKind = kSourceDds;
    image->bitsPerPixel = 0;
    image->format = kGfxFormatDxt3;
    image->dxt3 = blocks;
    // Points at the same memory as `dxt3`, so whoever frees the blocks must also redirect it, as
    // ConvertDxt3 does.
    image->upload = blocks;
    image->size = Dxt3Bytes(width, height);
    image->discardAfterUpload = width >= 128 || height >= 128;
    // Without a world, compressed textures count as not available and the blocks are converted.
    if (!(gptWorld && gptWorld->hasTextureCompression))
        ConvertDxt3(slot);
    return kImageLoaded;
}

void Texture::ConvertDxt3(int32_t slot)
{
    TextureImage* image = GetImage(slot) ? images[slot] : nullptr;
    // An image without blocks, or one that already has 16-bit pixels, is left alone, so a repeated
    // call does no harm.
    if (!image || !image->dxt3 || image->pixels16)
        return;
    auto* pixels = static_cast<uint16_t*>(AllocateMemory(image->width * image->height * 2));
    if (!pixels)
        return;
    DecodeDxt3ToA4R4G4B4(image->dxt3, image->width, image->height, pixels);
    // The blocks can go only after decoding; `upload` still points at them until it is set below.
    FreeAndNull(image->dxt3);
    image->pixels16 = pixels;
    image->upload = pixels;
    image->format = kGfxFormatA4R4G4B4;
    image->bitsPerPixel = 16;
    image->kind = kImageUncompressed;
    // Two bytes per pixel against one in blocks: 256 x 256 grows from 65536 to 131072 bytes.
    image->size = image->width * image->height * 2;
}
