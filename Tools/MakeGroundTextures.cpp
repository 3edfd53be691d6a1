// Draws the terrain's textures into the sample game folder, written with the program's own TGA
// writer, in "Data\2D\" where the pack system looks: the ground's detail texture and four tile
// textures, the water texture, the 32 ocean frames (their blue byte is the height the bump maps are
// made from), the shoreline and river textures and the 32 raindrop frames; and the terrain
// painter's palette "GroundTerrain.tga", 32 ground textures of 64 x 64 pixels, 8 to a row. In
// "Data\GrayscaleMaps\" a sample height map, "SampleHills.tga" (16-bit heights, a lake marked in
// red), and its colour image "C_SampleHills.tga", for maps made from a picture; and a grey one,
// "GreyRidges.tga" (the level × 32 is the height), without a colour image, so the map paints its
// own, and the tutorials' long valley "TutorialValley.tga" of the same kind.
//
//     make_ground_textures <game folder>

#include "Engine/Render/ImageFiles.h"
#include "Platform/Os/Os.h"
#include "Writers/SampleNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kGroundSide = 128;
constexpr int32_t kWaterSide = 64;
constexpr int32_t kHeightMapSide = 257;
constexpr int32_t kTutorialValleyWidth = 129, kTutorialValleyHeight = 449;

using Picture = std::vector<uint32_t>;

uint32_t Argb(double a, double r, double g, double b)
{
    auto byte = [](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// A ground texture: a colour broken by two octaves of tiling noise. The terrain lays its ground
// textures over the colour map twice over (and the detail layers likewise), so mid grey leaves
// the map's colour as it is: the colours given are the texture's mean, near mid grey, and the
// noise moves them by at most `contrast` either way.
Picture GroundPicture(double r, double g, double b, double contrast, uint32_t seed)
{
    Picture p(size_t(kGroundSide) * kGroundSide);
    for (int32_t y = 0; y < kGroundSide; ++y) {
        for (int32_t x = 0; x < kGroundSide; ++x) {
            const double n = 0.65 * SampleNoise(x / 16.0, y / 16.0, 8, seed) + 0.35 * SampleNoise(x / 4.0, y / 4.0, 32, seed + 1);
            const double shade = 1.0 + 2.0 * contrast * (n - 0.5);
            p[size_t(y) * kGroundSide + size_t(x)] = Argb(1.0, r * shade, g * shade, b * shade);
        }
    }
    return p;
}

// Ocean frame n of 32: two wave trains moving across the frame; blue carries the height.
Picture OceanFrame(int32_t n)
{
    Picture p(size_t(kWaterSide) * kWaterSide);
    const double phase = 2.0 * kPi * n / 32.0;
    for (int32_t y = 0; y < kWaterSide; ++y) {
        for (int32_t x = 0; x < kWaterSide; ++x) {
            const double u = 2.0 * kPi * x / kWaterSide, v = 2.0 * kPi * y / kWaterSide;
            const double h = 0.5 + 0.25 * std::sin(2 * u + v + phase) + 0.25 * std::sin(u - 3 * v - 2 * phase);
            p[size_t(y) * kWaterSide + size_t(x)] = Argb(1.0, 0.1 + 0.1 * h, 0.3 + 0.15 * h, h);
        }
    }
    return p;
}

// Foam or flow: a band whose alpha, at most `opacity`, falls off across the texture, broken by
// noise.
Picture BandPicture(uint32_t seed, double r, double g, double b, double opacity)
{
    Picture p(size_t(kWaterSide) * kWaterSide);
    for (int32_t y = 0; y < kWaterSide; ++y) {
        for (int32_t x = 0; x < kWaterSide; ++x) {
            const double across = 1.0 - double(y) / (kWaterSide - 1);
            const double n = SampleNoise(x / 8.0, y / 8.0, 8, seed);
            p[size_t(y) * kWaterSide + size_t(x)] = Argb(opacity * across * across * (0.4 + 0.6 * n), r, g, b);
        }
    }
    return p;
}

// Raindrop frame n of 32: short streaks falling a 32nd of the frame each step.
Picture RaindropFrame(int32_t n)
{
    Picture p(size_t(kWaterSide) * kWaterSide, 0x00FFFFFFu);
    for (int32_t drop = 0; drop < 24; ++drop) {
        const int32_t x = int32_t(SampleLattice(drop, 0, 7) * kWaterSide);
        const int32_t y0 = int32_t(SampleLattice(drop, 1, 7) * kWaterSide) + n * 2;
        for (int32_t k = 0; k < 6; ++k) {
            const int32_t y = (y0 + k) % kWaterSide;
            p[size_t(y) * kWaterSide + size_t(x)] = Argb(0.25 + 0.1 * k, 0.8, 0.85, 0.9);
        }
    }
    return p;
}

constexpr double kLakeX = 90.0, kLakeY = 170.0, kLakeRadius = 28.0;
constexpr double kHighestHill = 6000.0;

// Hills of 16-bit heights (green the high byte, blue the low one; red stays 0) with a lake in a
// hollow: height 0 and red 255, the mark of water.
Picture HeightMap()
{
    Picture p(size_t(kHeightMapSide) * kHeightMapSide);
    for (int32_t y = 0; y < kHeightMapSide; ++y) {
        for (int32_t x = 0; x < kHeightMapSide; ++x) {
            const double n = 0.6 * SampleNoise(x / 48.0, y / 48.0, 64, 11) + 0.4 * SampleNoise(x / 16.0, y / 16.0, 64, 12);
            const double dx = x - kLakeX, dy = y - kLakeY;
            const double d = std::sqrt(dx * dx + dy * dy);
            // The ground falls toward the shore, so the lake lies in its hollow.
            const double shore = std::clamp((d - kLakeRadius) / 30.0, 0.0, 1.0);
            const uint32_t height = uint32_t(std::clamp(n, 0.0, 1.0) * kHighestHill * shore);
            const uint32_t pixel = d < kLakeRadius ? 0xFFFF0000u : 0xFF000000u | height;
            p[size_t(y) * kHeightMapSide + size_t(x)] = pixel;
        }
    }
    return p;
}

// Grey ridges running across the map, lowest (level 0) along the first and last columns.
Picture GreyHeightMap()
{
    Picture p(size_t(kHeightMapSide) * kHeightMapSide);
    for (int32_t y = 0; y < kHeightMapSide; ++y) {
        for (int32_t x = 0; x < kHeightMapSide; ++x) {
            const double n = 0.5 * SampleNoise(x / 40.0, y / 40.0, 64, 21) + 0.5 * std::sin(x / 20.0) * std::sin(x / 20.0);
            const double edge = std::min(std::min(x, kHeightMapSide - 1 - x) / 24.0, 1.0);
            const uint32_t level = uint32_t(std::clamp(n * edge, 0.0, 1.0) * 120.0);
            p[size_t(y) * kHeightMapSide + size_t(x)] = 0xFF000000u | level << 16 | level << 8 | level;
        }
    }
    return p;
}

// The colour image of the height map: green meadows in the valleys, paler grass on the hill
// tops, mottled by broad patches, and blue water.
Picture ColorImage(const Picture& heights)
{
    Picture p(heights.size());
    for (size_t i = 0; i < heights.size(); ++i) {
        const int32_t x = int32_t(i % size_t(kHeightMapSide)), y = int32_t(i / size_t(kHeightMapSide));
        const double level = double(heights[i] & 0xFFFFu) / kHighestHill;
        const double patch = 0.92 + 0.16 * SampleNoise(x / 12.0, y / 12.0, 64, 41);
        p[i] = (heights[i] >> 16 & 0xFFu) == 255u
                   ? Argb(0.6, 0.1, 0.25, 0.55)
                   : Argb(0.6, (0.4 + 0.22 * level) * patch, (0.72 - 0.04 * level) * patch, (0.24 + 0.12 * level) * patch);
    }
    return p;
}

// The terrain painter's palette: 512 x 256 pixels, tile t at column t mod 8 and row t div 8 from
// the top, each a colour broken by noise that tiles every 64 pixels. Grasses first, then dirt and
// sand, dry and cracked ground, rock; the last tile (which paints nothing) is plain grey.
constexpr int32_t kPaletteTile = 64;
constexpr int32_t kPaletteWidth = 512;
constexpr int32_t kPaletteHeight = 256;

Picture GroundPalette()
{
    static const double kTiles[32][4] = {
        {0.36, 0.50, 0.22, 0.14}, {0.30, 0.48, 0.18, 0.12}, {0.24, 0.46, 0.14, 0.10}, {0.32, 0.54, 0.20, 0.16},
        {0.28, 0.42, 0.16, 0.12}, {0.40, 0.48, 0.24, 0.14}, {0.46, 0.44, 0.28, 0.16}, {0.44, 0.40, 0.30, 0.14},
        {0.50, 0.40, 0.26, 0.16}, {0.54, 0.44, 0.30, 0.14}, {0.48, 0.36, 0.24, 0.12}, {0.58, 0.46, 0.32, 0.18},
        {0.62, 0.56, 0.42, 0.14}, {0.52, 0.50, 0.44, 0.16}, {0.70, 0.64, 0.48, 0.10}, {0.56, 0.48, 0.34, 0.12},
        {0.60, 0.52, 0.38, 0.22}, {0.66, 0.58, 0.44, 0.22}, {0.72, 0.62, 0.46, 0.18}, {0.58, 0.50, 0.36, 0.20},
        {0.54, 0.46, 0.32, 0.20}, {0.50, 0.42, 0.30, 0.18}, {0.46, 0.46, 0.44, 0.22}, {0.50, 0.50, 0.48, 0.24},
        {0.42, 0.42, 0.42, 0.18}, {0.56, 0.54, 0.50, 0.24}, {0.48, 0.44, 0.40, 0.22}, {0.38, 0.38, 0.40, 0.20},
        {0.64, 0.60, 0.50, 0.14}, {0.30, 0.34, 0.26, 0.16}, {0.34, 0.30, 0.24, 0.16}, {0.50, 0.50, 0.50, 0.0}};
    Picture p(size_t(kPaletteWidth) * kPaletteHeight);
    for (int32_t t = 0; t < 32; ++t) {
        const int32_t left = (t % 8) * kPaletteTile, top = (t / 8) * kPaletteTile;
        for (int32_t y = 0; y < kPaletteTile; ++y)
            for (int32_t x = 0; x < kPaletteTile; ++x) {
                const double n = 0.6 * SampleNoise(x / 16.0, y / 16.0, 4, uint32_t(40 + t)) +
                                 0.4 * SampleNoise(x / 4.0, y / 4.0, 16, uint32_t(80 + t));
                const double shade = 1.0 + 2.0 * kTiles[t][3] * (n - 0.5);
                p[size_t(top + y) * kPaletteWidth + size_t(left + x)] =
                    Argb(1.0, kTiles[t][0] * shade, kTiles[t][1] * shade, kTiles[t][2] * shade);
            }
    }
    return p;
}

// The tutorials' valley, 129 x 449: low grey hills either side of a broad flat floor along the
// rows 360 to 420, where the tutorial's track runs from column 28 to column 75.
Picture TutorialValleyHeightMap()
{
    Picture p(size_t(kTutorialValleyWidth) * kTutorialValleyHeight);
    for (int32_t y = 0; y < kTutorialValleyHeight; ++y) {
        for (int32_t x = 0; x < kTutorialValleyWidth; ++x) {
            const double n = SampleNoise(x / 24.0, y / 24.0, 64, 31);
            const double floor = std::clamp(std::fabs(y - 390.0) / 40.0, 0.0, 1.0);
            const uint32_t level = uint32_t(2.0 + std::clamp(n, 0.0, 1.0) * 60.0 * floor);
            p[size_t(y) * kTutorialValleyWidth + size_t(x)] = 0xFF000000u | level << 16 | level << 8 | level;
        }
    }
    return p;
}

bool Write(const std::string& name, const Picture& p, int32_t side, int32_t height = 0)
{
    if (WriteTgaFile(name.c_str(), p.data(), side, height ? height : side))
        return true;
    std::fprintf(stderr, "make_ground_textures: cannot write %s\n", name.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ground_textures <game folder>\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (chdir(argv[1]) != 0 || !OsCreateFolders("Data\\2D") || !OsCreateFolders("Data\\GrayscaleMaps")) {
        std::fprintf(stderr, "make_ground_textures: cannot enter %s\n", argv[1]);
        return 1;
    }
    // The bed under the water, then ground types 1 to 4 (which are the detail layers too): grass,
    // the plain ground most land takes, rock and sand.
    bool ok = Write("Data\\2D\\GroundDetail_A.tga", GroundPicture(0.5, 0.5, 0.48, 0.12, 1), kGroundSide);
    const double tiles[4][4] = {
        {0.46, 0.54, 0.42, 0.18}, {0.5, 0.52, 0.47, 0.12}, {0.5, 0.49, 0.48, 0.2}, {0.56, 0.52, 0.44, 0.1}};
    for (int32_t t = 0; t < 4; ++t)
        ok = Write("Data\\2D\\GroundTile" + std::to_string(t + 1) + "_A.tga",
                   GroundPicture(tiles[t][0], tiles[t][1], tiles[t][2], tiles[t][3], uint32_t(2 + t)), kGroundSide) &&
             ok;
    ok = Write("Data\\2D\\Water_A.tga", OceanFrame(0), kWaterSide) && ok;
    char name[64];
    for (int32_t n = 0; n < 32; ++n) {
        std::snprintf(name, sizeof name, "Data\\2D\\Ocean%03d_A.tga", 101 + n);
        ok = Write(name, OceanFrame(n), kWaterSide) && ok;
        std::snprintf(name, sizeof name, "Data\\2D\\raindropLOOP%02d_A.tga", 1 + n);
        ok = Write(name, RaindropFrame(n), kWaterSide) && ok;
    }
    ok = Write("Data\\2D\\Shoreline_A.tga", BandPicture(21, 0.9, 0.93, 0.95, 0.3), kWaterSide) && ok;
    ok = Write("Data\\2D\\RiverFlow_A.tga", BandPicture(22, 0.7, 0.8, 0.95, 0.8), kWaterSide) && ok;
    const Picture heights = HeightMap();
    ok = Write("Data\\GrayscaleMaps\\SampleHills.tga", heights, kHeightMapSide) && ok;
    ok = Write("Data\\GrayscaleMaps\\C_SampleHills.tga", ColorImage(heights), kHeightMapSide) && ok;
    ok = Write("Data\\GrayscaleMaps\\GreyRidges.tga", GreyHeightMap(), kHeightMapSide) && ok;
    ok = Write("Data\\GrayscaleMaps\\TutorialValley.tga", TutorialValleyHeightMap(), kTutorialValleyWidth,
               kTutorialValleyHeight) &&
         ok;
    ok = Write("Data\\2D\\GroundTerrain.tga", GroundPalette(), kPaletteWidth, kPaletteHeight) && ok;
    return ok ? 0 : 1;
}
