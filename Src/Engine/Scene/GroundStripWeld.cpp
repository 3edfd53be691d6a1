// Welding the shoreline and river strips of neighbouring vertices: the closest pair of free
// corners of two neighbouring strips meets at its midpoint, so that the strips join without gaps.
#include "Engine/Scene/Ground.h"

#include "Engine/Scene/ShorelineObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Corners that face each other (0 with 3, 1 with 2) weld first.
float WeldWeight(int32_t a, int32_t b)
{
    return a + b == 3 ? 0.85f : 2.0f;
}

constexpr int32_t kWeldRestarts = 32000;

} // namespace

Ground::StripWelding Ground::WeldStrips(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    StripWelding done;
    if (!mShorelineElements)
        return done;
    const int32_t firstRow = y0 > 0 ? y0 : 0, endRow = y1 < mSizeY ? y1 : mSizeY;
    const int32_t firstColumn = x0 > 0 ? x0 : 0, endColumn = x1 < mSizeX ? x1 : mSizeX;
    if (firstRow >= endRow || firstColumn >= endColumn)
        return done;
    // A strip's search reads only the corners of its 3 × 3 window, and what it changes when it
    // finds no pair it would change the same way again. A strip that found none is searched
    // again only once a weld moved a corner in its window: each step back after a weld then
    // costs the few strips around it, not every strip up to the weld once more.
    const int32_t columns = endColumn - firstColumn;
    std::vector<uint8_t> settled(size_t(columns) * size_t(endRow - firstRow), 0);
    auto unsettleAround = [&](int32_t column, int32_t row) {
        for (int32_t r = std::max(row - 1, firstRow); r <= std::min(row + 1, endRow - 1); ++r)
            for (int32_t c = std::max(column - 1, firstColumn); c <= std::min(column + 1, endColumn - 1); ++c)
                settled[size_t(r - firstRow) * size_t(columns) + size_t(c - firstColumn)] = 0;
    };
    int32_t budget = kWeldRestarts;
    int32_t i = firstRow, h = firstColumn;
    while (i < endRow) {
        if (h >= endColumn) {
            ++i;
            h = firstColumn;
            continue;
        }
        ShoreStrip* s = mShorelineElements[h + i * mRowStride];
        uint8_t& searchedInVain = settled[size_t(i - firstRow) * size_t(columns) + size_t(h - firstColumn)];
        bool welded = false;
        if (s && !searchedInVain) {
            ++done.searches;
            float best = 71.3f;
            ShoreStrip* bestStrip = nullptr;
            int32_t bestOwn = 0, bestOther = 0, bestColumn = 0, bestRow = 0;
            const int32_t r0 = i - 1 > 0 ? i - 1 : 0, r1 = i + 1 < mSizeY ? i + 1 : mSizeY;
            const int32_t c0 = h - 1 > 0 ? h - 1 : 0, c1 = h + 1 < mSizeX ? h + 1 : mSizeX;
            for (int32_t r = r0; r <= r1; ++r) {
                for (int32_t c = c0; c <= c1; ++c) {
                    ShoreStrip* t = mShorelineElements[c + r * mRowStride];
                    if (!t || (c == h && r == i))
                        continue;
                    for (int32_t a = 0; a < 4; ++a) {
                        if (s->cornerStates[a] == ShoreStrip::kCornerPinned)
                            continue;
                        for (int32_t b = 0; b < 4; ++b) {
                            if (t->cornerStates[b] == ShoreStrip::kCornerPinned)
                                continue;
                            float dx = s->corners[a][0] - t->corners[b][0];
                            float dz = s->corners[a][2] - t->corners[b][2];
                            float d = std::sqrt(dx * dx + dz * dz) * WeldWeight(a, b);
                            if (d >= 0.01f && d < best) {
                                best = d;
                                bestStrip = t;
                                bestOwn = a;
                                bestOther = b;
                                bestColumn = c;
                                bestRow = r;
                                s->cornerAlphas[a] = t->cornerAlphas[b] =
                                    uint8_t((int32_t(s->stripAlpha) + int32_t(t->stripAlpha)) >> 1);
                            } else if (d < 0.01f) {
                                s->cornerStates[a] = t->cornerStates[b] = ShoreStrip::kCornerOnNeighbour;
                            }
                        }
                    }
                }
            }
            if (bestStrip) {
                float* p = s->corners[bestOwn];
                float* q = bestStrip->corners[bestOther];
                float mx = (p[0] + q[0]) * 0.5f, mz = (p[2] + q[2]) * 0.5f;
                p[0] = q[0] = mx;
                p[2] = q[2] = mz;
                p[1] = q[1] = GetHeightAt(mx, mz) + 5.0f;
                welded = true;
                ++done.welds;
                unsettleAround(h, i);
                unsettleAround(bestColumn, bestRow);
            } else {
                searchedInVain = 1;
            }
        }
        if (welded && budget > 0) {
            // The moved corners may now be the closest pair of a strip already passed.
            --budget;
            i = i - 1 > firstRow ? i - 1 : firstRow;
            h = h - 1 > firstColumn ? h - 1 : firstColumn;
            continue;
        }
        ++h;
    }
    return done;
}
