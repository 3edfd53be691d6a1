#pragma once
// The ground a structure walk reads (map cells): heights, water, and the year that decides what
// may be built. Shared by the bridge, tunnel and overpass steps of a run.

#include "Rail/TrackLayingGeometry.h"
#include "Rail/TrackPiece.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

namespace TrackStructures {

constexpr float kPi = 3.14159265f;

inline float GroundAt(TrackPoint p)
{
    const Ground* ground = TrackPiece::GetTerrain();
    return ground ? ground->GetHeightAt(p.x * TrackGeometry::kCellSize, p.y * TrackGeometry::kCellSize) : 0.0f;
}

// The map vertex nearest the point is water.
inline bool IsWater(TrackPoint p)
{
    const Ground* ground = TrackPiece::GetTerrain();
    return ground && ground->IsWaterVertex(int32_t(p.x + 0.5f), int32_t(p.y + 0.5f));
}

inline int32_t GameYear()
{
    return gptGameSession ? int32_t(gptGameSession->GetDate().year) : 0;
}

inline TrackPoint Along(TrackPoint p, float heading, float cells)
{
    return {p.x + cells * std::cos(heading), p.y + cells * std::sin(heading)};
}

// The direction (cells, radians) from the piece's end 0 toward its end 1.
inline float ForwardDirection(const TrackPiece& piece)
{
    return GetAngleTo(TrackLaying::EndMid(piece, 0), TrackLaying::EndMid(piece, 1));
}

inline bool IsDouble(const TrackPiece& piece)
{
    return piece.style == kTrackStyleDouble;
}

// Structure pieces drop the ballast bed's sloping sides; plain ones get them back.
inline void SetSideStrips(TrackPiece& piece, bool on)
{
    piece.section.flags = uint8_t(on ? piece.section.flags | TrackSectionBase::kFlagDrawBed
                                     : piece.section.flags & ~TrackSectionBase::kFlagDrawBed);
}

} // namespace TrackStructures
