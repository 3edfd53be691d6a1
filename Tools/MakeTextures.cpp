// Draws the textures the renderer looks up by name into the sample game folder, written with the
// program's own TGA writer: "Data\2D\TextureForTests_A.tga", the picture the device's stage
// validation and the fill-rate test bind, and "Data\2D\TextureForTestsWhite_A.tga", plain opaque
// white, which untextured 2D drawing binds where a stage must sample a texture. Beside them the
// pictures of the image bags in Content/Data/2D that have no generator of their own: the bags a
// game session takes (four frames of 32 pixels each), the setup screen's seat marks and check boxes,
// the map editor's buttons and two interface pictures, a TGA panel and a JPEG emblem whose alpha plane rides in the
// program's alpha trailer. And the named textures of the
// 3D scene: the cut-earth walls, the territory marker, the track, the lens flare's atlas of 4 x 2
// cells, the lightning bolt, and the soft spots of particles, lights and cloud glow. And the icons
// of the message list (an eye, a note, a computer, a smiley and 41 portraits) and of the map
// overview's route view.
//
//     make_textures <game folder>

#include "Engine/Render/ImageFiles.h"
#include "Platform/Os/Os.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kTestSize = 64;
constexpr int32_t kWhiteSize = 16;

// A checkerboard of eight-pixel squares in two greys, with a red and a green quarter marking the
// orientation (red at the top left, green at the bottom right).
std::vector<uint32_t> TestPicture()
{
    std::vector<uint32_t> pixels(size_t(kTestSize * kTestSize));
    for (int32_t y = 0; y < kTestSize; ++y) {
        for (int32_t x = 0; x < kTestSize; ++x) {
            uint32_t colour = ((x / 8 + y / 8) & 1) ? 0xFFC0C0C0u : 0xFF404040u;
            if (x < 8 && y < 8)
                colour = 0xFFFF0000u;
            else if (x >= kTestSize - 8 && y >= kTestSize - 8)
                colour = 0xFF00FF00u;
            pixels[size_t(y * kTestSize + x)] = colour;
        }
    }
    return pixels;
}

bool WriteTga(const char* name, const std::vector<uint32_t>& argb, int32_t width, int32_t height)
{
    return WriteTgaFile(name, argb.data(), width, height);
}

bool WriteJpegWithAlpha(const char* name, const std::vector<uint32_t>& argb, int32_t width, int32_t height)
{
    std::vector<uint8_t> bytes;
    return EncodeJpegWithAlpha(argb.data(), width, height, 90, true, bytes) &&
           OsWriteFileWhole(name, bytes.data(), int64_t(bytes.size()));
}

// Four 32-pixel frames in a row: rounded squares in four shades of the colour.
// The 36 company logos, 6 x 6 frames of 32 x 32: a shield in its own colour (the hues around the
// wheel, three shades) with a bar in a second colour, each logo told apart by its colour pair.
std::vector<uint32_t> CompanyLogos()
{
    constexpr int32_t kSide = 192, kFrame = 32;
    std::vector<uint32_t> pixels(size_t(kSide * kSide), 0);
    const auto hue = [](float h, float value) {
        const float r = std::clamp(std::fabs(h * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
        const float g = std::clamp(2.0f - std::fabs(h * 6.0f - 2.0f), 0.0f, 1.0f);
        const float b = std::clamp(2.0f - std::fabs(h * 6.0f - 4.0f), 0.0f, 1.0f);
        return 0xFF000000u | uint32_t(r * value * 255.0f) << 16 | uint32_t(g * value * 255.0f) << 8 |
               uint32_t(b * value * 255.0f);
    };
    for (int32_t logo = 0; logo < 36; ++logo) {
        const uint32_t body = hue(float(logo % 12) / 12.0f, 1.0f - 0.25f * float(logo / 12));
        const uint32_t bar = hue(float((logo * 5 + 6) % 12) / 12.0f, 0.9f);
        const int32_t left = (logo % 6) * kFrame, top = (logo / 6) * kFrame;
        for (int32_t y = 2; y < kFrame - 2; ++y)
            for (int32_t x = 3; x < kFrame - 3; ++x) {
                // A shield: straight above, narrowing to a point below.
                const float half = y < 18 ? 13.0f : 13.0f * float(kFrame - 2 - y) / 12.0f;
                if (std::fabs(float(x) - 15.5f) > half)
                    continue;
                const bool onBar = y >= 11 && y < 16;
                const bool rim = std::fabs(float(x) - 15.5f) > half - 1.5f || y < 4;
                pixels[size_t((top + y) * kSide + left + x)] = rim ? 0xFF202020u : onBar ? bar : body;
            }
    }
    return pixels;
}

std::vector<uint32_t> FourFrames(uint32_t rgb)
{
    constexpr int32_t kWidth = 128, kHeight = 32;
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight), 0);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const int32_t frame = x / 32, fx = x % 32;
            const float dx = float(fx) - 15.5f, dy = float(y) - 15.5f;
            if (dx * dx + dy * dy > 15.0f * 15.0f)
                continue;
            const uint32_t shade = uint32_t(255 - frame * 40);
            const uint32_t r = (rgb >> 16 & 0xFFu) * shade / 255u, g = (rgb >> 8 & 0xFFu) * shade / 255u,
                           b = (rgb & 0xFFu) * shade / 255u;
            pixels[size_t(y * kWidth + x)] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return pixels;
}

// A panel: a dark translucent field in a light opaque border of four pixels.
std::vector<uint32_t> PanelPicture()
{
    constexpr int32_t kWidth = 128, kHeight = 64;
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight));
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool border = x < 4 || y < 4 || x >= kWidth - 4 || y >= kHeight - 4;
            pixels[size_t(y * kWidth + x)] = border ? 0xFFD8C8A0u : 0xF0203048u;
        }
    }
    return pixels;
}

// The setup screen's buttons: an up face over a down face, each 256 x 32 with a bevelled rim (the
// down face darker, its light and shade swapped).
// The message dialog's pieces: a dark panel with a light edge down both sides.
std::vector<uint32_t> DialogPicture()
{
    constexpr int32_t kWidth = 1024, kHeight = 128;
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight), 0xF0203848u);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x : {0, 1, 525, 526})
            pixels[size_t(y * kWidth + x)] = 0xFF90A8C0u;
    }
    return pixels;
}

// The map editor's buttons, 256 x 64 pixels: an up and a down face (slate blue, and amber while
// latched) in five sizes, each with a two-pixel rim, as "EditorTools.imb" cuts them: 40 x 30 at
// (0, 0) and (40, 0), 64 x 20 at (80, 0) and (144, 0), 32 x 20 at (0, 32) and (32, 32), 16 x 14 at
// (64, 32) and (80, 32), 80 x 20 at (96, 32) and (176, 32).
std::vector<uint32_t> EditorToolsPicture()
{
    constexpr int32_t kWidth = 256, kHeight = 64;
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight), 0);
    const struct {
        int32_t x, y, width, height;
    } faces[] = {{0, 0, 40, 30}, {80, 0, 64, 20}, {0, 32, 32, 20}, {64, 32, 16, 14}, {96, 32, 80, 20}};
    for (const auto& face : faces) {
        for (int32_t down = 0; down < 2; ++down) {
            const int32_t left = face.x + down * face.width;
            for (int32_t y = 0; y < face.height; ++y) {
                for (int32_t x = 0; x < face.width; ++x) {
                    const bool rim = x < 2 || y < 2 || x >= face.width - 2 || y >= face.height - 2;
                    const uint32_t fill = down ? 0xF0A07828u : 0xE0304A66u;
                    const uint32_t edge = down ? 0xFFFFD890u : 0xFF9AB4D0u;
                    pixels[size_t((face.y + y) * kWidth + left + x)] = rim ? edge : fill;
                }
            }
        }
    }
    return pixels;
}

uint32_t Argb(float a, float r, float g, float b);

// The lists' vertical scroll bar, 128 x 32 pixels, as "Setup_Vert_Scrollbar.imb" cuts it: an up
// and a down arrow, each up and pressed (16 x 16 at x 0, 16, 32, 48), the thumb (12 x 24 at x 64),
// the short and long tracks (16 x 32 at x 80 and 112) and a second thumb (x 96).
std::vector<uint32_t> ListScrollBarPicture()
{
    constexpr int32_t kWidth = 128, kHeight = 32;
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight), 0);
    const auto fill = [&](int32_t left, int32_t width, int32_t height, uint32_t inside, uint32_t rim) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                pixels[size_t(y * kWidth + left + x)] = edge ? rim : inside;
            }
    };
    for (int32_t n = 0; n < 4; ++n) {
        const bool pressed = n % 2 == 1, up = n < 2;
        fill(n * 16, 16, 16, pressed ? 0xF0A07828u : 0xE0304A66u, 0xFF9AB4D0u);
        for (int32_t row = 0; row < 6; ++row) {
            const int32_t y = up ? 5 + row : 10 - row;
            for (int32_t x = 7 - row; x <= 8 + row; ++x)
                pixels[size_t(y * kWidth + n * 16 + x)] = 0xFFE8F0F8u;
        }
    }
    fill(64, 12, 24, 0xFFD8C890u, 0xFFFFF0C0u);
    fill(96, 12, 24, 0xFFD8C890u, 0xFFFFF0C0u);
    fill(80, 16, 32, 0xA0182838u, 0xFF506880u);
    fill(112, 16, 32, 0xA0182838u, 0xFF506880u);
    return pixels;
}

// The editor detail window's slider pieces, 256 x 64 pixels, as "EditorDetailListbox.imb" cuts
// them (frames 20 to 25): a left and a right arrow, each up and pressed (20 x 26 at x 0, 20, 40,
// 60), the thumb (14 x 26 at x 80) and the track (173 x 26 at (0, 32)).
std::vector<uint32_t> EditorDetailListboxPicture()
{
    constexpr int32_t kWidth = 256, kHeight = 64;
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight), 0);
    const auto fill = [&](int32_t left, int32_t top, int32_t width, int32_t height, uint32_t inside, uint32_t rim) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                pixels[size_t((top + y) * kWidth + left + x)] = edge ? rim : inside;
            }
    };
    for (int32_t n = 0; n < 4; ++n) {
        const bool pressed = n % 2 == 1;
        fill(n * 20, 0, 20, 26, pressed ? 0xF0A07828u : 0xE0304A66u, 0xFF9AB4D0u);
        // The arrow: a triangle pointing left (n 0, 1) or right (n 2, 3).
        for (int32_t y = 7; y < 19; ++y) {
            const int32_t reach = 6 - std::abs(y - 13);
            for (int32_t x = 0; x <= reach; ++x) {
                const int32_t column = n < 2 ? 7 + 6 - x : 7 + x;
                pixels[size_t(y * kWidth + n * 20 + column)] = 0xFFE8F0F8u;
            }
        }
    }
    fill(80, 0, 14, 26, 0xFFD8C890u, 0xFFFFF0C0u);
    fill(0, 32, 173, 26, 0xA0182838u, 0xFF506880u);
    for (int32_t x = 4; x < 169; ++x)
        pixels[size_t(45 * kWidth + x)] = 0xFF7090B0u;
    return pixels;
}

// The computer opponents' portraits, 512 x 512 pixels: 41 faces of 64 x 80 in rows of eight, each
// a head and shoulders in its own colours (portrait 0, the empty opponent, a grey outline).
std::vector<uint32_t> PortraitsPicture()
{
    constexpr int32_t kWidth = 512, kCellWidth = 64, kCellHeight = 80, kCount = 41;
    std::vector<uint32_t> pixels(size_t(kWidth * kWidth), 0);
    for (int32_t n = 0; n < kCount; ++n) {
        const int32_t left = n % 8 * kCellWidth, top = n / 8 * kCellHeight;
        const float hue = float(n) * 0.6180339f;
        const float r = 0.5f + 0.4f * std::sin(hue * 6.283f), g = 0.5f + 0.4f * std::sin(hue * 6.283f + 2.1f),
                    b = 0.5f + 0.4f * std::sin(hue * 6.283f + 4.2f);
        for (int32_t y = 0; y < kCellHeight; ++y)
            for (int32_t x = 0; x < kCellWidth; ++x) {
                const float u = (float(x) - 32.0f) / 32.0f, v = float(y) / float(kCellHeight);
                const float head = u * u / 0.16f + (v - 0.35f) * (v - 0.35f) / 0.045f;
                const float body = u * u / 0.7f + (v - 1.05f) * (v - 1.05f) / 0.16f;
                uint32_t colour = n == 0 ? 0xFF404040u : Argb(1.0f, 0.16f, 0.2f, 0.26f);
                if (head < 1.0f)
                    colour = n == 0 ? 0xFF707070u : Argb(1.0f, 0.95f, 0.8f, 0.65f);
                else if (body < 1.0f)
                    colour = n == 0 ? 0xFF606060u : Argb(1.0f, r, g, b);
                pixels[size_t((top + y) * kWidth + left + x)] = colour;
            }
    }
    return pixels;
}

// The setup screen's marks, 64 x 16 pixels in cells of 16: a computer player's seat (a blue-grey
// disc), a human player's seat (a gold disc), and an unticked and a ticked box.
std::vector<uint32_t> SetupMarksPicture()
{
    constexpr int32_t kWidth = 64, kCell = 16;
    std::vector<uint32_t> pixels(size_t(kWidth * kCell), 0);
    for (int32_t y = 0; y < kCell; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const int32_t cell = x / kCell, cx = x % kCell;
            const float dx = float(cx) - 7.5f, dy = float(y) - 7.5f;
            uint32_t colour = 0;
            if (cell < 2) {
                if (dx * dx + dy * dy <= 6.0f * 6.0f)
                    colour = cell == 0 ? 0xFF7088A0u : 0xFFE0B040u;
            } else if (cx >= 2 && cx < 14 && y >= 2 && y < 14) {
                const bool edge = cx < 4 || cx >= 12 || y < 4 || y >= 12;
                const bool tick = cell == 3 && !edge && (cx == y || cx == y + 1);
                colour = edge ? 0xFFB0C8E0u : tick ? 0xFFFFFFFFu : 0xFF203850u;
            }
            pixels[size_t(y * kWidth + x)] = colour;
        }
    }
    return pixels;
}

std::vector<uint32_t> ButtonPicture()
{
    constexpr int32_t kWidth = 256, kFace = 32;
    std::vector<uint32_t> pixels(size_t(kWidth * kFace * 2));
    for (int32_t face = 0; face < 2; ++face) {
        for (int32_t y = 0; y < kFace; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const bool light = y < 3 || x < 3;
                const bool shade = y >= kFace - 3 || x >= kWidth - 3;
                uint32_t colour = face == 0 ? 0xFF385878u : 0xFF203850u;
                if (light || shade)
                    colour = (light != (face == 1)) ? 0xFFB0C8E0u : 0xFF101820u;
                pixels[size_t((face * kFace + y) * kWidth + x)] = colour;
            }
        }
    }
    return pixels;
}

// An emblem: a red disc with a soft edge on a transparent ground, a white bar across it.
std::vector<uint32_t> EmblemPicture()
{
    constexpr int32_t kSize = 64;
    std::vector<uint32_t> pixels(size_t(kSize * kSize));
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float alpha = r < 26.0f ? 1.0f : r > 30.0f ? 0.0f : (30.0f - r) / 4.0f;
            const uint32_t colour = (y >= 28 && y < 36) ? 0xFFFFFFu : 0xC02020u;
            pixels[size_t(y * kSize + x)] = uint32_t(alpha * 255.0f + 0.5f) << 24 | colour;
        }
    }
    return pixels;
}

// The named textures of the 3D scene: a picture of `size` pixels from a function of the pixel's
// place (0..1 on both axes) giving ARGB.
template <class Shade>
std::vector<uint32_t> Picture(int32_t width, int32_t height, Shade shade)
{
    std::vector<uint32_t> pixels(size_t(width * height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels[size_t(y * width + x)] = shade((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height));
    return pixels;
}

uint32_t Argb(float a, float r, float g, float b)
{
    auto byte = [](float v) { return uint32_t(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f + 0.5f); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// A soft round spot of the colour, opaque in the middle and clear at the edge.
uint32_t Spot(float u, float v, float r, float g, float b)
{
    const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2.0f;
    return Argb(1.0f - d, r, g, b);
}

bool WriteSceneTextures()
{
    const auto earth = Picture(64, 64, [](float u, float v) {
        const float stripe = 0.08f * std::sin(v * 40.0f + std::sin(u * 12.0f) * 2.0f);
        return Argb(1.0f, 0.45f - 0.2f * v + stripe, 0.32f - 0.15f * v + stripe, 0.2f - 0.1f * v);
    });
    const auto marker = Picture(32, 32, [](float u, float) {
        return Argb(u < 0.5f ? 1.0f : 0.0f, 1.0f, 1.0f, 1.0f);
    });
    const auto track = Picture(64, 64, [](float u, float v) {
        const bool rail = std::fabs(u - 0.3f) < 0.03f || std::fabs(u - 0.7f) < 0.03f;
        const bool sleeper = std::fmod(v * 8.0f, 1.0f) < 0.35f && u > 0.15f && u < 0.85f;
        return rail ? Argb(1.0f, 0.75f, 0.75f, 0.78f) : sleeper ? Argb(1.0f, 0.4f, 0.28f, 0.18f) : Argb(1.0f, 0.5f, 0.48f, 0.45f);
    });
    const auto flare = Picture(128, 64, [](float u, float v) {
        const float cu = std::fmod(u * 4.0f, 1.0f), cv = std::fmod(v * 2.0f, 1.0f);
        const float d = std::sqrt((cu - 0.5f) * (cu - 0.5f) + (cv - 0.5f) * (cv - 0.5f)) * 2.0f;
        const float ring = (u < 0.25f || v >= 0.5f) ? 1.0f - d : std::fmax(0.0f, 1.0f - std::fabs(d - 0.7f) * 6.0f);
        return Argb(ring, 1.0f, 1.0f, 1.0f);
    });
    const auto lightning = Picture(32, 128, [](float u, float v) {
        const float centre = 0.5f + 0.25f * std::sin(v * 17.0f) * std::cos(v * 5.0f);
        return Argb(1.0f - std::fabs(u - centre) * 12.0f, 0.9f, 0.92f, 1.0f);
    });
    return WriteTga("Data\\2D\\CutEarth_A.tga", earth, 64, 64) && WriteTga("Data\\2D\\TerritoryMarker_A.tga", marker, 32, 32) &&
           WriteTga("Data\\2D\\TrackTexture_A.tga", track, 64, 64) && WriteTga("Data\\2D\\LensFlare_A.tga", flare, 128, 64) &&
           WriteTga("Data\\2D\\Lightning_A.tga", lightning, 32, 128) &&
           WriteTga("Data\\2D\\ParticlesTexture_A.tga", Picture(32, 32, [](float u, float v) { return Spot(u, v, 1, 1, 1); }), 32, 32) &&
           WriteTga("Data\\2D\\LightsTexture_A.tga", Picture(32, 32, [](float u, float v) { return Spot(u, v, 1, 0.9f, 0.6f); }), 32, 32) &&
           WriteTga("Data\\2D\\CloudGlow_A.tga", Picture(32, 32, [](float u, float v) { return Spot(u, v, 1, 1, 1); }), 32, 32);
}


// The icons of the message list and of the map overview's route view.
// A cell of an atlas: the picture `shade` gives per cell number and place in the cell (0..1).
template <class Shade>
std::vector<uint32_t> Atlas(int32_t side, int32_t cell, Shade shade)
{
    std::vector<uint32_t> pixels(size_t(side * side), 0);
    const int32_t columns = side / cell;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            pixels[size_t(y * side + x)] = shade((y / cell) * columns + x / cell, (float(x % cell) + 0.5f) / float(cell),
                                                 (float(y % cell) + 0.5f) / float(cell));
    return pixels;
}

float Ring(float u, float v)
{
    return std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2.0f;
}

// An eye: a white almond with a blue iris and a black pupil.
uint32_t EyeIcon(float u, float v)
{
    const float du = (u - 0.5f) / 0.45f, dv = (v - 0.5f) / 0.25f;
    if (du * du + dv * dv > 1.0f)
        return 0;
    const float d = Ring(u, v);
    return d < 0.14f ? Argb(1, 0, 0, 0) : d < 0.34f ? Argb(1, 0.2f, 0.45f, 0.9f) : Argb(1, 0.95f, 0.95f, 0.95f);
}

// A yellow note: a head and a stem with a flag.
uint32_t NoteIcon(float u, float v)
{
    const float du = (u - 0.38f) / 0.2f, dv = (v - 0.75f) / 0.14f;
    const bool head = du * du + dv * dv <= 1.0f;
    const bool stem = u >= 0.52f && u <= 0.6f && v >= 0.15f && v <= 0.75f;
    const bool flag = v >= 0.15f && v <= 0.3f && u >= 0.56f && u <= 0.82f - (v - 0.15f);
    return head || stem || flag ? Argb(1, 1, 0.9f, 0.2f) : 0;
}

// A screen in a grey case on a foot.
uint32_t ComputerIcon(float u, float v)
{
    if (u >= 0.12f && u <= 0.88f && v >= 0.12f && v <= 0.68f)
        return u >= 0.2f && u <= 0.8f && v >= 0.2f && v <= 0.6f ? Argb(1, 0.25f, 0.6f, 0.95f) : Argb(1, 0.7f, 0.7f, 0.72f);
    if ((u >= 0.42f && u <= 0.58f && v > 0.68f && v <= 0.8f) || (u >= 0.28f && u <= 0.72f && v > 0.8f && v <= 0.88f))
        return Argb(1, 0.6f, 0.6f, 0.62f);
    return 0;
}

// A yellow face with two eyes and a smile.
uint32_t SmileyIcon(float u, float v)
{
    const float d = Ring(u, v);
    if (d > 0.9f)
        return 0;
    const bool eye = Ring((u - 0.35f) * 4.0f + 0.5f, (v - 0.38f) * 4.0f + 0.5f) < 0.3f ||
                     Ring((u - 0.65f) * 4.0f + 0.5f, (v - 0.38f) * 4.0f + 0.5f) < 0.3f;
    const bool smile = v > 0.58f && v < 0.72f && std::fabs(Ring(u, (v - 0.45f) * 1.0f + 0.5f) - 0.55f) < 0.06f;
    return eye || smile ? Argb(1, 0.1f, 0.1f, 0.1f) : Argb(1, 1, 0.85f, 0.15f);
}

// Portrait n: a face on a ground whose colour turns with n.
uint32_t PortraitIcon(int32_t n, float u, float v)
{
    const float hue = float(n) * 0.61f;
    const float r = 0.5f + 0.4f * std::sin(hue), g = 0.5f + 0.4f * std::sin(hue + 2.1f), b = 0.5f + 0.4f * std::sin(hue + 4.2f);
    const bool face = Ring(u, (v - 0.4f) * 1.2f + 0.5f) < 0.55f;
    const bool body = v > 0.72f && std::fabs(u - 0.5f) < 0.38f - (1.0f - v) * 0.4f;
    if (face)
        return Argb(1, 0.95f, 0.8f, 0.65f);
    if (body)
        return Argb(1, r * 0.5f, g * 0.5f, b * 0.5f);
    return Argb(1, r, g, b);
}

// The route view's frames: 2 the city marker, 20.. and 40.. the local and other companies'
// stations (the stop's number in white dots), 60 the hovered piece, 61.. the waypoint stops, 80..
// and 90.. the trains by heading, 150 and 152 towers and facilities (151 and 153 as stops).
uint32_t RouteIcon(int32_t n, float u, float v)
{
    const float d = Ring(u, v);
    if (n == 2)
        return std::fabs(u - 0.5f) + std::fabs(v - 0.5f) < 0.45f ? Argb(1, 1, 1, 1) : 0;
    if ((n >= 20 && n <= 28) || (n >= 40 && n <= 48)) {
        if (std::fabs(u - 0.5f) > 0.38f || std::fabs(v - 0.5f) > 0.38f)
            return 0;
        const int32_t stop = n % 20;
        const bool dot = stop > 0 && v > 0.62f && v < 0.78f && u > 0.15f && u < 0.15f + 0.09f * float(stop) &&
                         std::fmod(u - 0.15f, 0.09f) < 0.06f;
        return dot ? Argb(1, 1, 1, 1) : n < 40 ? Argb(1, 0.15f, 0.35f, 0.95f) : Argb(1, 0.9f, 0.2f, 0.15f);
    }
    if (n == 60)
        return d > 0.6f && d < 0.9f ? Argb(1, 1, 0.95f, 0.2f) : 0;
    if (n >= 61 && n <= 68)
        return std::fabs(u - 0.5f) + std::fabs(v - 0.5f) < 0.35f ? Argb(1, 1, 0.7f, 0.1f) : 0;
    if ((n >= 80 && n <= 87) || (n >= 90 && n <= 97)) {
        // An arrow pointing to the eighth of a turn of its frame.
        const float angle = float(n % 10) * 0.785398f;
        const float x = u - 0.5f, y = v - 0.5f;
        const float along = x * std::sin(angle) - y * std::cos(angle), across = x * std::cos(angle) + y * std::sin(angle);
        const bool arrow = along > -0.35f && along < 0.4f && std::fabs(across) < 0.3f * (0.4f - along) / 0.75f + 0.05f;
        return arrow ? (n < 90 ? Argb(1, 0.2f, 0.9f, 0.3f) : Argb(1, 0.9f, 0.5f, 0.2f)) : 0;
    }
    if (n >= 150 && n <= 153) {
        const bool tower = n < 152;
        const bool shape = tower ? (std::fabs(u - 0.5f) < 0.15f && v > 0.2f) || (v > 0.1f && v < 0.35f && std::fabs(u - 0.5f) < 0.3f)
                                 : std::fabs(u - 0.5f) < 0.4f && v > 0.35f && v < 0.85f;
        const bool stop = (n & 1) != 0;
        return shape ? (stop ? Argb(1, 1, 0.7f, 0.1f) : Argb(1, 0.75f, 0.75f, 0.8f)) : 0;
    }
    return d < 0.3f ? Argb(0.6f, 0.6f, 0.6f, 0.6f) : 0;
}

// The company detail panel's pieces, 32 pixels square: the repay button up (13) and down (14), the
// closed territory (25, a red bar) and the open one (26, a green tick); the other cells are plain.
uint32_t CompanyDetailIcon(int32_t n, float u, float v)
{
    const bool edge = u < 0.08f || u > 0.92f || v < 0.08f || v > 0.92f;
    switch (n) {
    case 13: return edge ? Argb(1, 0.85f, 0.85f, 0.8f) : Argb(1, 0.45f, 0.5f, 0.55f);
    case 14: return edge ? Argb(1, 0.3f, 0.3f, 0.3f) : Argb(1, 0.35f, 0.4f, 0.45f);
    case 25: return std::fabs(v - 0.5f) < 0.12f && u > 0.2f && u < 0.8f ? Argb(1, 0.9f, 0.2f, 0.15f) : 0;
    case 26: {
        const bool down = u > 0.2f && u < 0.45f && std::fabs(v - (0.45f + (u - 0.2f))) < 0.1f;
        const bool up = u >= 0.4f && u < 0.82f && std::fabs(v - (0.68f - (u - 0.4f) * 1.1f)) < 0.1f;
        return down || up ? Argb(1, 0.2f, 0.85f, 0.3f) : 0;
    }
    default: return Argb(1, 0.3f, 0.35f, 0.4f);
    }
}

// The start-company dialog's pieces, 16 pixels square: the slider's arrows (0..3) and thumb (4),
// the next-logo (10, 11) and previous-logo (12, 13) buttons, and the divider strip (14).
uint32_t StartCompanyIcon(int32_t n, float u, float v)
{
    const bool pressed = n % 2 == 1;
    const float shade = pressed ? 0.55f : 0.8f;
    auto arrow = [&](bool right) {
        const float along = right ? u : 1.0f - u;
        return std::fabs(v - 0.5f) < (0.85f - along) * 0.6f && along > 0.2f ? Argb(1, shade, shade, 0.6f)
                                                                            : Argb(1, 0.2f, 0.25f, 0.3f);
    };
    switch (n) {
    case 0:
    case 1: return arrow(false);
    case 2:
    case 3: return arrow(true);
    case 4: return Argb(1, 0.75f, 0.7f, 0.45f);
    case 10:
    case 11: return arrow(true);
    case 12:
    case 13: return arrow(false);
    case 14: return Argb(1, 0.6f, 0.6f, 0.55f);
    default: return 0;
    }
}

// The map chooser's step buttons, 16 pixels square: up (2, 3 pressed) and down (4, 5 pressed)
// arrows; the other cells are plain.
uint32_t ChooseMapIcon(int32_t n, float u, float v)
{
    const float shade = n % 2 == 1 ? 0.55f : 0.85f;
    if (n < 2 || n > 5)
        return Argb(1, 0.25f, 0.3f, 0.35f);
    const float along = n < 4 ? 1.0f - v : v;
    return std::fabs(u - 0.5f) < (0.85f - along) * 0.6f && along > 0.2f ? Argb(1, shade, shade, 0.6f)
                                                                        : Argb(1, 0.2f, 0.25f, 0.3f);
}

// A cargo icon: a crate of the colour on a clear ground, with its slats.
auto CargoIcon(float r, float g, float b)
{
    return [r, g, b](int32_t, float u, float v) -> uint32_t {
        if (std::fabs(u - 0.5f) > 0.4f || std::fabs(v - 0.5f) > 0.34f)
            return 0;
        const bool slat = std::fmod(v + 0.16f, 0.22f) < 0.04f || std::fabs(u - 0.5f) > 0.36f;
        return slat ? Argb(1, r * 0.55f, g * 0.55f, b * 0.55f) : Argb(1, r, g, b);
    };
}

// The newspaper's filler pictures, 64 x 128 each: grey engravings of lines and a framed scene.
std::vector<uint32_t> NewspaperPictures()
{
    std::vector<uint32_t> pixels(256 * 256, 0);
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x) {
            const int32_t n = (y / 128) * 4 + x / 64;
            const float u = float(x % 64) / 64.0f, v = float(y % 128) / 128.0f;
            const bool frame = u < 0.05f || u > 0.95f || v < 0.03f || v > 0.97f;
            const bool scene = v > 0.1f && v < 0.5f && std::sin((u * 3.0f + v * float(n + 2)) * 6.0f) > 0.3f;
            const bool text = v > 0.56f && std::fmod(v, 0.05f) < 0.02f && u > 0.1f && u < 0.9f - 0.05f * float(n % 3);
            const float shade = frame || scene ? 0.2f : text ? 0.45f : 0.92f;
            pixels[size_t(y * 256 + x)] = Argb(1, shade, shade, shade * 0.95f);
        }
    return pixels;
}

// The add-ons near a station by kind: a coloured block with a darker door.
uint32_t AddOnIcon(int32_t n, float u, float v)
{
    if (n >= 5 || std::fabs(u - 0.5f) > 0.38f || v < 0.25f || v > 0.85f)
        return 0;
    constexpr float kShades[5][3] = {{0.8f, 0.5f, 0.3f}, {0.4f, 0.7f, 0.4f}, {0.5f, 0.5f, 0.85f},
                                     {0.3f, 0.3f, 0.3f}, {0.6f, 0.75f, 0.9f}};
    const bool door = std::fabs(u - 0.5f) < 0.08f && v > 0.6f;
    const float k = door ? 0.4f : 1.0f;
    return Argb(1, kShades[n][0] * k, kShades[n][1] * k, kShades[n][2] * k);
}

// The station icons: six building kinds by three sizes, the larger ones wider.
uint32_t StationIcon(int32_t n, float u, float v)
{
    const int32_t size = 2 - n / 6; // frames 0..5 large, 6..11 medium, 12..17 small
    const float half = 0.2f + 0.1f * float(size);
    if (n >= 18 || std::fabs(u - 0.5f) > half || v < 0.3f || v > 0.85f)
        return 0;
    const float hue = float(n % 6) / 6.0f;
    const bool roof = v < 0.45f;
    return roof ? Argb(1, 0.55f, 0.2f, 0.15f) : Argb(1, 0.6f + 0.3f * hue, 0.6f, 0.8f - 0.3f * hue);
}

bool WriteIconTextures()
{
    auto one = [](auto shade) { return Picture(32, 32, shade); };
    return WriteTga("Data\\2D\\smalleye_A.tga", one(EyeIcon), 32, 32) && WriteTga("Data\\2D\\note_A.tga", one(NoteIcon), 32, 32) &&
           WriteTga("Data\\2D\\computer_A.tga", one(ComputerIcon), 32, 32) &&
           WriteTga("Data\\2D\\smiley_A.tga", one(SmileyIcon), 32, 32) &&
           WriteTga("Data\\2D\\Portrait_A.tga", Atlas(256, 32, PortraitIcon), 256, 256) &&
           WriteTga("Data\\2D\\TrainDetail_A.tga", Atlas(256, 16, RouteIcon), 256, 256) &&
           WriteTga("Data\\2D\\CompanyDetail_A.tga", Atlas(256, 32, CompanyDetailIcon), 256, 256) &&
           WriteTga("Data\\2D\\StartCompany_A.tga", Atlas(64, 16, StartCompanyIcon), 64, 64) &&
           WriteTga("Data\\2D\\Setup_Choose_Map_Buttons_A.tga", Atlas(64, 16, ChooseMapIcon), 64, 64) &&
           WriteTga("Data\\2D\\StationIcons_A.tga", Atlas(256, 32, StationIcon), 256, 256) &&
           WriteTga("Data\\2D\\NewspaperText_A.tga", NewspaperPictures(), 256, 256) &&
           WriteTga("Data\\2D\\StationDetail_A.tga", Atlas(128, 32, AddOnIcon), 128, 128) &&
           WriteTga("Data\\2D\\AnyCargo_A.tga", Atlas(32, 32, CargoIcon(0.8f, 0.8f, 0.8f)), 32, 32) &&
           WriteTga("Data\\2D\\Default_A.tga", Atlas(32, 32, CargoIcon(0.75f, 0.6f, 0.35f)), 32, 32) &&
           WriteTga("Data\\2D\\passengers_A.tga", Atlas(32, 32, CargoIcon(0.3f, 0.55f, 0.9f)), 32, 32) &&
           WriteTga("Data\\2D\\mail_A.tga", Atlas(32, 32, CargoIcon(0.9f, 0.85f, 0.4f)), 32, 32) &&
           WriteTga("Data\\2D\\troops_A.tga", Atlas(32, 32, CargoIcon(0.4f, 0.5f, 0.3f)), 32, 32);
}

// The stock panel's and the ledger's pictures. "GameWindow_A.tga": a blank cell and the gold ring
// behind the shown player's portrait (frame 76 of its bag). "Ledger_Extra_A.tga", 32-pixel cells:
// the four tabs up (0..3) and pressed (4..7), back, forward, up and close (8..11), the two
// ornaments (12, 13) and the previous and next arrows (14, 15); the tabs are 64 x 80 pixels. "Ledger_Front_A.tga" and
// "Ledger_Inside_A.tga": the two halves of the open book (frames 0 and 1, 197 x 357 pixels each),
// the cover with the digits 0..9 below (24 x 32 each). "default_A.tga": a plain crate for cargo
// without a picture of its own.
uint32_t LedgerExtraIcon(int32_t n, float u, float v)
{
    const float tabHues[4][3] = {{0.55f, 0.2f, 0.15f}, {0.2f, 0.4f, 0.2f}, {0.2f, 0.3f, 0.55f}, {0.55f, 0.45f, 0.15f}};
    if (n < 8) {
        const float* c = tabHues[n % 4];
        const float shade = n < 4 ? 1.0f : 0.7f;
        const bool edge = u < 0.08f || v < 0.08f || v > 0.92f;
        return edge ? Argb(1, 0.15f, 0.1f, 0.05f) : Argb(1, c[0] * shade, c[1] * shade, c[2] * shade);
    }
    const float x = u - 0.5f, y = v - 0.5f;
    const bool disc = Ring(u, v) < 0.9f;
    auto arrow = [&](float dx, float dy) {
        const float along = x * dx + y * dy, across = std::fabs(x * dy - y * dx);
        return along > -0.3f && along < 0.3f && across < (0.3f - along) * 0.8f;
    };
    bool mark = false;
    switch (n) {
    case 8:
    case 14: mark = arrow(-1, 0); break;
    case 9:
    case 15: mark = arrow(1, 0); break;
    case 10: mark = arrow(0, -1); break;
    case 11: mark = std::fabs(std::fabs(x) - std::fabs(y)) < 0.07f && std::fabs(x) < 0.28f; break;
    case 12:
    case 13: {
        const float curl = std::fabs(Ring(u, v) - 0.6f);
        return curl < 0.08f || (std::fabs(y) < 0.04f && std::fabs(x) < 0.45f) ? Argb(1, 0.35f, 0.25f, 0.1f) : 0;
    }
    default: return 0;
    }
    if (!disc)
        return 0;
    return mark ? Argb(1, 0.95f, 0.9f, 0.7f) : Argb(1, 0.4f, 0.28f, 0.15f);
}

// A seven-segment digit in a 24 x 32 cell.
bool DigitSegment(int32_t digit, float u, float v)
{
    static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const uint8_t on = kSegments[digit % 10];
    const float t = 0.12f;
    const bool left = u > 0.15f && u < 0.15f + t * 1.4f, right = u > 0.85f - t * 1.4f && u < 0.85f;
    const bool wide = u > 0.15f && u < 0.85f;
    const bool top = v > 0.08f && v < 0.08f + t, middle = std::fabs(v - 0.5f) < t * 0.5f, bottom = v > 0.92f - t && v < 0.92f;
    const bool upper = v > 0.08f && v < 0.5f, lower = v > 0.5f && v < 0.92f;
    return ((on & 0x01) && top && wide) || ((on & 0x02) && right && upper) || ((on & 0x04) && right && lower) ||
           ((on & 0x08) && bottom && wide) || ((on & 0x10) && left && lower) || ((on & 0x20) && left && upper) ||
           ((on & 0x40) && middle && wide);
}

// The tabs in 64 x 80 cells (two rows of four from the top), the 32-pixel icons 8..15 below them.
std::vector<uint32_t> LedgerExtraPicture()
{
    constexpr int32_t kSide = 256, kTabWidth = 64, kTabHeight = 80, kIconTop = 2 * kTabHeight, kIcon = 32;
    std::vector<uint32_t> pixels(size_t(kSide * kSide), 0);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            uint32_t& pixel = pixels[size_t(y * kSide + x)];
            if (y < kIconTop)
                pixel = LedgerExtraIcon((y / kTabHeight) * 4 + x / kTabWidth, (float(x % kTabWidth) + 0.5f) / kTabWidth,
                                        (float(y % kTabHeight) + 0.5f) / kTabHeight);
            else if (y < kIconTop + kIcon)
                pixel = LedgerExtraIcon(8 + x / kIcon, (float(x % kIcon) + 0.5f) / kIcon,
                                        (float(y - kIconTop) + 0.5f) / kIcon);
        }
    return pixels;
}

std::vector<uint32_t> LedgerBookPicture(bool cover)
{
    constexpr int32_t kSide = 512, kPageWidth = 197, kPageHeight = 357;
    std::vector<uint32_t> pixels(size_t(kSide * kSide), 0);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            uint32_t& pixel = pixels[size_t(y * kSide + x)];
            if (y < kPageHeight && x < 2 * kPageWidth) {
                const float u = float(x % kPageWidth) / kPageWidth, v = float(y) / kPageHeight;
                const bool rim = u < 0.03f || u > 0.97f || v < 0.015f || v > 0.985f;
                if (cover) {
                    const bool gilt = std::fabs(u - 0.08f) < 0.006f || std::fabs(u - 0.92f) < 0.006f ||
                                      std::fabs(v - 0.05f) < 0.003f || std::fabs(v - 0.95f) < 0.003f;
                    pixel = rim ? Argb(1, 0.1f, 0.08f, 0.05f) : gilt ? Argb(1, 0.85f, 0.7f, 0.3f)
                                                                    : Argb(1, 0.12f, 0.28f + 0.04f * std::sin(v * 30.0f), 0.16f);
                } else {
                    const float fold = x < kPageWidth ? 1.0f - u : u; // darker toward the spine
                    const float light = 0.93f - 0.12f * std::exp(-fold * 12.0f);
                    pixel = rim ? Argb(1, 0.3f, 0.2f, 0.1f) : Argb(1, light, light * 0.95f, light * 0.82f);
                }
            } else if (y >= 360 && y < 392 && x < 240) {
                pixel = DigitSegment(x / 24, float(x % 24) / 24.0f, float(y - 360) / 32.0f) ? Argb(1, 0.9f, 0.75f, 0.3f) : 0;
            }
        }
    return pixels;
}

bool WriteLedgerTextures()
{
    const auto ring = Picture(64, 32, [](float u, float v) {
        if (u < 0.5f)
            return 0u;
        const float d = Ring(u * 2.0f - 1.0f, v);
        return d > 0.8f && d < 0.98f ? Argb(1, 1, 0.85f, 0.25f) : 0u;
    });
    const auto crate = Picture(32, 32, [](float u, float v) {
        const bool edge = u < 0.12f || u > 0.88f || v < 0.12f || v > 0.88f || std::fabs(u - v) < 0.06f;
        return edge ? Argb(1, 0.45f, 0.3f, 0.15f) : Argb(1, 0.7f, 0.55f, 0.3f);
    });
    return WriteTga("Data\\2D\\GameWindow_A.tga", ring, 64, 32) &&
           WriteTga("Data\\2D\\Ledger_Extra_A.tga", LedgerExtraPicture(), 256, 256) &&
           WriteTga("Data\\2D\\Ledger_Front_A.tga", LedgerBookPicture(true), 512, 512) &&
           WriteTga("Data\\2D\\Ledger_Inside_A.tga", LedgerBookPicture(false), 512, 512) &&
           WriteTga("Data\\2D\\default_A.tga", crate, 32, 32);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_textures <game folder>\n");
        return 2;
    }
    // The writer takes the program's own names, relative to the game folder; the folder is written
    // in the case of the other 2D content ("Data"), where the pack system's ".\Data\2D\" looks.
    std::error_code error;
    std::filesystem::create_directories(argv[1], error); // a fresh build makes the game folder here first
    if (chdir(argv[1]) != 0 || !OsCreateFolders("Data\\2D")) {
        std::fprintf(stderr, "make_textures: cannot enter %s\n", argv[1]);
        return 1;
    }
    const std::vector<uint32_t> test = TestPicture();
    const std::vector<uint32_t> white(size_t(kWhiteSize * kWhiteSize), 0xFFFFFFFFu);
    bool written = WriteTga("Data\\2D\\TextureForTests_A.tga", test, kTestSize, kTestSize) &&
                   WriteTga("Data\\2D\\TextureForTestsWhite_A.tga", white, kWhiteSize, kWhiteSize);
    static const struct {
        const char* name;
        uint32_t rgb;
    } kSessionBags[] = {{"CargoCarOverlay", 0xE0C040}, {"CityStars", 0xFFE080}, {"TrainIcons", 0x60A0E0},
                        {"SolidColors", 0x80C080}, {"TrainBuyExtra", 0xD0D0D0}};
    for (const auto& bag : kSessionBags)
        written = written && WriteTga((std::string("Data\\2D\\") + bag.name + "_A.tga").c_str(), FourFrames(bag.rgb), 128, 32);
    written = written && WriteTga("Data\\2D\\CompanyLogo_A.tga", CompanyLogos(), 192, 192);
    written = written && WriteTga("Data\\2D\\InterfacePanel_A.tga", PanelPicture(), 128, 64) &&
              WriteJpegWithAlpha("Data\\2D\\InterfaceEmblem_A.jpg", EmblemPicture(), 64, 64) &&
              WriteTga("Data\\2D\\SetupButtons_A.tga", ButtonPicture(), 256, 64) &&
              WriteTga("Data\\2D\\Setup_New_Game_Buttons_A.tga", SetupMarksPicture(), 64, 16) &&
              WriteTga("Data\\2D\\EditorTools_A.tga", EditorToolsPicture(), 256, 64) &&
              WriteTga("Data\\2D\\EditorDetailListbox_A.tga", EditorDetailListboxPicture(), 256, 64) &&
              WriteTga("Data\\2D\\Setup_Vert_Scrollbar_A.tga", ListScrollBarPicture(), 128, 32) &&
              WriteTga("Data\\2D\\Portraits_A.tga", PortraitsPicture(), 512, 512) &&
              WriteTga("Data\\2D\\DefaultDialog_A.tga", DialogPicture(), 1024, 128) && WriteSceneTextures() &&
              WriteIconTextures() && WriteLedgerTextures();
    if (!written) {
        std::fprintf(stderr, "make_textures: cannot write the textures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
