/*
 * Builds pixel arrays in memory, encodes them as picture files and hands the bytes to the pack
 * system, so that a test can load them by name. LevelPixels closes the circle: it locks a device
 * level and widens it back to ARGB words for comparison with the source.
 */
#include "TextureFixtures.h"

#include "Engine/Shell/World.h"

std::vector<uint32_t> Gradient(int32_t width, int32_t height)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Dividing by width - 1 lets the last column reach 255: four columns give 0, 85, 170,
            // 255. The max keeps a picture one pixel wide from dividing by zero.
            const uint32_t r = uint32_t(x * 255 / std::max(width - 1, 1));
            const uint32_t g = uint32_t(y * 255 / std::max(height - 1, 1));
            const uint32_t b = (r + g) / 2;
            const uint32_t a = 255u - (r + g) / 4;
            pixels[size_t(y) * size_t(width) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return pixels;
}

std::vector<uint32_t> Plain(int32_t width, int32_t height, uint32_t argb)
{
    return std::vector<uint32_t>(size_t(width) * size_t(height), argb);
}

std::string TgaFile(const std::vector<uint32_t>& argb, int32_t width, int32_t height, bool topDown)
{
    std::vector<uint8_t> bytes;
    EncodeTga(argb.data(), width, height, topDown, bytes);
    return std::string(bytes.begin(), bytes.end());
}

std::string JpegFile(const std::vector<uint32_t>& argb, int32_t width, int32_t height, bool alpha, int32_t quality)
{
    std::vector<uint8_t> bytes;
    EncodeJpegWithAlpha(argb.data(), width, height, quality, alpha, bytes);
    return std::string(bytes.begin(), bytes.end());
}

TextureWorld::TextureWorld(const RecordingConfig& config) : recorded(config) {}

int32_t TextureWorld::Put(const std::string& name, const std::string& bytes)
{
    // The file has to be on disk before it is registered; the id is hashed from the bare name,
    // without the folder.
    recorded.started->folder.Write("data/2D/" + name, bytes);
    gptPackSystem->RegisterNewFile(("data\\2D\\" + name).c_str());
    return PackSystem::HashName(name.c_str());
}

void TextureWorld::SetCompressed(bool on)
{
    gptWorld->hasTextureCompression = on ? 1 : 0;
}

std::vector<uint32_t> LevelPixels(GfxTexture* texture, int32_t level)
{
    std::vector<uint32_t> out;
    int32_t w = 0, h = 0;
    // An empty result stands for a null texture, an absent level or a failed lock.
    if (!texture || !texture->GetLevelSize(level, w, h))
        return out;
    GfxLockedRect locked{};
    if (texture->LockRect(level, locked, kGfxLockReadOnly) != kGfxOk || !locked.bits)
        return out;
    out.resize(size_t(w) * size_t(h));
    for (int32_t i = 0; i < w * h; ++i) {
        if (texture->GetFormat() == kGfxFormatA4R4G4B4) {
            const uint32_t p = static_cast<const uint16_t*>(locked.bits)[i];
            // Times 17 spreads four bits over the full byte: 15 becomes 255, 8 becomes 0x88.
            out[size_t(i)] = ((p >> 12) & 15u) * 17u << 24 | ((p >> 8) & 15u) * 17u << 16 |
                             ((p >> 4) & 15u) * 17u << 8 | (p & 15u) * 17u;
        } else {
            out[size_t(i)] = static_cast<const uint32_t*>(locked.bits)[i];
        }
    }
    texture->UnlockRect(level);
    return out;
}
