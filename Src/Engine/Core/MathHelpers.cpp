#include "Engine/Core/MathHelpers.h"

#include "Engine/Core/Memory.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
uint16_t* gGridDistances = nullptr;

// Differences of cells at the ends of the int32 range square beyond int64 and give a distance
// beyond int32: the sum is taken in double and the result held to the int32 range.
int32_t ComputeGridDistance(int64_t dx, int64_t dy)
{
    const double distance = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    return distance >= 2147483647.0 ? INT32_MAX : int32_t(distance);
}
} // namespace

float GetDistance3D(float ax, float ay, float az, float bx, float by, float bz)
{
    const float dx = ax - bx, dy = ay - by, dz = az - bz;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float GetDistance2D(float ax, float ay, float bx, float by)
{
    return std::sqrt(GetDistanceSquared2D(ax, ay, bx, by));
}

float GetDistanceSquared2D(float ax, float ay, float bx, float by)
{
    const float dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

int32_t GetDistanceSquared2DInt(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    // Wraps like the 32-bit arithmetic it stands for, without undefined overflow.
    const uint32_t dx = uint32_t(ax) - uint32_t(bx), dy = uint32_t(ay) - uint32_t(by);
    return int32_t(dx * dx + dy * dy);
}

void BuildGridDistanceTable()
{
    if (gGridDistances)
        return;
    const int32_t side = kGridDistanceTableSide;
    gGridDistances = static_cast<uint16_t*>(AllocateMemory(int32_t(sizeof(uint16_t)) * side * side));
    if (!gGridDistances)
        return;
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x)
            gGridDistances[y * side + x] = uint16_t(ComputeGridDistance(x, y));
    }
}

void FreeGridDistanceTable()
{
    FreeAndNull(gGridDistances);
}

int32_t GetGridDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    const int64_t dx = std::llabs(int64_t(ax) - bx);
    const int64_t dy = std::llabs(int64_t(ay) - by);
    if (gGridDistances && dx < kGridDistanceTableSide && dy < kGridDistanceTableSide)
        return gGridDistances[dy * kGridDistanceTableSide + dx];
    return ComputeGridDistance(dx, dy);
}

int32_t RoundToPowerOfTwo(int32_t n, int32_t up)
{
    if (n < 1 || n > (1 << 30))
        return 0;
    int32_t below = 1;
    while (below < (1 << 30) && below * 2 <= n)
        below *= 2;
    if (below == n)
        return n;
    return up ? below * 2 : below;
}
