// Conversions of a texture's slots: 32-bit pixels to 16 bits (with the carried dither), every n-th
// pixel for a smaller image, and the height field of a picture to a bump map.
#include "Engine/Render/Texture.h"

#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"

#include <algorithm>
#include <cmath>

// The smaller of the device's limit and the size class's limit. Size class 2 allows 1024, but
// without compressed textures the result is still 256; with them, size class 1 gives 512.
int32_t Texture::GetMaxEdge() const
{
    if (detailClass == kDetailClassResident)
        return 2048;
    const int32_t limit = gptWorld && gptWorld->hasTextureCompression ? 2048 : kUncompressedSideLimit;
    const int32_t byClass = sizeClass <= 0 ? 256 : sizeClass == 1 ? 512 : 1024;
    return std::min(limit, byClass);
}

// Acts only on a device without compressed textures and when the World asks for 16 bits; otherwise
// the slot keeps its 32-bit pixels. A failed allocation also leaves the slot as it was.
void Texture::Make16Bit(int32_t slot)
{
    if (slot < 0 || slot >= kMaxImages || !images[slot])
        return;
    if (!gptWorld || gptWorld->hasTextureCompression || !gptWorld->convertTo16Bit)
        return;
    TextureImage& image = *images[slot];
    if (!image.pixels32 || image.width <= 0 || image.height <= 0)
        return;
    const int32_t count = image.width * image.height;
    if (!image.pixels16) {
        image.pixels16 = static_cast<uint16_t*>(AllocateMemory(count * 2));
        if (!image.pixels16)
            return;
    }
    const uint32_t* in = image.pixels32;
    uint16_t* out = image.pixels16;
    if (!dither) {
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t p = in[i];
            // Keeps the top four bits of each channel: 0xFF8040C0 becomes 0xF84C.
            out[i] = uint16_t((p >> 16 & 0xF000u) | (p >> 12 & 0x0F00u) | (p >> 8 & 0x00F0u) | (p >> 4 & 0x000Fu));
        }
    } else {
        // The four bits each colour channel loses are carried to the same channel of the next
        // pixel, across the ends of the rows too; alpha carries nothing.
        uint32_t carry[3] = {0, 0, 0};
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t p = in[i];
            uint32_t result = (p >> 16 & 0xF000u);
            for (int32_t channel = 0; channel < 3; ++channel) {
                const int32_t shift = 16 - channel * 8;
                // Two neighbours of 24 show the carry: the first gives 1 and carries 8, the second
                // becomes 32 and gives 2, so the pair averages the 1.5 that plain cutting would
                // lose. The limit of 255 keeps a bright channel from spilling into the next one.
                const uint32_t value = std::min<uint32_t>(255u, (p >> shift & 0xFFu) + carry[channel]);
                carry[channel] = value & 15u;
                result |= (value >> 4) << (8 - channel * 4);
            }
            out[i] = uint16_t(result);
        }
    }
    image.bitsPerPixel = 16;
    image.format = kGfxFormatA4R4G4B4;
    image.size = count * 2;
    // Set before the 32-bit pixels may be freed below, so that the upload pointer does not refer
    // to a freed buffer.
    image.upload = image.pixels16;
    if (!keep32Bit)
        FreeAndNull(image.pixels32);
}

// The steps are whole numbers, so the result can be larger than asked: 1024 pixels reduced to 300
// take every third one and become 341. Each axis has its own step, and DXT3 slots are refused
// because single pixels cannot be picked out of blocks.
bool Texture::DownsampleImage(int32_t slot, int32_t width, int32_t height)
{
    TextureImage* image = slot >= 0 && slot < kMaxImages ? images[slot] : nullptr;
    if (!image || image->kind == kImageCompressed || width <= 0 || height <= 0)
        return false;
    const int32_t stepX = image->width / width;
    const int32_t stepY = image->height / height;
    // A larger size has no step to take: refused.
    if (stepX < 1 || stepY < 1)
        return false;
    const int32_t newWidth = image->width / stepX;
    const int32_t newHeight = image->height / stepY;
    // In place: every pixel taken lies at or after the place it goes to.
    auto take = [&](auto* pixels) {
        if (!pixels)
            return;
        for (int32_t y = 0; y < newHeight; ++y) {
            for (int32_t x = 0; x < newWidth; ++x)
                pixels[y * newWidth + x] = pixels[(y * stepY) * image->width + x * stepX];
        }
    };
    take(image->pixels32);
    take(image->pixels16);
    // Changed only after both buffers are thinned, because the copy still finds its source rows by
    // the old width.
    image->width = newWidth;
    image->height = newHeight;
    // The buffer that was uploaded before stays the one to upload, and the size follows its two or
    // four bytes per pixel.
    const bool sixteen = image->upload && image->upload == image->pixels16;
    image->upload = sixteen ? static_cast<const void*>(image->pixels16) : static_cast<const void*>(image->pixels32);
    image->size = image->upload ? newWidth * newHeight * (sixteen ? 2 : 4) : 0;
    RecountSizes();
    return true;
}

// Takes the lowest byte of each pixel as a height and stores the slopes to the right and downward
// neighbours as V8U8. It needs shaders and runs once per texture; Reload clears the flag to run it
// again on freshly read pictures.
void Texture::MakeBumpMap()
{
    if (!gptWorld || !gptWorld->hasShaders || bumpMap)
        return;
    bumpMap = true;
    float scale = 1.0f;
    for (int32_t slot = 0; slot < kMaxImages; ++slot) {
        TextureImage* image = images[slot];
        if (!image || !enabled[slot] || image->kind == kImageCompressed || image->bumpConverted)
            continue;
        int32_t width = 0, height = 0;
        const uint32_t* pixels = GetPixels32(width, height, slot);
        if (!pixels || width <= 0 || height <= 0)
            continue;
        auto* bump = static_cast<uint16_t*>(AllocateMemory(width * height * 2));
        if (!bump)
            continue;
        auto heightAt = [&](int32_t x, int32_t y) { return int32_t(pixels[y * width + x] & 0xFFu); };
        // A slope steeper than a signed byte holds is held to its range.
        auto toByte = [](float v) { return uint16_t(uint8_t(int8_t(std::clamp(v, -127.0f, 127.0f)))); };
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const int32_t h = heightAt(x, y);
                // The neighbour wraps round at the edge, so the slopes also match where the
                // picture is tiled.
                const float dx = float(heightAt((x + 1) % width, y) - h);
                const float dy = float(heightAt(x, (y + 1) % height) - h);
                const float nx = 64.0f * dx;
                const float ny = 64.0f * dy;
                // The constant is 4096 squared, which keeps the root above zero on flat ground. A
                // step of 16 in x alone gives nx = 1024, a normalised 0.2425, and 61 after scaling
                // by 255 and cutting the fraction.
                const float l = 1.0f / (scale * std::sqrt(nx * nx + ny * ny + 16777216.0f));
                // The x slope goes into the high byte and the y slope into the low byte.
                bump[y * width + x] = uint16_t(toByte(nx * l * 255.0f) << 8 | toByte(ny * l * 255.0f));
            }
        }
        // `pixels` belongs to this slot, so it may be freed only now that the whole slope map has
        // been computed.
        image->FreePixels();
        image->pixels16 = bump;
        image->upload = bump;
        image->format = kGfxFormatV8U8;
        image->bitsPerPixel = 16;
        image->size = width * height * 2;
        image->bumpConverted = true;
        // Each further converted slot gets slopes about 10% flatter than the one before.
        scale *= 1.1f;
    }
    RecountSizes();
}
