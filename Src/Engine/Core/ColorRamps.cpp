/*
 * Turns a value from 0 to 1 into an ARGB colour on one of two ramps, and blends two colours
 * channel by channel. Each ramp evaluates a single piecewise linear curve at both x and 1 − x to
 * get red and green, then scales and packs the fractions.
 */
#include "Engine/Core/ColorRamps.h"

#include <cmath>

namespace {

constexpr uint32_t kRampAlpha = 0xCF;

float Clamp01(float v)
{
    return v >= 0 ? (v > 1 ? 1 : v) : 0; // no number counts as 0
}

uint32_t Channel(float v)
{
    return uint32_t(int32_t(Clamp01(v) * 255.0f));
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

float RedGreen(float t)
{
    // Rises from 0.6 to 1 at 0.333, holds until 0.5, then falls to 0 at 0.867.
    if (t < 0.333f)
        return 0.6f + t * 3.003003003003003f * 0.4f;
    if (t < 0.5f)
        return 1.0f;
    if (t < 0.867f)
        return 1.0f - (t - 0.5f) * 2.7247956403269757f;
    return 0.0f;
}

float TrackRamp(float t)
{
    // The pieces meet at 0.5, 0.85 and 1.
    if (t < 0.2f)
        return 2.5f * t;
    if (t < 0.4f)
        return 0.5f + (t - 0.2f) * 5.0f * 0.35f;
    if (t < 0.6f)
        return 0.85f + (t - 0.4f) * 5.0f * 0.15f;
    return 1.0f;
}

} // namespace

uint32_t LerpColor(uint32_t a, uint32_t b, float f)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = float((a >> shift) & 0xFF);
        const float cb = float((b >> shift) & 0xFF);
        float c = std::trunc(f * ca + (1.0f - f) * cb);
        // The test is false for NaN too, which must not reach the integer conversion.
        c = c >= 0 ? (c > 255 ? 255 : c) : 0;
        result |= uint32_t(c) << shift;
    }
    return result;
}

uint32_t GetRedGreenRampColor(float v)
{
    v = Clamp01(v);
    return Argb(kRampAlpha, Channel(RedGreen(v)), Channel(RedGreen(1.0f - v)), 0);
}

uint32_t GetColorRamp(float x)
{
    x = Clamp01(x);
    const float d = std::fabs(x - 0.5f);
    float blue = 0.0f;
    if (d >= 0.38f)
        blue = 0.4f;
    else if (d >= 0.08f)
        blue = (d - 0.08f) * 1.3333333532015483f;
    const float red = TrackRamp(1.0f - x);
    float green = TrackRamp(x);
    if (x < 0.4f) {
        // A lift fading from 0.2 at x = 0 to nothing at 0.4; at x = 0 blue becomes 0.4 + 0.2 =
        // 0.6.
        const float h = (1.0f - 2.5f * x) * 0.2f;
        green = green + h > 1.0f ? 1.0f : green + h;
        blue = blue + h > 1.0f ? 1.0f : blue + h;
    }
    return Argb(kRampAlpha, Channel(red), Channel(green), Channel(blue));
}
