// The terrain's height query and the plane helpers behind it.
#include "Engine/Core/MapUnits.h"
#include "Engine/Scene/Ground.h"

#include <climits>

int32_t Ground::TruncateToInt(float value)
{
    // 2147483520 is the largest float below 2^31.
    if (!(value > -2147483520.0f))
        return INT_MIN;
    if (value >= 2147483520.0f)
        return INT_MAX;
    return int32_t(value);
}

void Ground::PlaneThroughPoints(const float p0[3], const float p1[3], const float p2[3], float& a, float& b, float& c,
                                float& d)
{
    float ux = p1[0] - p0[0], uy = p1[1] - p0[1], uz = p1[2] - p0[2];
    float vx = p2[0] - p0[0], vy = p2[1] - p0[1], vz = p2[2] - p0[2];
    a = uy * vz - uz * vy;
    b = uz * vx - ux * vz;
    c = ux * vy - uy * vx;
    d = -(a * p0[0] + b * p0[1] + c * p0[2]);
}

float Ground::PlaneHeightAt(const float p0[3], const float p1[3], const float p2[3], float x, float z)
{
    float a, b, c, d;
    PlaneThroughPoints(p0, p1, p2, a, b, c, d);
    return -(a * x + c * z + d) / b;
}

bool Ground::LocateInCell(float x, float z, CellSpot& spot) const
{
    const float* heights = mHeights[0];
    if (!heights || mSizeX < 2 || mSizeY < 2)
        return false;

    int32_t cx = CellOf(x);
    int32_t cz = CellOf(z);
    // Outside the grid the position is pulled onto its edge; the last column and row are
    // evaluated on the near edge of cell size − 2.
    if (cx < 0) {
        cx = 0;
        x = 0.0f;
    } else if (cx >= mSizeX - 1) {
        cx = mSizeX - 2;
        x = float(cx * MapUnits::kCellSize);
    }
    if (cz < 0) {
        cz = 0;
        z = 0.0f;
    } else if (cz >= mSizeY - 1) {
        cz = mSizeY - 2;
        z = float(cz * MapUnits::kCellSize);
    }

    spot.lx = x - float(cx * MapUnits::kCellSize);
    spot.lz = z - float(cz * MapUnits::kCellSize);
    int32_t row = cz * mRowStride;
    spot.h00 = heights[cx + row];
    spot.h10 = heights[cx + 1 + row];
    spot.h01 = heights[cx + row + mRowStride];
    spot.h11 = heights[cx + 1 + row + mRowStride];
    return true;
}

float Ground::GetHeightAt(float x, float z) const
{
    CellSpot spot;
    if (!LocateInCell(x, z, spot))
        return 0.0f;
    const float p0[3] = {0.0f, spot.h00, 0.0f};
    const float p2[3] = {MapUnits::kCellSizeF, spot.h11, MapUnits::kCellSizeF};
    if (spot.InFirstTriangle()) {
        const float p1[3] = {MapUnits::kCellSizeF, spot.h10, 0.0f};
        return PlaneHeightAt(p0, p1, p2, spot.lx, spot.lz);
    }
    const float p1[3] = {0.0f, spot.h01, MapUnits::kCellSizeF};
    return PlaneHeightAt(p0, p1, p2, spot.lx, spot.lz);
}
