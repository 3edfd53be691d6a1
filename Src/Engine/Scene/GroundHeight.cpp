// The terrain's height query and the plane helpers behind it.
#include "Engine/Core/MapUnits.h"
#include "Engine/Scene/Ground.h"


// Turns three points into a plane a·x + b·y + c·z + d = 0 and solves it for y to get a height. The
// normal is the cross product of the two edges from p0, and d makes the plane pass through p0.
// LoadPlane stores such a plane in a HeightReader, together with the cell and triangle it belongs
// to.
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
    // The points must not lie on one line when seen from above, since b is then zero.
    return -(a * x + c * z + d) / b;
}

bool Ground::LocateInCell(float x, float z, CellSpot& spot) const
{
    // Outside the grid the spot is left unwritten, so callers must check the result.
    int32_t cx = 0, cz = 0;
    if (!FindCell(x, z, cx, cz))
        return false;
    const float* heights = mHeights[0];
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
    HeightReader reader;
    return GetHeightAt(x, z, reader);
}

void Ground::LoadPlane(int32_t cx, int32_t cz, bool firstTriangle, HeightReader& reader) const
{
    // The plane uses cell-local coordinates, with p0 at the origin. Both triangles share the
    // diagonal from p0 to p2; only p1 changes corner. That flips the sign of b, which cancels when
    // solving for height.
    const float* heights = mHeights[0];
    const int32_t row = cz * mRowStride;
    const float p0[3] = {0.0f, heights[cx + row], 0.0f};
    const float p2[3] = {MapUnits::kCellSizeF, heights[cx + 1 + row + mRowStride], MapUnits::kCellSizeF};
    const float p1[3] = {firstTriangle ? MapUnits::kCellSizeF : 0.0f,
                         firstTriangle ? heights[cx + 1 + row] : heights[cx + row + mRowStride],
                         firstTriangle ? 0.0f : MapUnits::kCellSizeF};
    PlaneThroughPoints(p0, p1, p2, reader.a, reader.b, reader.c, reader.d);
    reader.cx = cx;
    reader.cz = cz;
    reader.firstTriangle = firstTriangle;
}
