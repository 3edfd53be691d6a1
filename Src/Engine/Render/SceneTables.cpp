// The scene's distance and threshold tables.
#include "Engine/Render/SceneTables.h"

#include <cmath>
#include <cstdlib>

namespace {

// Sixteen bits are enough: the longest entry, (1047, 1047), is 1,480.
uint16_t gDistances[kDistanceTableSide][kDistanceTableSide];
int32_t gThresholds[kLodThresholdCount];
bool gBuilt = false;

} // namespace

void BuildSceneTables()
{
    if (gBuilt)
        return;
    for (int32_t a = 0; a < kDistanceTableSide; ++a)
        for (int32_t b = 0; b < kDistanceTableSide; ++b)
            gDistances[a][b] = uint16_t(std::sqrt(double(a) * a + double(b) * b));
    for (int32_t j = 0; j < kLodThresholdCount; ++j) {
        // Zero up to j = 32, then 3 more per step: j = 100 gives 204, and the last entry is
        // 95,901.
        const int32_t t = 3 * j - 96;
        gThresholds[j] = t < 0 ? 0 : t;
    }
    gBuilt = true;
}

int32_t CellDistance(int32_t dx, int32_t dz)
{
    // Widened first, so that the lowest 32-bit value has an absolute value.
    const int64_t a = std::llabs(int64_t(dx));
    const int64_t b = std::llabs(int64_t(dz));
    // Before the tables are built the length is computed instead, cut to the same whole number:
    // (1, 1) gives 1.
    if (gBuilt && a < kDistanceTableSide && b < kDistanceTableSide)
        return gDistances[a][b];
    const double d = std::sqrt(double(a) * double(a) + double(b) * double(b));
    // Two extreme offsets can give a length beyond 32 bits, so it is capped.
    return d > 2.0e9 ? 2000000000 : int32_t(d);
}

int32_t LodThreshold(int32_t value)
{
    if (!gBuilt)
        BuildSceneTables();
    if (value < 0)
        value = 0;
    if (value >= kLodThresholdCount)
        value = kLodThresholdCount - 1;
    return gThresholds[value];
}
