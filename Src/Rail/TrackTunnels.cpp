// Tunnels of a run: the hill ahead measured for a tunnel through it, the portal at the entry, the
// level carried through the hill toward the exit height, sections where the ground over the level
// is shallow, and the exit portal.
#include "Rail/TrackDB.h"

#include "Rail/TrackStructureGround.h"
#include "Rail/TrackStructureModels.h"

#include <cmath>

using namespace TrackStructures;
using TrackLaying::Distance;

namespace {

// Decides whether a run of track can go through the hill ahead, then turns its pieces into a
// tunnel one at a time. MeasureTunnelHill probes the terrain and leaves the exit height in laying;
// StartTunnel sets the entry portal, the level and the piece counters; ContinueTunnel shapes one
// more piece per call until it places the exit portal. What passes between the calls lives in
// laying, so StartTunnel has to come before ContinueTunnel.
constexpr float kNoTunnel = 1.5f;
constexpr float kStep = 0.362f;
constexpr float kPieceLength = 33.304f; // world units
constexpr float kLeastRise = 175.0f;
constexpr float kShortestTunnel = 1.81f;
constexpr float kShallowCover = 60.0f;
constexpr int32_t kSlopeStepLimit = 288;
// Stored in structurePiecesLaid, it stays below the 3 that starts the slope, so the level holds
// for the rest of the tunnel.
constexpr int32_t kLevelFixed = -9999;

float PortalDrop(const TrackPiece& piece)
{
    return IsDouble(piece) ? 6.0f : 12.0f;
}

} // namespace

// Returns the angle from entry to exit, negative when the exit lies lower, or kNoTunnel. Positions
// are in cells and heights in world units, hence the kCellSize factor in the slopes.
float TrackDB::MeasureTunnelHill(float x, float y, float heading, float targetX, float targetY)
{
    const TrackPoint start = {x, y};
    const TrackPoint target = {targetX, targetY};
    const float entry = GroundAt(start);
    if (GroundAt(Along(start, heading, 1.448f)) < entry)
        return kNoTunnel;

    const float reach = Distance(start, target);
    float largestRise = 0.0f;
    TrackPoint exit = target;
    // Ends at the first suitable point below the entry, or one probe past the target, in which
    // case the target itself stays the exit.
    for (int32_t i = 1;; ++i) {
        const TrackPoint p = Along(start, heading, kStep * float(i));
        if (!IsOnMap(p.x, p.y) || IsWater(p))
            return kNoTunnel;
        const float h = GroundAt(p);
        largestRise = std::fmax(largestRise, h - entry);
        if (Distance(start, p) > reach)
            break;
        if (h < entry) {
            const float left = GroundAt(Along(p, heading + kPi / 2.0f, TrackGeometry::kHalfSide));
            const float right = GroundAt(Along(p, heading - kPi / 2.0f, TrackGeometry::kHalfSide));
            // The ground across the exit may differ by about 3.3 units (33.304 * tan 0.1); on a
            // steeper side slope the search goes on.
            if (std::atan(std::fabs(left - right) / kPieceLength) <= 0.1f) {
                exit = p;
                break;
            }
        }
    }
    if (largestRise < kLeastRise)
        return kNoTunnel;

    // From the exit back toward the start while the ground keeps falling that way as steeply as
    // a tunnel asks: the portal moves down into a dip behind the exit.
    const float threshold = TunnelThreshold(laying.options.tunnelReadiness);
    float back = heading + kPi;
    TrackPoint at = exit;
    for (int32_t steps = 0;; ++steps) {
        if (steps > kSlopeStepLimit)
            return kNoTunnel;
        TrackPoint next = Along(at, back, kStep);
        if (Distance(start, next) > Distance(start, at)) {
            back += kPi;
            next = Along(at, back, kStep);
        }
        if (!IsOnMap(next.x, next.y))
            break;
        // Positive while the next point lies lower than the present one.
        const float slope = std::atan((GroundAt(at) - GroundAt(next)) / (kStep * TrackGeometry::kCellSize));
        if (slope < threshold)
            break;
        at = next;
    }
    const float length = Distance(start, at);
    // The walk back can make a tunnel too short: an exit 6 steps out (2.172) moved back 2 steps
    // leaves 1.448 and is refused.
    if (length < kShortestTunnel)
        return kNoTunnel;
    // Written after the last refusal, so a refused hill leaves the earlier exit height in place.
    laying.tunnelExitHeight = GroundAt(at);
    return std::atan((laying.tunnelExitHeight - entry) / (length * TrackGeometry::kCellSize));
}

void TrackDB::StartTunnel(int32_t pieceId)
{
    TrackPiece* piece = GetPiece(pieceId);
    if (!piece)
        return;
    // The open end's corners: end 1's when both ends are open.
    const int32_t c = piece->end1 == -1 ? 2 : 0;
    const float k0[2] = {piece->section.corners[c][0], piece->section.corners[c][2]};
    const float k1[2] = {piece->section.corners[c + 1][0], piece->section.corners[c + 1][2]};
    const Ground* ground = TrackPiece::GetTerrain();
    // The higher ground of the two open corners becomes the level, or 0 without terrain.
    const float level = ground ? std::fmax(ground->GetHeightAt(k0[0], k0[1]), ground->GetHeightAt(k1[0], k1[1])) : 0.0f;
    laying.tunnelKind = GameYear() < kFirstConcreteTunnelYear ? kTunnelBrick : kTunnelConcrete;
    piece->AttachModel(kTrackTunnel, TunnelPortalModel(laying.tunnelKind, IsDouble(*piece)), piece->GetHeading(true),
                       0.0f, level - PortalDrop(*piece), kTrackNoType, laying.tunnelKind, true, false);
    SetSideStrips(*piece, false);
    piece->SetFlatHeight(level, true);
    laying.tunnelLevel = level;
    laying.structurePieceCount = 0;
    laying.structurePiecesLaid = 0;
}

void TrackDB::ContinueTunnel(int32_t pieceId, bool nearWaypoint)
{
    TrackPiece* piece = GetPiece(pieceId);
    if (!piece)
        return;
    const TrackPoint centre = {piece->GetCenterX(), piece->GetCenterY()};
    const float ground = GroundAt(centre);
    const float heading = piece->GetHeading(true);
    SetSideStrips(*piece, false);
    // Low ground can end the tunnel from the fifth call at the earliest; a waypoint ends it at any
    // count.
    if ((ground < laying.tunnelLevel && laying.structurePieceCount > 3) || nearWaypoint) {
        piece->AttachModel(kTrackTunnel, TunnelPortalModel(laying.tunnelKind, IsDouble(*piece)), heading + kPi, 0.0f,
                           laying.tunnelLevel - PortalDrop(*piece), kTrackNoType, laying.tunnelKind, true, false);
        piece->SetFlatHeight(laying.tunnelLevel, true);
        laying.tunnelLevel = -1.0f;
        return;
    }
    // Flattened at the old level before the step below, so that a sloping piece joins the one
    // before it.
    piece->SetFlatHeight(laying.tunnelLevel, true);
    // The first three calls stay level. From the fourth, only the open end's corners move to the
    // new level, and the next piece starts from there.
    if (laying.structurePiecesLaid >= 3) {
        const float step = std::tan(laying.tunnelSlope) * kPieceLength;
        const float remaining = laying.tunnelExitHeight - laying.tunnelLevel;
        laying.tunnelLevel += step;
        float c[4][3];
        piece->section.CopyCorners(c);
        const int32_t open = piece->end1 == -1 ? 2 : 0;
        c[open][1] = c[open + 1][1] = laying.tunnelLevel;
        piece->SetCorners(c, true, false, false);
        // The step is already taken here: with 5 remaining and a step of 8, the level ends 3 past
        // the exit height and is then held.
        if (std::fabs(remaining) < std::fabs(step))
            laying.structurePiecesLaid = kLevelFixed;
    }
    // Cover is taken from the level after the step: ground 450 over level 400 leaves 50, which
    // asks for a section model.
    const bool shallow = ground - laying.tunnelLevel < kShallowCover;
    piece->AttachModel(kTrackTunnel, shallow ? TunnelSectionModel(laying.tunnelKind, IsDouble(*piece)) : nullptr,
                       heading + kPi, piece->GetSlopeAngle(true), laying.tunnelLevel - PortalDrop(*piece), kTrackNoType,
                       laying.tunnelKind, false, false);
    ++laying.structurePieceCount;
    // Counting on from kLevelFixed would in time reach 3 again and restart the slope.
    if (laying.structurePiecesLaid != kLevelFixed)
        ++laying.structurePiecesLaid;
}
