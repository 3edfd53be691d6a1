// The terrain painting tool's stroke: the points interpolated along the pointer's path and the
// colour-map brush around them, page by page.
#include "Editor/PaintTerrainPixels.h"
#include "Editor/PaintTerrainTables.h"
#include "Editor/PaintTerrainWindow.h"
#include "Engine/Core/Random.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace paint_terrain;

namespace {

// Distance in cells the pointer must travel before a step counts. A refused step leaves the
// previous point where it was, so slow movement adds up until it passes this length.
constexpr float kLeastStep = 0.07f;
// A longer jump is dropped when it also exceeds ten brush radii: with radius 2.25 the limit is 50
// cells, with radius 7 it is 70.
constexpr float kFarJump = 50.0f;

// The scattered points of brush type 5 in buckets, for the nearest point to a pixel.
class ScatterGrid {
public:
    static constexpr int32_t kBucket = 8;

    // Both corners are inclusive pixels, hence the extra bucket: x0 = 10 and x1 = 26 give 16 / 8 +
    // 1 = 3 columns, and x = 26 lands in the last one.
    ScatterGrid(int32_t x0, int32_t z0, int32_t x1, int32_t z1) : mX0(x0), mZ0(z0)
    {
        mColumns = (x1 - x0) / kBucket + 1;
        mRows = (z1 - z0) / kBucket + 1;
        mBuckets.resize(size_t(mColumns) * size_t(mRows));
    }
    void Add(int32_t x, int32_t z, int32_t texture)
    {
        mBuckets[Index((x - mX0) / kBucket, (z - mZ0) / kBucket)].push_back({x, z, texture});
    }
    // The texture of the nearest point: rings of buckets outward until no nearer one can follow.
    int32_t Nearest(int32_t x, int32_t z) const
    {
        const int32_t bx = (x - mX0) / kBucket, bz = (z - mZ0) / kBucket;
        int64_t best = INT64_MAX;
        int32_t texture = 0;
        const int32_t rings = std::max(mColumns, mRows);
        for (int32_t ring = 0; ring <= rings; ++ring) {
            for (int32_t j = bz - ring; j <= bz + ring; ++j)
                for (int32_t i = bx - ring; i <= bx + ring; ++i) {
                    // Smaller rings have already read the inside of the square, so just its border
                    // is taken, cut to the grid.
                    if (std::max(std::abs(i - bx), std::abs(j - bz)) != ring || i < 0 || j < 0 || i >= mColumns ||
                        j >= mRows)
                        continue;
                    for (const Point& p : mBuckets[Index(i, j)]) {
                        const int64_t dx = p.x - x, dz = p.z - z, d = dx * dx + dz * dz;
                        if (d < best)
                            best = d, texture = p.texture;
                    }
                }
            // A bucket not yet read is at least ring × 8 + 1 pixels away, wherever the pixel sits
            // in its own bucket. After ring 1 a point at distance 8 is therefore final, while one
            // at distance 10 needs another ring.
            const int64_t reach = int64_t(ring) * kBucket;
            if (best != INT64_MAX && best <= reach * reach)
                break;
        }
        return texture;
    }

private:
    struct Point {
        int32_t x, z, texture;
    };
    size_t Index(int32_t i, int32_t j) const { return size_t(j) * size_t(mColumns) + size_t(i); }
    int32_t mX0, mZ0, mColumns = 1, mRows = 1;
    std::vector<std::vector<Point>> mBuckets;
};

// A slot of the mix by a draw against the weights.
int32_t DrawSlotTexture(const PaintTerrainWindow::MixSlot* slots)
{
    // With weights 33, 33 and 34 a draw of 40 falls to 7 and then to -26, which picks slot 1. A
    // draw that the weights do not use up falls to the last slot.
    int32_t draw = GetSyncRandom(0, 99);
    for (int32_t n = 0; n < 3; ++n) {
        draw -= slots[n].weight;
        if (draw < 0)
            return slots[n].texture;
    }
    return slots[2].texture;
}

} // namespace

// Adds the points between the last accepted position and this one, then has PaintStroke paint.
// OnViewPress must first have set the previous point, the backup and the empty dirty rectangle.
void PaintTerrainWindow::StrokeStep(float x, float z, bool first)
{
    WorldMap* map = gptGameMap;
    if (!map || !mPixels)
        return;
    const float radius = mPage == 4 ? kRiverRadii[mBrushSize] : mBrushSize == 0 ? mMainRadius0 : kMainRadii[mBrushSize];
    const float d = std::hypot(x - mPrevX, z - mPrevZ);
    if (!first && (d < kLeastStep || (d > kFarJump && radius * 10.0f < d)))
        return;
    // The whole stroke is repainted from its start, so its parts do not add up.
    if (mBrushType != 3 && mBrushType != 4 && mDirty[2] >= mDirty[0] && mDirty[3] >= mDirty[1]) {
        // The rectangle is the one the previous PaintStroke left, with inclusive corners. A new
        // stroke starts with a right edge of -1, so its first step copies nothing back.
        const size_t run = size_t(mDirty[2] - mDirty[0] + 1);
        for (int32_t row = mDirty[1]; row <= mDirty[3]; ++row) {
            const size_t at = size_t(row) * size_t(mWidth) + size_t(mDirty[0]);
            std::memcpy(mPixels + at, mBackup + at, run * 4);
        }
    }
    const float strength = kStrengths[mStrength];
    // The number of points laid per brush radius travelled. Size 3 at strength 0.4 with type 2
    // gives 3 × 0.85 = 2.55 off the river page, so a move of 4.5 cells at radius 2.25 makes
    // int(5.1) = 5 points.
    float f = mBrushSize <= 2 ? 4.0f : mBrushSize == 3 ? 3.0f : 2.0f;
    if (mPage == 4)
        f *= 2.0f;
    if (mBrushType == 0)
        f *= 1.5f;
    if (strength <= 0.31f)
        f *= 0.7f;
    else if (strength <= 0.61f)
        f *= 0.85f;
    const int32_t n = std::max(1, int32_t(f * d / std::max(radius, 0.1f)));
    // Point 0 is the end of the previous step and already in the list, except on the press.
    for (int32_t i = first ? 0 : 1; i <= n; ++i) {
        mStrokeX.push_back((mPrevX * float(n - i) + x * float(i)) / float(n));
        mStrokeZ.push_back((mPrevZ * float(n - i) + z * float(i)) / float(n));
    }
    PaintStroke(radius, strength);
    mPrevX = x;
    mPrevZ = z;
}

// Weighs each pixel by its nearest stroke point, so overlapping points add no strength, and then
// applies the current page's operation. Types 3 and 4 work round the newest point and build on
// what earlier steps left, which is why StrokeStep does not restore the backup for them.
void PaintTerrainWindow::PaintStroke(float radius, float strength)
{
    WorldMap* map = gptGameMap;
    if (!map || !mPixels || mStrokeX.empty())
        return;
    const bool lakes = mPage == 5 && mWaterKind == 2;
    const bool single = mBrushSize == 0 && mPage != 4 && !lakes;
    const bool building = mBrushType == 3 || mBrushType == 4;
    const size_t firstPoint = building ? mStrokeX.size() - 1 : 0;
    // This quarter and the one applied to w below multiply, so a building step at full strength
    // blends in at most 1/16 of the target.
    const float s = building ? strength * 0.25f : strength;
    const float pxX = float(mWidth) / float(map->GetCellsX()), pxZ = float(mHeight) / float(map->GetCellsY());
    const float rx = std::max(0.501f, radius * pxX), rz = std::max(0.501f, radius * pxZ);
    // Larger brushes work out one weight per b × b block of pixels: radius 21 uses blocks of 4,
    // radius 60 blocks of 8.
    const int32_t b = radius > 30.0f ? 8 : radius > 10.0f ? 4 : radius > 5.0f ? 2 : 1;
    // The single-pixel test below compares for equality, so it needs points on whole pixels.
    const bool snap = radius <= 5.0f || single;

    // The points in pixels.
    const size_t count = mStrokeX.size() - firstPoint;
    // Kept between steps, so a stroke's steps allocate only while the stroke grows.
    std::vector<float>& px = mPointPx;
    std::vector<float>& pz = mPointPz;
    px.resize(count);
    pz.resize(count);
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    for (size_t k = 0; k < count; ++k) {
        px[k] = mStrokeX[firstPoint + k] * pxX;
        pz[k] = mStrokeZ[firstPoint + k] * pxZ;
        if (snap)
            px[k] = std::floor(px[k]), pz[k] = std::floor(pz[k]);
        minX = std::min(minX, px[k]), maxX = std::max(maxX, px[k]);
        minZ = std::min(minZ, pz[k]), maxZ = std::max(maxZ, pz[k]);
    }
    const float widenX = rx + float(b) + 2.0f, widenZ = rz + float(b) + 2.0f;
    const int32_t x0 = std::clamp(int32_t(std::floor(minX - widenX)), 0, mWidth - 1);
    const int32_t z0 = std::clamp(int32_t(std::floor(minZ - widenZ)), 0, mHeight - 1);
    const int32_t x1 = std::clamp(int32_t(std::ceil(maxX + widenX)), 0, mWidth - 1);
    const int32_t z1 = std::clamp(int32_t(std::ceil(maxZ + widenZ)), 0, mHeight - 1);
    mDirty[0] = x0, mDirty[1] = z0, mDirty[2] = x1, mDirty[3] = z1;

    std::unique_ptr<ScatterGrid> scatter;
    if (mBrushType == 5) {
        scatter = std::make_unique<ScatterGrid>(x0, z0, x1, z1);
        // One point per 12 pixels, and at least one so that Nearest has something to find: a 48 ×
        // 24 rectangle gets 96.
        const int32_t k = std::max(1, (x1 - x0 + 1) * (z1 - z0 + 1) / 12);
        for (int32_t n = 0; n < k; ++n) {
            const int32_t sx = GetSyncRandom(x0, x1), sz = GetSyncRandom(z0, z1);
            scatter->Add(sx, sz, DrawSlotTexture(mSlots));
        }
    }
    // The mix's detail weights: the slots' textures below 31, averaged by their weights.
    float mixDetail[4] = {};
    if (mBrushType == 4 || mBrushType == 5) {
        float total = 0.0f;
        for (const MixSlot& slot : mSlots)
            if (slot.texture >= 0 && slot.texture < kNoTexture) {
                for (int32_t layer = 0; layer < 4; ++layer)
                    mixDetail[layer] += kTextureDetail[slot.texture][layer] * float(slot.weight);
                total += float(slot.weight);
            }
        for (float& v : mixDetail)
            v = total > 0.0f ? v / total : 0.0f;
    }
    // A new stamp value makes the vertices count as unpainted again without clearing the array.
    ++mStamp;
    const bool shift = IsShiftHeld();
    const int32_t vertexStride = map->GetSizeX() + 1;
    const int32_t cellsX = map->GetCellsX(), cellsY = map->GetCellsY();

    for (int32_t bz = z0; bz <= z1; bz += b)
        for (int32_t bx = x0; bx <= x1; bx += b) {
            // The smallest squared distance to a point, measured in radii; 2 stands for no point
            // near enough.
            float q = 2.0f;
            for (size_t k = 0; k < count; ++k) {
                if (single) {
                    if (float(bx) == px[k] && float(bz) == pz[k]) {
                        q = 0.0f;
                        break;
                    }
                    continue;
                }
                const float dx = (float(bx) - px[k]) / rx, dz = (float(bz) - pz[k]) / rz;
                q = std::min(q, dx * dx + dz * dz);
                // Type 0 has no fall-off, so one point inside the radius settles the weight and
                // the search can stop.
                if (mBrushType == 0 && q < 1.0f)
                    break;
            }
            if (q > 1.0f)
                continue;
            float w = s;
            const float root = std::sqrt(q);
            // Full weight up to half the radius, then a straight fall to zero at the edge: three
            // quarters of the way out gives half of s.
            if (mBrushType != 0 && root > 0.5f)
                w = 2.0f * (1.0f - root) * s;
            if (building)
                w *= 0.25f;
            for (int32_t z = bz; z < bz + b && z <= z1; ++z)
                for (int32_t x = bx; x < bx + b && x <= x1; ++x) {
                    const float cx = float(x) / pxX, cz = float(z) / pxZ;
                    const int32_t vx = std::min(int32_t(cx), cellsX), vz = std::min(int32_t(cz), cellsY);
                    uint32_t& pixel = mPixels[size_t(z) * size_t(mWidth) + size_t(x)];
                    float pw = w;
                    switch (mPage) {
                    case 0: {
                        int32_t texture = mTexture;
                        if (mBrushType == 4)
                            texture = DrawSlotTexture(mSlots);
                        else if (mBrushType == 5)
                            texture = scatter->Nearest(x, z);
                        // Texture 31 leaves both the colour and the detail maps as they are.
                        if (texture < 0 || texture >= kNoTexture)
                            break;
                        if (gptGameMap && IsDetailSwitchOn()) {
                            // Each vertex under the pixel once per call.
                            const int32_t ux1 = std::max(vx, int32_t(std::ceil(float(x + 1) / pxX)) - 1);
                            // A pixel wider than a cell covers several vertices: at half a pixel
                            // per cell, pixel 3 covers vertices 6 and 7.
                            const int32_t uz1 = std::max(vz, int32_t(std::ceil(float(z + 1) / pxZ)) - 1);
                            const float* weights =
                                mBrushType == 4 || mBrushType == 5 ? mixDetail : kTextureDetail[mTexture];
                            for (int32_t uz = vz; uz <= std::min(uz1, cellsY); ++uz)
                                for (int32_t ux = vx; ux <= std::min(ux1, cellsX); ++ux) {
                                    uint32_t& stamp = mVertexStamp[size_t(uz) * size_t(vertexStride) + size_t(ux)];
                                    if (stamp == mStamp)
                                        continue;
                                    stamp = mStamp;
                                    // The coast fade comes later, so the detail maps take the
                                    // brush's own weight even where the colour is faded.
                                    map->PaintDetailMaps(ux, uz, pw, 0, weights, weights);
                                }
                        }
                        if (!shift && map->IsPlainWaterVertex(vx, vz))
                            pw *= CoastFade(cx, cz);
                        if (pw <= 0.0f)
                            break;
                        const bool alpha = IsAlphaSwitchOn() && !NearWater(vx, vz);
                        pixel = BlendPixel(pixel, PaletteTexel(texture, x, z), pw, alpha ? kEveryByte : kColourBytes);
                        break;
                    }
                    case 1:
                        if (!shift && map->IsPlainWaterVertex(vx, vz))
                            pw *= CoastFade(cx, cz);
                        if (pw > 0.0f)
                            pixel = BlendPixel(pixel, mColour, pw, kColourBytes);
                        break;
                    case 2:
                        if (!NearWater(vx, vz))
                            pixel = BlendPixel(pixel, mAlphaChoice ? kAlphaByte : 0u, pw, kAlphaByte);
                        break;
                    case 5: PaintWaterCells(x, z); break;
                    case 8: pixel = ShadePixel(pixel, mShade != 0, pw); break;
                    case 9: pixel = BlendPixel(pixel, BlurColour(x, z), pw, kColourBytes); break;
                    default: break;
                    }
                }
        }

    // The map's outermost pixels are left out because SoftenPixel reads all four neighbours.
    if (mBrushType == 5)
        for (int32_t z = std::max(z0, 1); z <= std::min(z1, mHeight - 2); ++z)
            for (int32_t x = std::max(x0, 1); x <= std::min(x1, mWidth - 2); ++x)
                SoftenPixel(x, z);

    if (mPage == 4 || mPage == 5) {
        if (mPage == 4 || lakes)
            WalkWater(radius);
        FinishWater(radius);
        return;
    }
    map->CommitColorMapRect(x0, z0, x1 + 1, z1 + 1);
}

// The pixel's map position modulo the tile side picks the texel, so the patterns of separate
// strokes line up. Without a palette, or for a texture or texel outside it, the result is opaque
// mid-grey. The coordinates must not be negative.
uint32_t PaintTerrainWindow::PaletteTexel(int32_t texture, int32_t px, int32_t pz) const
{
    if (mPalettePixels.empty() || texture < 0 || texture >= kTextures)
        return 0xFF808080u;
    const int32_t column = texture % kTilesPerRow, row = texture / kTilesPerRow;
    const int32_t x = column * kTileSide + px % kTileSide, y = row * kTileSide + pz % kTileSide;
    if (x >= mPaletteWidth || y >= mPaletteHeight)
        return 0xFF808080u;
    return mPalettePixels[size_t(y) * size_t(mPaletteWidth) + size_t(x)];
}

void PaintTerrainWindow::BlendPaletteTile(int32_t px, int32_t pz, int32_t texture, float w, bool alpha)
{
    if (px < 0 || pz < 0 || px >= mWidth || pz >= mHeight)
        return;
    uint32_t& pixel = mPixels[size_t(pz) * size_t(mWidth) + size_t(px)];
    pixel = BlendPixel(pixel, PaletteTexel(texture, px, pz), w, alpha ? kEveryByte : kColourBytes);
}

// Prefers the backup taken when the stroke began, so the result does not depend on which pixels
// have already been blurred.
uint32_t PaintTerrainWindow::BlurColour(int32_t px, int32_t pz) const
{
    const uint32_t* source = mBackup ? mBackup : mUndoIndex >= 0 ? mUndoColour[mUndoIndex] : mPixels;
    const int32_t r = mBlurRadius;
    float sum[3] = {}, total = 0.0f;
    for (int32_t dz = -r; dz <= r; ++dz)
        for (int32_t dx = -r; dx <= r; ++dx) {
            const int32_t distance = std::abs(dx) + std::abs(dz);
            const int32_t x = px + dx, z = pz + dz;
            if (distance > r || x < 0 || z < 0 || x >= mWidth || z >= mHeight)
                continue;
            // The weight falls with the sum of the two offsets: radius 1 gives the centre 2 and
            // its four neighbours 1 each, 6 in all. Pixels off the map are left out of both the
            // sum and the total.
            const float weight = float(r - distance + 1);
            const uint32_t pixel = source[size_t(z) * size_t(mWidth) + size_t(x)];
            for (int32_t c = 0; c < 3; ++c)
                sum[c] += float(PixelChannel(pixel, c * 8)) * weight;
            total += weight;
        }
    uint32_t out = 0;
    for (int32_t c = 0; c < 3; ++c)
        out |= uint32_t(std::clamp(sum[c] / total, 0.0f, 255.0f)) << (c * 8);
    return out;
}

// The repeated halving weighs the neighbours unequally: above 1/2, below 1/4, left 1/8, right and
// the pixel itself 1/16 each, before rounding down. It writes in place and PaintStroke walks rows
// and columns upward, so the pixels above and to the left may already be softened.
void PaintTerrainWindow::SoftenPixel(int32_t px, int32_t pz)
{
    uint32_t* row = mPixels + size_t(pz) * size_t(mWidth);
    const uint32_t pixel = row[px], right = row[px + 1], left = row[px - 1];
    const uint32_t below = row[px + mWidth], above = row[px - mWidth];
    uint32_t out = pixel & kAlphaByte;
    for (int32_t c = 0; c < 24; c += 8) {
        uint32_t v = (PixelChannel(right, c) + PixelChannel(pixel, c)) / 2;
        v = (v + PixelChannel(left, c)) / 2;
        v = (v + PixelChannel(below, c)) / 2;
        v = (v + PixelChannel(above, c)) / 2;
        out |= v << c;
    }
    row[px] = out;
}

// Tests the vertex itself, then one and two steps along each of eight directions. A vertex two
// across and one down is not looked at.
bool PaintTerrainWindow::NearWater(int32_t vx, int32_t vz) const
{
    const WorldMap* map = gptGameMap;
    if (map->IsWaterVertex(vx, vz))
        return true;
    static constexpr int32_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int32_t kDz[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    for (int32_t d = 0; d < 8; ++d)
        for (int32_t k = 1; k <= 2; ++k)
            if (map->IsWaterVertex(vx + kDx[d] * k, vz + kDz[d] * k))
                return true;
    return false;
}

// The distance runs to the centre of the nearest cell that is not plain water, less half a cell: a
// centre 2.5 cells away gives 2 and a factor of 0.5. With no such cell in reach the factor is 0,
// and cells past the map's edge are passed over.
float PaintTerrainWindow::CoastFade(float cx, float cz) const
{
    const WorldMap* map = gptGameMap;
    constexpr int32_t kReach = 4;
    const int32_t ix = int32_t(cx), iz = int32_t(cz);
    float e = float(kReach);
    for (int32_t j = iz - kReach; j <= iz + kReach; ++j)
        for (int32_t i = ix - kReach; i <= ix + kReach; ++i) {
            if (i < 0 || j < 0 || i >= map->GetCellsX() || j >= map->GetCellsY() || map->IsPlainWaterVertex(i, j))
                continue;
            e = std::min(e, std::hypot(cx - (float(i) + 0.5f), cz - (float(j) + 0.5f)) - 0.5f);
        }
    e = std::clamp(e, 0.0f, float(kReach));
    return 1.0f - e / float(kReach);
}
