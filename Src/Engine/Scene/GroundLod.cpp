// The terrain's four coarser levels: each vertex of level L averages the heights and normals of
// the level above it around vertex (2c, 2r) and sums its errors, so that the renderer can draw far
// ground with fewer triangles where it is flat.
#include "Engine/Scene/Ground.h"

#include "Engine/Core/LoadingPump.h"

namespace {

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// The window of level L − 1 vertices that vertex (c, r) of level L averages; empty when the level
// above has no cell on an axis.
struct LodWindow {
    int32_t x0, x1, y0, y1;
    bool IsEmpty() const { return x1 < x0 || y1 < y0; }
    int32_t Count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
};

LodWindow WindowAround(int32_t column, int32_t row, int32_t cellsX, int32_t cellsY)
{
    LodWindow w{};
    w.x0 = 2 * column - 1 > 0 ? 2 * column - 1 : 0;
    w.x1 = 2 * column + 1 < cellsX - 1 ? 2 * column + 1 : cellsX - 1;
    w.y0 = 2 * row - 1 > 0 ? 2 * row - 1 : 0;
    w.y1 = 2 * row + 1 < cellsY - 1 ? 2 * row + 1 : cellsY - 1;
    return w;
}

// The window of level - 1 that vertex (column, row) of the level averages, and that level's row
// stride; false when the vertex lies outside the level or the window is empty.
bool AveragingWindow(int32_t sizeX, int32_t sizeY, int32_t column, int32_t row, int32_t level, LodWindow& w,
                     int32_t& strideAbove)
{
    const int32_t cellsX = sizeX >> (level - 1), cellsY = sizeY >> (level - 1);
    if (column < 0 || row < 0 || column > sizeX >> level || row > sizeY >> level)
        return false;
    w = WindowAround(column, row, cellsX, cellsY);
    strideAbove = cellsX + 1;
    return !w.IsEmpty();
}

} // namespace

void Ground::ComputeLodNormal(int32_t column, int32_t row, int32_t level)
{
    LodWindow w{};
    int32_t strideAbove = 0;
    if (level < 1 || level >= kLevels || !mNormals[level] || !mNormals[level - 1] ||
        !AveragingWindow(mSizeX, mSizeY, column, row, level, w, strideAbove))
        return;
    const float* above = mNormals[level - 1];
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t y = w.y0; y <= w.y1; ++y) {
        for (int32_t x = w.x0; x <= w.x1; ++x) {
            const float* n = &above[3 * (x + y * strideAbove)];
            sum[0] += n[0];
            sum[1] += n[1];
            sum[2] += n[2];
        }
    }
    float count = float(w.Count());
    float* out = &mNormals[level][3 * (column + row * ((mSizeX >> level) + 1))];
    out[0] = sum[0] / count;
    out[1] = sum[1] / count;
    out[2] = sum[2] / count;
}

void Ground::ComputeLodHeight(int32_t column, int32_t row, int32_t level)
{
    LodWindow w{};
    int32_t strideAbove = 0;
    if (level < 1 || level >= kLevels || !mHeights[level] || !mHeights[level - 1] ||
        !AveragingWindow(mSizeX, mSizeY, column, row, level, w, strideAbove))
        return;
    const float* above = mHeights[level - 1];
    float sum = 0.0f;
    for (int32_t y = w.y0; y <= w.y1; ++y)
        for (int32_t x = w.x0; x <= w.x1; ++x)
            sum += above[x + y * strideAbove];
    mHeights[level][column + row * ((mSizeX >> level) + 1)] = sum / float(w.Count());
}

void Ground::ComputeLodErrorLevel(int32_t column, int32_t row, int32_t level)
{
    if (level < 1 || level >= kLevels || !mLodErrors[level] || !mLodErrors[level - 1])
        return;
    int32_t cellsX = mSizeX >> (level - 1), cellsY = mSizeY >> (level - 1);
    if (column < 0 || row < 0 || column > mSizeX >> level || row > mSizeY >> level || cellsX < 1 || cellsY < 1)
        return;
    int32_t x = 2 * column < cellsX - 1 ? 2 * column : cellsX - 1;
    int32_t y = 2 * row < cellsY - 1 ? 2 * row : cellsY - 1;
    int32_t x1 = x + 1 < cellsX ? x + 1 : x - 1;
    int32_t y1 = y + 1 < cellsY ? y + 1 : y - 1;
    int32_t x2 = x - 1 > 0 ? x - 1 : x + 1;
    int32_t y2 = y - 1 > 0 ? y - 1 : y + 1;
    // Maps of one cell would step off the grid; every other size stays inside it.
    x1 = Clamp(x1, 0, cellsX);
    y1 = Clamp(y1, 0, cellsY);
    x2 = Clamp(x2, 0, cellsX);
    y2 = Clamp(y2, 0, cellsY);
    const uint16_t* above = mLodErrors[level - 1];
    int32_t strideAbove = cellsX + 1;
    auto at = [&](int32_t cx, int32_t cy) { return int32_t(above[cx + cy * strideAbove]); };
    int32_t error = (at(x, y) + at(x1, y) + at(x1, y1) + at(x, y1) + at(x2, y) + at(x2, y2) + at(x, y2)) / 5 +
                    at(x, y2);
    // The sum grows from level to level; a shore's error must saturate, not wrap to a small one.
    mLodErrors[level][column + row * ((mSizeX >> level) + 1)] = uint16_t(error < 65535 ? error : 65535);
}

void Ground::ComputeLodLevels()
{
    AllocateLodLevels();
    for (int32_t level = 1; level < kLevels; ++level) {
        for (int32_t c = 0; c <= mSizeX >> level; ++c) {
            RunLoadingPump();
            for (int32_t r = 0; r <= mSizeY >> level; ++r) {
                ComputeLodNormal(c, r, level);
                ComputeLodHeight(c, r, level);
                ComputeLodErrorLevel(c, r, level);
            }
        }
    }
}

void Ground::ComputeLodLevelsRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (y1 > mSizeY - 1)
        y1 = mSizeY - 1;
    if (x1 > mSizeX - 1)
        x1 = mSizeX - 1;
    x0 = x0 > 0 ? x0 : 0;
    y0 = y0 > 0 ? y0 : 0;
    if (x1 < 0 || y1 < 0)
        return;
    for (int32_t level = 1; level < kLevels; ++level) {
        for (int32_t r = y0 >> level; r <= y1 >> level; ++r) {
            for (int32_t c = x0 >> level; c <= x1 >> level; ++c) {
                ComputeLodNormal(c, r, level);
                ComputeLodHeight(c, r, level);
                ComputeLodErrorLevel(c, r, level);
            }
        }
    }
}
