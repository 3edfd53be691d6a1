#pragma once
// The byte arithmetic of the terrain painting tool on colour-map pixels (bytes in memory order
// blue, green, red, alpha: the word 0xAARRGGBB).

#include <algorithm>
#include <cstdint>

namespace paint_terrain {

constexpr uint32_t kColourBytes = 0x00FFFFFFu;
constexpr uint32_t kAlphaByte = 0xFF000000u;
constexpr uint32_t kEveryByte = 0xFFFFFFFFu;

inline uint32_t PixelChannel(uint32_t pixel, int32_t shift)
{
    return (pixel >> shift) & 0xFFu;
}

// Each byte that `mask` names := whole part of (target × w + old × (1 − w)).
inline uint32_t BlendPixel(uint32_t old, uint32_t target, float w, uint32_t mask)
{
    uint32_t out = old;
    for (int32_t shift = 0; shift < 32; shift += 8) {
        if (!((mask >> shift) & 0xFFu))
            continue;
        const float value = float(PixelChannel(target, shift)) * w + float(PixelChannel(old, shift)) * (1.0f - w);
        out = (out & ~(0xFFu << shift)) | (uint32_t(std::clamp(value, 0.0f, 255.0f)) << shift);
    }
    return out;
}

// Lightens (each colour byte up by 50 × w, at most 255) or darkens (down to 0.65 at w = 1).
inline uint32_t ShadePixel(uint32_t pixel, bool darken, float w)
{
    uint32_t out = pixel & kAlphaByte;
    for (int32_t shift = 0; shift < 24; shift += 8) {
        const float old = float(PixelChannel(pixel, shift));
        const float value = darken ? old * (0.65f + 0.35f * (1.0f - w)) : std::min(255.0f, old + 50.0f * w);
        out |= uint32_t(std::clamp(value, 0.0f, 255.0f)) << shift;
    }
    return out;
}

} // namespace paint_terrain
