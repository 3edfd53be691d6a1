// A new terrain from a height-map picture: its pixels give the heights (a grey level × 32, or a
// 16-bit value in green and blue), its white (or red-marked) pixels give water where the ground is
// low, and the picture "C_" + its name gives the colour map. Two optional steps reshape the
// heights: a curve that lifts or flattens the high ground and a box smoothing.
#include "Engine/Scene/Ground.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/GroundPictureLoad.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kSideStep = 64;
constexpr int32_t kLargestSide = 1025;
constexpr int32_t kSmallestSide = kSideStep + 1;
constexpr int32_t kLargestVertexCount = 769 * 769;
constexpr int32_t kSmallestReducedSide = 129;
constexpr int32_t kCappedSide = 961; // 15 × 64 + 1, the largest form within the grid's 1,024 cells
constexpr int32_t kPictureCap = 4096;
constexpr float kHighestGround = 10000.0f;

// The smallest 64k + 1 that is at least the side, within 65 .. 1,025.
int32_t MapSide(int32_t pixels)
{
    const int32_t side = (std::max(pixels, 1) - 1 + kSideStep - 1) / kSideStep * kSideStep + 1;
    return std::clamp(side, kSmallestSide, kLargestSide);
}

} // namespace

void Ground::HeightMapSize(int32_t width, int32_t height, int32_t& columns, int32_t& rows)
{
    columns = MapSide(width);
    rows = MapSide(height);
    while (int64_t(columns) * rows > kLargestVertexCount && columns > kSmallestReducedSide &&
           rows > kSmallestReducedSide) {
        columns -= kSideStep;
        rows -= kSideStep;
    }
    // A long picture keeps 1,025 on its long side, one cell more than the grid and its chunk flags
    // hold.
    if (columns > kMaxCells)
        columns = kCappedSide;
    if (rows > kMaxCells)
        rows = kCappedSide;
}

int32_t Ground::ImportHeightMap(const char* name, float scale, float exponent, int32_t radius)
{
    if (!name)
        return 0;
    // "C_" goes before the picture's own name, after any folder.
    const std::string text = name;
    const size_t folder = text.find_last_of("\\/");
    const std::string file = folder == std::string::npos ? text : text.substr(folder + 1);
    const int32_t colorImage = LoadColorMap(("C_" + file).c_str(), 1);

    Texture* picture = nullptr;
    if (gptPackSystem && gptPackSystem->HasFile(file.c_str(), 0, ".tga")) {
        GroundPictureLoad scope(kPictureCap);
        picture = gptPackSystem->GetTexture((file + ".tga").c_str(), 0, 1, kDetailClassResident);
    }
    int32_t w = 0, h = 0;
    const uint32_t* pixels = picture ? picture->GetPixels32(w, h, 0) : nullptr;
    if (!pixels || w <= 0 || h <= 0) {
        LogLine("Height map missing or unreadable:");
        LogLine(file.c_str());
        if (picture)
            gptPackSystem->ReleaseResource(picture);
        return colorImage;
    }

    int32_t c = 0, r = 0;
    HeightMapSize(w, h, c, r);
    ++giLoadProgressCounter;
    const float sx = float(w) / float(c), sy = float(h) / float(r);
    Resize(c, r);
    ++giLoadProgressCounter;
    if (!mHeights[0] || !mGroundType || !mVertexFlags || !mVertexRecords || mSizeX != c || mSizeY != r) {
        gptPackSystem->ReleaseResource(picture);
        return colorImage;
    }
    // A terrain that already had this size starts from fresh arrays as a resized one does.
    const int64_t vertices = int64_t(c + 1) * (r + 1);
    std::fill(mHeights[0], mHeights[0] + vertices, 0.0f);
    std::fill(mGroundType, mGroundType + vertices, uint8_t(2));
    std::fill(mVertexRecords, mVertexRecords + vertices, GroundVertexInfo{});
    const uint8_t landType = mGroundType[0];

    // The image's top row is the map's far edge, row r − 1.
    auto sourcePixel = [&](int32_t i, int32_t j) {
        const int32_t row = std::clamp(TruncateToInt(float(r - 1 - i) * sy), 0, h - 1);
        const int32_t column = std::clamp(TruncateToInt(float(j) * sx), 0, w - 1);
        return pixels[int64_t(row) * w + column];
    };
    bool sixteenBit = false;
    for (int32_t i = 0; i < r && !sixteenBit; i += 8) {
        for (int32_t j = 0; j < c; j += 8) {
            const uint32_t p = sourcePixel(i, j);
            if (((p >> 16) & 0xFFu) != ((p >> 8) & 0xFFu)) {
                sixteenBit = true;
                break;
            }
        }
    }
    for (int32_t i = 0; i < r; ++i) {
        for (int32_t j = 0; j < c; ++j) {
            const uint32_t p = sourcePixel(i, j);
            const uint32_t v = p & 0xFFFFu;
            const float value = sixteenBit ? float(v) : float((v >> 8) * 32u);
            const int64_t index = j + int64_t(i) * mRowStride;
            mHeights[0][index] = std::min(value * scale, kHighestGround);
            mVertexFlags[index] = 0;
            const bool water = sixteenBit ? ((p >> 16) & 0xFFu) == 255u : (p & 0xFFu) >= 250u;
            if (j < c - 1 && i < r - 1 && water) {
                mGroundType[index] = 0;
                mVertexRecords[index].SetWaterCode(GroundVertexInfo::kWater);
            }
        }
    }
    // Water only where all four corners of its cell lie at or below zero.
    for (int32_t i = 0; i < r - 1; ++i) {
        for (int32_t j = 0; j < c - 1; ++j) {
            const int64_t index = j + int64_t(i) * mRowStride;
            if (mVertexRecords[index].GetWaterCode() != GroundVertexInfo::kWater)
                continue;
            const float* hv = mHeights[0];
            if (hv[index] > 0.0f || hv[index + 1] > 0.0f || hv[index + mRowStride] > 0.0f ||
                hv[index + mRowStride + 1] > 0.0f) {
                mVertexRecords[index].SetWaterCode(GroundVertexInfo::kLand);
                mGroundType[index] = landType;
            }
        }
    }
    giLoadProgressCounter += 4;
    if (exponent != 1.0f)
        ApplyHeightCurve(exponent);
    if (radius > 0)
        SmoothHeights(radius);
    gptPackSystem->ReleaseResource(picture);
    giLoadProgressCounter += 3;
    Build(1);
    return colorImage;
}

void Ground::ApplyHeightCurve(float exponent)
{
    if (!mHeights[0])
        return;
    float* heights = mHeights[0];
    float top = 1.0f;
    for (int32_t y = 0; y < mSizeY; ++y)
        for (int32_t x = 0; x < mSizeX; ++x)
            top = std::max(top, heights[x + y * mRowStride]);
    const float c = std::clamp(exponent, 0.1f, 10.0f);
    const float g = c > 1.0f ? c : 1.0f / c;
    float table[102] = {};
    table[1] = 1.0f;
    float product = 1.0f;
    for (int32_t m = 1; m <= 100; ++m) {
        product = product * (1.0f - (g - 1.0f) * 0.015f);
        table[m + 1] = table[m] + product;
    }
    for (int32_t k = 2; k <= 101; ++k) {
        table[k] = table[k] / float(k);
        if (c > 1.0f)
            table[k] = 1.0f / table[k];
    }
    const float last = table[101];
    for (int32_t k = 2; k <= 101; ++k)
        table[k] = table[k] * c / last;
    for (int32_t y = 0; y < mSizeY; ++y) {
        for (int32_t x = 0; x < mSizeX; ++x) {
            float& h = heights[x + y * mRowStride];
            const float place = h / top * 100.0f;
            const int32_t m = place > 0.0f ? (place < 100.0f ? int32_t(place) : 100) : 0;
            h = h * table[m + 1];
        }
    }
}

void Ground::SmoothHeights(int32_t radius)
{
    if (!mHeights[0] || radius <= 0)
        return;
    float* heights = mHeights[0];
    for (int32_t y = 0; y < mSizeY; ++y) {
        for (int32_t x = 0; x < mSizeX; ++x) {
            float& h = heights[x + y * mRowStride];
            if (!(h > 1.0f))
                continue;
            int64_t sum = 0;
            int32_t count = 0;
            const int32_t x0 = std::max(x - radius, 0), x1 = std::min(x + radius - 1, mSizeX - 1);
            const int32_t y0 = std::max(y - radius, 0), y1 = std::min(y + radius - 1, mSizeY - 1);
            for (int32_t v = y0; v <= y1; ++v) {
                for (int32_t u = x0; u <= x1; ++u) {
                    sum += TruncateToInt(heights[u + v * mRowStride]);
                    ++count;
                }
            }
            if (count > 0)
                h = float(double(sum) / double(count));
        }
    }
}
