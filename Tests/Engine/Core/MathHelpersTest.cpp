/*
 * Checks integer and float helpers for distances and powers of two, and the colour functions that
 * return packed ARGB values. Most tests walk a table of inputs with results worked out by hand.
 * Colours are taken apart with Split, so a failure names the channel that is wrong. The grid
 * distance runs with and without its lookup table, which is global state and is freed again at the
 * end.
 */
#include "Engine/Core/ColorRamps.h"
#include "Engine/Core/MathHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

TEST(MathHelpersTest, Distances)
{
    EXPECT_FLOAT_EQ(GetDistance3D(1, 2, 3, 4, 6, 15), 13.0f);
    EXPECT_FLOAT_EQ(GetDistance2D(0, 0, -3, 4), 5.0f);
    EXPECT_FLOAT_EQ(GetDistanceSquared2D(1, 1, 4, 5), 25.0f);
    EXPECT_EQ(GetDistanceSquared2DInt(-2, 3, 1, -1), 25);
}

TEST(MathHelpersTest, GridDistanceWithAndWithoutTheTable)
{
    struct Case {
        int32_t ax, ay, bx, by, distance;
    };
    // Distances are cut, not rounded: 1047 * sqrt(2) is 1480.68 and gives 1480. For the first far
    // case the sum of squares passes 2^63, beyond even an int64, and the result must stay at
    // INT32_MAX.
    const Case cases[] = {
        {0, 0, 3, 4, 5},       {0, 0, 2000, 0, 2000}, {5, 5, 5, 5, 0},
        {10, 0, 0, 10, 14},    {0, 0, 1047, 1047, 1480}, {0, 0, 1048, 1, 1048},
        {-3, -4, 0, 0, 5},
        // Cells at the ends of the int32 range (far-away points pinned there) stay in range.
        {INT32_MIN, INT32_MIN, 32, 32, INT32_MAX}, {INT32_MIN, 0, 0, 0, INT32_MAX},
        {-1000000000, 0, 1000000000, 0, 2000000000},
    };
    // The first pass must run before the table exists, so that both ways of computing meet the
    // same expectations.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            BuildGridDistanceTable();
        for (const Case& c : cases)
            EXPECT_EQ(GetGridDistance(c.ax, c.ay, c.bx, c.by), c.distance)
                << c.bx << "," << c.by << " pass " << pass;
    }
    FreeGridDistanceTable();
}

TEST(MathHelpersTest, RoundToPowerOfTwo)
{
    struct Case {
        int32_t n, up, result;
    };
    // A power of two stays as it is in both directions. Above 2^30 the result is 0 even when
    // rounding down, and 0 stays 0.
    const Case cases[] = {
        {300, 1, 512}, {300, 0, 256}, {256, 1, 256}, {256, 0, 256}, {1, 1, 1},  {3, 0, 2},
        {(1 << 30) - 1, 1, 1 << 30}, {1 << 30, 1, 1 << 30}, {(1 << 30) + 1, 1, 0}, {(1 << 30) + 1, 0, 0},
        {0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToPowerOfTwo(c.n, c.up), c.result) << c.n << " up " << c.up;
}

struct Argb {
    uint32_t a, r, g, b;
};

Argb Split(uint32_t color)
{
    return {color >> 24, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF};
}

TEST(ColorRampsTest, RedGreenRamp)
{
    struct Case {
        float v;
        Argb color;
    };
    // The ramp runs from dark red over yellow to dark green. Input below 0 is clamped, and NaN
    // gives the same colour as 0.
    const Case cases[] = {
        {0.5f, {207, 255, 255, 0}},
        {1.0f, {207, 0, 153, 0}},
        {0.0f, {207, 153, 0, 0}},
        {-3.0f, {207, 153, 0, 0}}, // clamped
        {0.7f, {207, 116, 244, 0}},
        {NAN, {207, 153, 0, 0}},
    };
    for (const Case& c : cases) {
        const Argb got = Split(GetRedGreenRampColor(c.v));
        EXPECT_EQ(got.a, c.color.a) << c.v;
        EXPECT_EQ(got.r, c.color.r) << c.v;
        EXPECT_EQ(got.g, c.color.g) << c.v;
        EXPECT_EQ(got.b, c.color.b) << c.v;
    }
}

TEST(ColorRampsTest, TrackRamp)
{
    struct Case {
        float x;
        Argb color;
    };
    // Channels are scaled by 255 and cut. At 0.3, green is 0.675 + 0.05 = 0.725, or 184.9, which
    // gives 184; blue is 0.16 + 0.05 = 0.21, or 53.6, which gives 53.
    const Case cases[] = {
        {0.5f, {207, 235, 235, 0}},   // d below 0.08: no blue
        {1.0f, {207, 0, 255, 102}},   // blue 0.4
        {0.0f, {207, 255, 51, 153}},  // h = 0.2 on green 0 and blue 0.4
        {0.3f, {207, 255, 184, 53}},  // h = 0.05 on green 0.675 and blue 0.16
    };
    for (const Case& c : cases) {
        const Argb got = Split(GetColorRamp(c.x));
        EXPECT_EQ(got.a, c.color.a) << c.x;
        EXPECT_EQ(got.r, c.color.r) << c.x;
        EXPECT_EQ(got.g, c.color.g) << c.x;
        EXPECT_EQ(got.b, c.color.b) << c.x;
    }
}

TEST(ColorRampsTest, LerpColorPerChannel)
{
    // The factor weights the first colour: 1 returns the first and 0 the second.
    EXPECT_EQ(LerpColor(0xFF000000, 0x00FF0000, 1.0f), 0xFF000000u);
    EXPECT_EQ(LerpColor(0xFF000000, 0x00FF0000, 0.0f), 0x00FF0000u);
    // Half of 0xFF is 127.5, which is cut to 0x7F.
    EXPECT_EQ(LerpColor(0xFF804020, 0x00000000, 0.5f), 0x7F402010u);
    EXPECT_EQ(LerpColor(0xFFFFFFFF, 0x00000000, 2.0f), 0xFFFFFFFFu) << "kept within 0..255";
}

} // namespace
