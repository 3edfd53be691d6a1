// The terrain's water flow field: which way the shore waves run at each open-water vertex, and the
// river flow held at one length; the shoreline strips are then rebuilt from it.
#include "Engine/Scene/Ground.h"

#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Scene/ShorelineObject.h"

#include <cmath>

namespace {

// Builds the flow in two passes over one window of vertices. The first pass rescales river vectors
// already in mFlowX and mFlowZ, clears land, and gives open water a vector pointing towards nearby
// shore. The second pass averages or clears those vectors in place, so it must run after the first
// is complete. Shoreline objects of the touched chunks are rebuilt last, once the vectors are
// final. The length 125 keeps each component within int8_t.
constexpr float kFlowLength = 125.0f;

bool IsOpenOrLevelWater(uint8_t code)
{
    return code == GroundVertexInfo::kWater || code == GroundVertexInfo::kLevelWater;
}

bool IsWaterWithRiver(uint8_t code)
{
    return code == GroundVertexInfo::kWaterWithRiver || code == GroundVertexInfo::kLevelWaterWithRiver;
}

// (x, z) scaled to the flow length, truncated toward zero.
void StoreScaled(int8_t& fx, int8_t& fz, float x, float z, float length)
{
    // For (1, 1) the length is 1.414, so each component becomes 88. The length must not be zero;
    // callers test it first.
    fx = int8_t(int32_t(x / length * kFlowLength));
    fz = int8_t(int32_t(z / length * kFlowLength));
}

} // namespace

// The window is half-open: x1 and y1 are excluded from the vertex loops. If a needed array is
// absent, nothing changes and no shoreline is rebuilt.
void Ground::ComputeFlow(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!mVertexRecords || !mFlowX || !mFlowZ || !mGroundType)
        return;
    // The clamps leave a border, so the one-step neighbour reads in the first pass and the
    // three-step reads in the smoothing stay inside the arrays without further tests.
    x0 = x0 > 1 ? x0 : 1;
    y0 = y0 > 1 ? y0 : 1;
    x1 = x1 < mSizeX - 2 ? x1 : mSizeX - 2;
    y1 = y1 < mSizeY - 2 ? y1 : mSizeY - 2;
    const int32_t stride = mRowStride;

    for (int32_t y = y0; y < y1; ++y) {
        RunLoadingPump();
        for (int32_t x = x0; x < x1; ++x) {
            const int32_t v = x + y * stride;
            const GroundVertexInfo& record = mVertexRecords[v];
            const uint8_t code = record.GetWaterCode();
            int8_t& fx = mFlowX[v];
            int8_t& fz = mFlowZ[v];
            if (code == GroundVertexInfo::kLand) {
                fx = fz = 0;
                continue;
            }
            if (!IsOpenOrLevelWater(code)) {
                if (record.IsRiver()) {
                    // A river keeps its direction: (30, 40) has length 50 and becomes (75, 100). A
                    // near-zero vector is left alone, which avoids dividing by zero.
                    float length = std::sqrt(float(fx) * float(fx) + float(fz) * float(fz));
                    if (length > 0.001f)
                        StoreScaled(fx, fz, float(fx), float(fz), length);
                }
                continue;
            }
            // Cleared up front, so each early exit below leaves the vertex without a wave.
            fx = fz = 0;
            if (record.GetCalmBit())
                continue;
            // Near a river mouth the river's own flow rules.
            bool nearRiver = false;
            for (int32_t wy = y - 2; wy <= y + 2 && !nearRiver; ++wy) {
                // The five-by-five window can reach past the clamped border, so it needs its own
                // bounds tests.
                if (wy < 0 || wy > mSizeY - 2)
                    continue;
                for (int32_t wx = x - 2; wx <= x + 2; ++wx)
                    if (wx >= 0 && wx <= mSizeX - 2 && IsWaterWithRiver(mVertexRecords[wx + wy * stride].GetWaterCode()))
                        nearRiver = true;
            }
            if (nearRiver)
                continue;
            int32_t dx = 0, dz = 0, count = 0;
            for (int32_t oz = -1; oz <= 1; ++oz) {
                for (int32_t ox = -1; ox <= 1; ++ox) {
                    // Sums the offsets towards neighbours that are not open water, so the result
                    // points at the shore. With land along the whole +x side, dx = 3, dz = 0 and
                    // count = 3, which is stored as (125, 0).
                    if ((ox || oz) && !IsOpenOrLevelWater(mVertexRecords[v + ox + oz * stride].GetWaterCode())) {
                        dx += ox;
                        dz += oz;
                        ++count;
                    }
                }
            }
            for (uint8_t* layer : mDetail)
                if (layer)
                    layer[v] = 255;
            float length = std::sqrt(float(dx * dx + dz * dz));
            // Opposite shores cancel to length zero and must stop here, before the division.
            if (count < 2 || count > 4 || !(length > 0.001f))
                continue;
            // The water must reach 8 steps out the other way; a bay too narrow gets no waves.
            const float stepX = -float(dx) / length, stepZ = -float(dz) / length;
            float px = float(x), pz = float(y);
            bool blocked = false;
            for (int32_t step = 0; step < 8; ++step) {
                px += stepX;
                pz += stepZ;
                int32_t col = int32_t(px), row = int32_t(pz);
                // Leaving the map ends the walk unblocked, so water running off the edge counts as
                // open.
                if (col < 0 || col >= mSizeX || row < 0 || row >= mSizeY)
                    break;
                if (mGroundType[col + row * stride] != 0) {
                    blocked = true;
                    break;
                }
            }
            if (!blocked)
                StoreScaled(fx, fz, float(dx), float(dz), length);
        }
    }

    // Smoothing in place: a wave keeps its direction only where few waves run around it.
    for (int32_t y = y0 + 2; y < y1 - 2; ++y) {
        RunLoadingPump();
        for (int32_t x = x0 + 2; x < x1 - 2; ++x) {
            const int32_t v = x + y * stride;
            // A vector with either component zero, such as (125, 0), is neither smoothed nor
            // cleared here, nor does it count as a neighbour below.
            if (!IsOpenOrLevelWater(mVertexRecords[v].GetWaterCode()) || !mFlowX[v] || !mFlowZ[v])
                continue;
            float sumX = 0.0f, sumZ = 0.0f;
            int32_t found = 0;
            for (int32_t wy = y - 3; wy <= y + 3; ++wy) {
                // The vertex's own row and column are left out, so at most 36 neighbours count.
                // Earlier rows already hold smoothed or cleared values, so the scan order affects
                // the result.
                if (wy == y)
                    continue;
                for (int32_t wx = x - 3; wx <= x + 3; ++wx) {
                    const int32_t w = wx + wy * stride;
                    if (wx == x || !mFlowX[w] || !mFlowZ[w])
                        continue;
                    sumX += float(mFlowX[w]);
                    sumZ += float(mFlowZ[w]);
                    ++found;
                }
            }
            if (found < 1 || found > 4) {
                mFlowX[v] = mFlowZ[v] = 0;
                continue;
            }
            float meanX = sumX / float(found), meanZ = sumZ / float(found);
            float length = std::sqrt(meanX * meanX + meanZ * meanZ);
            // The mean is stretched back to full length: (88, 88) and (88, -88) average to (88,
            // 0), stored as (125, 0). Vectors that cancel out leave no wave.
            if (length > 0.0f)
                StoreScaled(mFlowX[v], mFlowZ[v], meanX, meanZ, length);
            else
                mFlowX[v] = mFlowZ[v] = 0;
        }
    }

    if (!mChunkShores)
        return;
    // Here x1 counts as included, so a window ending on a chunk boundary also rebuilds the next
    // chunk, up to the last one on the map.
    const int32_t lastColumn = (x1 >> MapUnits::kChunkShift) < (mSizeX >> MapUnits::kChunkShift) - 1
                                   ? x1 >> MapUnits::kChunkShift
                                   : (mSizeX >> MapUnits::kChunkShift) - 1;
    const int32_t lastRow = (y1 >> MapUnits::kChunkShift) < (mSizeY >> MapUnits::kChunkShift) - 1
                                ? y1 >> MapUnits::kChunkShift
                                : (mSizeY >> MapUnits::kChunkShift) - 1;
    for (int32_t cx = x0 >> MapUnits::kChunkShift; cx <= lastColumn; ++cx) {
        RunLoadingPump();
        for (int32_t cy = y0 >> MapUnits::kChunkShift; cy <= lastRow; ++cy)
            if (ShorelineObject* shore = GetChunkShore(cx, cy))
                shore->Rebuild();
    }
}
