// Welding the shoreline and river strips of neighbouring vertices: the closest pair of free
// corners of two neighbouring strips meets at its midpoint, so that the strips join without gaps.
#include "Engine/Scene/Ground.h"

#include "Engine/Scene/ShorelineObject.h"

#include <cmath>

namespace {

// Corners that face each other (0 with 3, 1 with 2) weld first.
float WeldWeight(int32_t a, int32_t b)
{
    return a + b == 3 ? 0.85f : 2.0f;
}

constexpr int32_t kWeldRestarts = 32000;

} // namespace

void Ground::WeldStrips(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!mShorelineElements)
        return;
    const int32_t firstRow = y0 > 0 ? y0 : 0, endRow = y1 < mSizeY ? y1 : mSizeY;
    const int32_t firstColumn = x0 > 0 ? x0 : 0, endColumn = x1 < mSizeX ? x1 : mSizeX;
    int32_t budget = kWeldRestarts;
    int32_t i = firstRow, h = firstColumn;
    while (i < endRow) {
        if (h >= endColumn) {
            ++i;
            h = firstColumn;
            continue;
        }
        ShoreStrip* s = mShorelineElements[h + i * mRowStride];
        bool welded = false;
        if (s) {
            float best = 71.3f;
            ShoreStrip* bestStrip = nullptr;
            int32_t bestOwn = 0, bestOther = 0;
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
}
