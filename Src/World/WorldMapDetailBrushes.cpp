// The map editor's paint brushes of the world map: the four detail layers the ground texture is
// painted from (blended, scattered, scaled or erased) and the painted region cities and ambient
// sound kinds of the clusters.
#include "World/WorldMap.h"

#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/Random.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kDetailLayers = 4;
constexpr float kDetailSteps = 165.0f;

} // namespace

// Byte 0 is full density and 165 or more is none; 66 gives 99 / 165 = 0.6.
float DetailByteToDensity(uint8_t value)
{
    return value < 165 ? float(165 - value) / kDetailSteps : 0.0f;
}

// Inverse of DetailByteToDensity, except that no density is stored as 255, not 165. Cutting off
// the fraction rounds the density up a little: 0.5 becomes 82, which reads back as 0.503.
uint8_t DensityToDetailByte(float density)
{
    if (density <= 0.0f)
        return 255;
    if (density >= 1.0f)
        return 0;
    return uint8_t(std::max(int32_t(kDetailSteps - kDetailSteps * density), 0));
}

float WorldMap::GetDetailDensity(int32_t x, int32_t y, int32_t layer) const
{
    const int32_t index = VertexIndex(x, y);
    if (index < 0 || uint8_t(layer) >= kDetailLayers || !mDetail[layer])
        return 0.0f;
    return DetailByteToDensity(mDetail[layer][index]);
}

// Paints one vertex in the four layers. The outermost vertices are left alone, and a missing layer
// stops the call before the first write, so a vertex is not left half painted.
void WorldMap::PaintDetailMaps(int32_t x, int32_t y, float amount, int32_t mode, const float values[4],
                               const float weights[4])
{
    if (x < 1 || y < 1 || x >= mSizeX - 1 || y >= mSizeY - 1)
        return;
    const int32_t index = VertexIndex(x, y);
    for (int32_t layer = 0; layer < kDetailLayers; ++layer)
        if (!mDetail[layer])
            return;
    const float g = 1.0f - amount;
    const auto write = [&](int32_t layer, float density) { mDetail[layer][index] = DensityToDetailByte(density); };
    const auto current = [&](int32_t layer) { return DetailByteToDensity(mDetail[layer][index]); };
    switch (mode) {
    case 0:
        // With an amount of 0.25, a value of 1 over a density of 0.2 gives 0.25 + 0.15 = 0.4.
        for (int32_t layer = 0; layer < kDetailLayers; ++layer)
            write(layer, amount * values[layer] + current(layer) * g);
        break;
    case 1: {
        const int32_t range = (141 * x + 7 * y) % 1000 + 1000;
        const float m = weights[0] + weights[1] + weights[2];
        // t is spent layer by layer: with weights 0.5, 0.3 and 0.1, a t of 0.6 drops to 0.1 and
        // then to -0.2, so layer 1 is chosen. At 0.95 none is, and the first three layers keep
        // what they have.
        float t = float(GetSeededRandom(36269 * y + 2801 * x, 0, range)) / float(range) * std::max(m, 1.0f);
        bool chosen = false;
        for (int32_t layer = 0; layer < 3; ++layer) {
            float v = 0.0f;
            if (!chosen) {
                t -= weights[layer];
                if (t <= 0.0f) {
                    v = values[layer];
                    chosen = true;
                }
            }
            // When the weights add up to 1 the unchosen layers fade by g, so the chosen one takes
            // their place; below that they are left untouched.
            if (v > 0.01f || m >= 0.999f)
                write(layer, g * current(layer) + v * amount);
        }
        if (weights[3] <= 0.01f && m < 0.999f)
            break;
        const float v = weights[3] > float(GetSeededRandom(59 * y + 7187 * x, 0, 2000)) * 0.0005f ? values[3] : 0.0f;
        if (v > 0.01f || m >= 0.999f)
            write(3, g * current(3) + v * amount);
        break;
    }
    case 2:
        for (int32_t layer = 0; layer < kDetailLayers; ++layer) {
            const float d = current(layer) * (amount + 1.0f);
            write(layer, d >= 0.95f ? 1.0f : d);
        }
        break;
    case 3:
        // The cut at 0.03 lets erasing finish: at byte 164, one step above nothing, an amount of
        // 0.1 gives 164.1, which would be stored as 164 again.
        for (int32_t layer = 0; layer < kDetailLayers; ++layer) {
            const float d = g * current(layer);
            write(layer, d <= 0.03f ? 0.0f : d);
        }
        break;
    default:
        break;
    }
}

// strokeMask has one byte per cell and keeps the greatest weight the stroke has reached there, so
// going over a cell again paints just the gain. Nothing here clears it; a new stroke needs a
// zeroed mask.
void WorldMap::PaintDetailBrush(float x, float y, float r, float strength, int32_t full, int32_t mode,
                                const float values[4], const float weights[4], uint8_t* strokeMask)
{
    if (!strokeMask)
        return;
    const float reach = std::max(r, 0.1f);
    const int32_t i0 = std::max(int32_t(y - r - 1.0f), 0), i1 = std::min(mCellsY, int32_t(y + r + 1.0f));
    const int32_t j0 = std::max(int32_t(x - r - 1.0f), 0), j1 = std::min(mCellsX, int32_t(x + r + 1.0f));
    for (int32_t i = i0; i < i1; ++i)
        for (int32_t j = j0; j < j1; ++j) {
            uint8_t& mask = strokeMask[j + i * mCellsX];
            if (mask == 255)
                continue;
            const float distance = GetDistance2D(float(j), float(i), x, y);
            if (distance >= reach)
                continue;
            // With a radius of 4, a cell 3 away gets 0.25; when the brush then comes within 1, the
            // weight is 0.75 and about 0.5 more is painted, times the strength.
            const float weight = full ? 1.0f : 1.0f - distance / reach;
            const float done = float(mask) / 255.0f;
            if (weight <= done)
                continue;
            mask = uint8_t(weight * 255.0f);
            const float amount = (weight - done) * std::fabs(strength);
            PaintDetailMaps(j, i, amount, mode, values, weights);
            // The vertices beyond the last cell column and row take the same paint.
            if (j == mCellsX - 1)
                PaintDetailMaps(j + 1, i, amount, mode, values, weights);
            if (i == mCellsY - 1)
                PaintDetailMaps(j, i + 1, amount, mode, values, weights);
        }
}

void WorldMap::PaintClusters(float x, float y, float r, int32_t byteIndex, int32_t value)
{
    if (!mClusters)
        return;
    const float zx = x / 4.0f, zy = y / 4.0f, zr = r / 4.0f;
    const int32_t x0 = std::max(int32_t(zx - zr - 1.0f), 0), x1 = std::min(mClustersX - 1, int32_t(zx + zr + 1.0f));
    const int32_t y0 = std::max(int32_t(zy - zr - 1.0f), 0), y1 = std::min(mClustersY - 1, int32_t(zy + zr + 1.0f));
    for (int32_t cy = y0; cy <= y1; ++cy)
        for (int32_t cx = x0; cx <= x1; ++cx) {
            // A cluster is 4 by 4 cells and counts by its centre. Painting at 42, 42 with a radius
            // of 8 means 10.5, 10.5 and a reach of 2: cluster 11, 10 lies 1 away and is painted,
            // 12, 10 lies exactly 2 away and is not.
            if (zr != 0.0f && zr - GetDistance2D(float(cx) + 0.5f, float(cy) + 0.5f, zx, zy) <= 0.0f)
                continue;
            ClusterRecord& cluster = mClusters[cy * mClustersX + cx];
            if (byteIndex == 0)
                cluster.regionCity = uint8_t(value);
            else
                cluster.soundKind = uint8_t(value);
        }
}

void WorldMap::PaintRegionZones(float x, float y, float r, int32_t cityId)
{
    PaintClusters(x, y, r, 0, cityId);
}

void WorldMap::PaintAmbientZones(float x, float y, float r, int32_t kind)
{
    PaintClusters(x, y, r, 3, kind);
}
