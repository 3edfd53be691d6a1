#pragma once
// The small point and angle helpers of laying and planning runs, in map cells and radians.

#include "Rail/TrackPiece.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <cmath>

namespace TrackLaying {

inline float Distance(TrackPoint a, TrackPoint b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

inline float Squared(TrackPoint a, TrackPoint b)
{
    return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
}

// a - b wrapped into [-pi, pi].
inline float Difference(float a, float b)
{
    bool wrapped = false;
    return AngleDifference(wrapped, a, b);
}

// The angle in [0, 2 pi).
inline float WrapAngle(float a)
{
    constexpr float kTwoPi = 6.28318531f;
    while (a < 0.0f)
        a += kTwoPi;
    while (a >= kTwoPi)
        a -= kTwoPi;
    return a;
}

// The neighbour of the piece beyond the one it was entered from: its other end neighbour.
inline int32_t Beyond(const TrackPiece& piece, int32_t from)
{
    return piece.end0 == from ? piece.end1 : piece.end0;
}

// Corner i of the piece in cells.
inline TrackPoint Corner(const TrackPiece& piece, int32_t i)
{
    return {piece.section.corners[i][0] / TrackGeometry::kCellSize,
            piece.section.corners[i][2] / TrackGeometry::kCellSize};
}

// The midpoint of the piece's end 0 (corners 0, 1) or end 1 (corners 2, 3).
inline TrackPoint EndMid(const TrackPiece& piece, int32_t end)
{
    return end == 0 ? GetMidpoint(Corner(piece, 0), Corner(piece, 1)) : GetMidpoint(Corner(piece, 2), Corner(piece, 3));
}

// The quarter cell under the point is taken by a building or a tunnel (the layer runs avoid).
inline bool IsBlocked(TrackPoint p)
{
    return gptGameMap && gptGameMap->IsSubCellBlocked(int32_t(p.x * 4.0f), int32_t(p.y * 4.0f), WorldMap::kLayerA);
}

inline bool IsOnWaterOrShore(TrackPoint p)
{
    return gptGameMap && gptGameMap->IsWaterOrShore(int32_t(p.x), int32_t(p.y));
}

// New track is laid electrified.
inline bool ElectrifyOption()
{
    return gptGameSession && gptGameSession->electrifyNewTrack;
}

} // namespace TrackLaying
