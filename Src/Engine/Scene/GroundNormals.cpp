// The terrain's vertex normals and the level-of-detail error of each vertex.
#include "Engine/Core/MapUnits.h"
#include "Engine/Scene/Ground.h"

#include <cmath>
#include <vector>

namespace {

// The length of a × b.
float CrossLength(const float* a, const float* b)
{
    // For unit vectors this is the sine of the angle between them: 0 when they are parallel, 1 at
    // a right angle. ComputeLodError relies on the stored normals having unit length.
    float x = a[1] * b[2] - a[2] * b[1];
    float y = a[2] * b[0] - a[0] * b[2];
    float z = a[0] * b[1] - a[1] * b[0];
    return std::sqrt(x * x + y * y + z * z);
}

// The mean of `count` summed normals, normalised, into `out`.
void StoreMeanNormal(float* out, const float sum[3], int32_t count)
{
    // An empty window would otherwise divide by zero; the vertex gets a zero normal instead.
    if (count == 0) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    float x = sum[0] / float(count), y = sum[1] / float(count), z = sum[2] / float(count);
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length > 0.0f) {
        x /= length;
        y /= length;
        z /= length;
    }
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

} // namespace

// The result is the raw cross product of two triangle edges, not a unit vector: y is cell² for
// either triangle and the height differences go into x and z, so summing such normals averages
// slopes. With a cell of 92, h00 = 10 and h10 = h11 = 0, the first triangle gives (920, 8464, 0),
// leaning downhill towards +x.
void Ground::GetNormalAt(float x, float z, float normal[3]) const
{
    CellSpot spot;
    if (!LocateInCell(x, z, spot)) {
        normal[0] = normal[2] = 0.0f;
        normal[1] = 1.0f;
        return;
    }
    const float cell = MapUnits::kCellSizeF;
    normal[1] = cell * cell;
    if (spot.InFirstTriangle()) {
        // Triangle (0, h00, 0), (92, h11, 92), (92, h10, 0): wound like the other one, so that
        // its normal points up too.
        normal[0] = cell * (spot.h00 - spot.h10);
        normal[2] = cell * (spot.h10 - spot.h11);
        return;
    }
    // Triangle (0, h00, 0), (0, h01, 92), (92, h11, 92): (P1 − P0) × (P2 − P0).
    normal[0] = cell * (spot.h01 - spot.h11);
    normal[2] = cell * (spot.h00 - spot.h01);
}

// Averages the raw normals at the grid points around the vertex, nine for an inner one. Vertices
// run to mSizeX and mSizeY inclusive, but sample points stop one short, so the far corner (mSizeX,
// mSizeY) takes a single sample.
void Ground::ComputeVertexNormal(int32_t i, int32_t j)
{
    float* normals = mNormals[0];
    if (!normals || i < 0 || j < 0 || i > mSizeX || j > mSizeY)
        return;
    int32_t q0 = i - 1 > 0 ? i - 1 : 0, q1 = i + 1 < mSizeX - 1 ? i + 1 : mSizeX - 1;
    int32_t r0 = j - 1 > 0 ? j - 1 : 0, r1 = j + 1 < mSizeY - 1 ? j + 1 : mSizeY - 1;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    int32_t count = 0;
    for (int32_t q = q0; q <= q1; ++q) {
        for (int32_t r = r0; r <= r1; ++r) {
            float n[3];
            GetNormalAt(float(q * MapUnits::kCellSize), float(r * MapUnits::kCellSize), n);
            sum[0] += n[0];
            sum[1] += n[1];
            sum[2] += n[2];
            ++count;
        }
    }
    StoreMeanNormal(&normals[3 * (i + j * mRowStride)], sum, count);
}

// Gives the inclusive rectangle the same normals as ComputeVertexNormal, but samples each grid
// point once instead of up to nine times.
void Ground::ComputeVertexNormals(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    float* normals = mNormals[0];
    x0 = x0 > 0 ? x0 : 0;
    y0 = y0 > 0 ? y0 : 0;
    x1 = x1 < mSizeX ? x1 : mSizeX;
    y1 = y1 < mSizeY ? y1 : mSizeY;
    if (!normals || x0 > x1 || y0 > y1 || mSizeX < 1 || mSizeY < 1)
        return;
    // The grid points whose normals the rectangle's vertices average, clamped as for one vertex.
    const int32_t q0 = x0 - 1 > 0 ? x0 - 1 : 0, q1 = x1 + 1 < mSizeX - 1 ? x1 + 1 : mSizeX - 1;
    const int32_t r0 = y0 - 1 > 0 ? y0 - 1 : 0, r1 = y1 + 1 < mSizeY - 1 ? y1 + 1 : mSizeY - 1;
    // Columns x0 = 4 to x1 = 6 on a wide map need points 3 to 7, so width is 5.
    const int32_t width = q1 - q0 + 1;
    std::vector<float> points(size_t(width) * size_t(r1 - r0 + 1) * 3);
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t q = q0; q <= q1; ++q)
            GetNormalAt(float(q * MapUnits::kCellSize), float(r * MapUnits::kCellSize),
                        &points[(size_t(r - r0) * size_t(width) + size_t(q - q0)) * 3]);
    // Summed in the order of ComputeVertexNormal, so each normal comes out bit for bit the same.
    for (int32_t j = y0; j <= y1; ++j) {
        const int32_t ra = j - 1 > 0 ? j - 1 : 0, rb = j + 1 < mSizeY - 1 ? j + 1 : mSizeY - 1;
        for (int32_t i = x0; i <= x1; ++i) {
            const int32_t qa = i - 1 > 0 ? i - 1 : 0, qb = i + 1 < mSizeX - 1 ? i + 1 : mSizeX - 1;
            float sum[3] = {0.0f, 0.0f, 0.0f};
            int32_t count = 0;
            // Columns stay outer although the points are stored row by row: float sums depend on
            // the order of addition.
            for (int32_t q = qa; q <= qb; ++q) {
                for (int32_t r = ra; r <= rb; ++r) {
                    const float* n = &points[(size_t(r - r0) * size_t(width) + size_t(q - q0)) * 3];
                    sum[0] += n[0];
                    sum[1] += n[1];
                    sum[2] += n[2];
                    ++count;
                }
            }
            StoreMeanNormal(&normals[3 * (i + j * mRowStride)], sum, count);
        }
    }
}

// Measures how far the normals around the vertex bend away from its own, so the level 0 normals
// must be computed first.
void Ground::ComputeLodError(int32_t i, int32_t j)
{
    const float* normals = mNormals[0];
    uint16_t* errors = mLodErrors[0];
    if (!normals || !errors || i < 0 || j < 0 || i > mSizeX || j > mSizeY)
        return;
    const float* n = &normals[3 * (i + j * mRowStride)];
    int32_t k0 = i - 1 > 0 ? i - 1 : 0, k1 = i + 1 < mSizeX - 1 ? i + 1 : mSizeX - 1;
    int32_t r0 = j - 1 > 0 ? j - 1 : 0, r1 = j + 1 < mSizeY - 1 ? j + 1 : mSizeY - 1;
    float sum = 0.0f;
    int32_t count = 0;
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t k = k0; k <= k1; ++k) {
            if (k == i && r == j)
                continue;
            sum += CrossLength(n, &normals[3 * (k + r * mRowStride)]) * 22.5f;
            ++count;
        }
    }
    // A map of one cell leaves vertex (0, 0) no neighbour; its error then keeps its old value.
    if (count == 0)
        return;
    // Eight neighbours with a sine of 0.1 each sum to 18, giving 19 × 30 / 8 = 71.25; flat ground
    // still gets 3.75.
    float e = (sum + 1.0f) * 30.0f / float(count);
    if (e < 0.0f)
        e = 0.0f;
    if (mGroundType && mGroundType[i + j * mRowStride] == 0) {
        e += 5.0f;
        // These bounds keep the search for neighbours inside the grid; water at the map's edge
        // keeps just the added 5.
        if (i > 0 && i < mSizeX - 2 && j > 0 && j < mSizeY - 2) {
            // Water at a shore is never drawn coarser.
            bool shore = false;
            for (int32_t dz = -1; dz <= 1 && !shore; ++dz)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if ((dx || dz) && mGroundType[i + dx + (j + dz) * mRowStride] != 0)
                        shore = true;
            if (shore)
                e = 16382.0f;
        }
    }
    float bias = 0.0f;
    if (mLodBias) {
        int32_t shift = mLevelShift < 0 ? 0 : mLevelShift > kLevels - 1 ? kLevels - 1 : mLevelShift;
        bias = float(mLodBias[i + j * ((mSizeX >> shift) + 1)]);
    }
    float stored = (e + bias) * mLodErrorScale;
    // Written as a negated comparison so that NaN is capped too; the cap must precede the integer
    // casts, since a larger value would not fit 16 bits.
    if (!(stored < 65530.0f))
        stored = 65530.0f;
    // A negative sum of error and bias is stored as 0, and fractions are cut off.
    errors[i + j * mRowStride] = uint16_t(stored > 0.0f ? int32_t(stored) : 0);
}
