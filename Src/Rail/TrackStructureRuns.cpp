// The ground or structure of each laid piece (plain, bridge or tunnel), and after a run its
// overpasses, level crossings, ramps and ballast caps; the models of a structure run swapped when
// its style changes.
#include "Rail/TrackDB.h"

#include "Rail/TrackPieceSection.h"
#include "Rail/TrackStructureGround.h"
#include "Rail/TrackStructureModels.h"

#include <cmath>

using namespace TrackStructures;
using TrackLaying::Beyond;
using TrackLaying::Distance;

namespace {

// In cells, from the piece's centre. A piece at this distance or closer counts as having reached
// the waypoint.
constexpr float kNearWaypoint = 1.086f;
constexpr float kLookBack = 0.724f;
// In radians, measured from parallel in either direction.
constexpr float kLevelCrossingAngle = 0.6f;
constexpr float kFarCrossing = 3.5f;
constexpr float kOverpassLift = 31.0f;
// Counted in pieces, not cells, on each side of the piece where a structure would begin.
constexpr int32_t kTunnelSpacing = 4;

bool IsStructure(const TrackPiece* piece)
{
    // A range test, so it relies on the order of the structure kinds: whatever lies between bridge
    // and overpass counts as a structure. Null counts as none.
    return piece && piece->structureKind >= kTrackBridge && piece->structureKind <= kTrackOverpass;
}

bool IsOverpassPart(const TrackPiece* piece)
{
    return piece && (piece->structureKind == kTrackOverpass || piece->structureKind == kTrackRampLanding ||
                     piece->structureKind == kTrackRampPiece);
}

} // namespace

// Refuses a piece that sits on a branch or has no neighbour at all, then looks outward from both
// ends for a tunnel. The same test guards bridges as well as tunnels, so neither starts within
// four pieces of an existing tunnel.
bool TrackDB::CanStartStructure(int32_t pieceId) const
{
    const TrackPiece* piece = GetPiece(pieceId);
    if (!piece || piece->branch != -1 || (piece->end0 == -1 && piece->end1 == -1))
        return false;
    for (int32_t end = 0; end < 2; ++end) {
        int32_t cameFrom = pieceId;
        int32_t next = piece->GetEndNeighbour(end);
        for (int32_t n = 0; n < kTunnelSpacing; ++n) {
            const TrackPiece* at = GetPiece(next);
            // The track ends here, which clears this side only; the other end is still searched.
            if (!at)
                break;
            if (at->structureKind == kTrackTunnel)
                return false;
            // The piece just left tells Beyond which way to go on, so both ids have to move
            // forward together.
            const int32_t out = Beyond(*at, cameFrom);
            cameFrom = next;
            next = out;
        }
    }
    return true;
}

// Levels the piece across its width and joins it to neighbouring structures. Corners 0 and 1
// belong to end 0, corners 2 and 3 to end 1, and index 1 of each corner is its height. Where a
// neighbour is a bridge, tunnel or overpass, its end height replaces the ground height, so the
// rails meet without a step.
void TrackDB::FitPieceToGround(int32_t pieceId)
{
    TrackPiece* piece = GetPiece(pieceId);
    if (!piece)
        return;
    float c[4][3];
    piece->section.CopyCorners(c);
    // The higher corner wins at each end: heights 10 and 12 both become 12, so neither side drops
    // below the height it had.
    c[0][1] = c[1][1] = std::fmax(c[0][1], c[1][1]);
    c[2][1] = c[3][1] = std::fmax(c[2][1], c[3][1]);
    for (int32_t end = 0; end < 2; ++end) {
        const TrackPiece* n = GetPiece(piece->GetEndNeighbour(end));
        if (!IsStructure(n))
            continue;
        // The neighbour may be laid the other way round, so it is asked which of its own ends
        // touches this piece. An answer other than 0 or 1 gives no end height to copy, and the
        // ground height stays.
        const int32_t joined = n->JoinedEndOf(*piece);
        if (joined != 0 && joined != 1)
            continue;
        const float h = joined == 0 ? n->section.startHeight : n->section.endHeight;
        const int32_t k = end == 0 ? 0 : 2;
        c[k][1] = c[k + 1][1] = h;
    }
    piece->SetCorners(c, true, false, false);
}

// Passes true as the first argument for indices 0, 6, 12 and so on, and false for those between.
// Pieces in a bridge or tunnel skip this helper and pass false regardless of index.
void TrackDB::ElectrifyLaidPiece(int32_t pieceId, int32_t index)
{
    if (TrackPiece* piece = GetPiece(pieceId))
        piece->Electrify(index % 6 == 0, false, false);
}

// Decides what a freshly laid piece becomes. A bridge or tunnel already under way takes precedence
// and is continued; otherwise the slope at the open end may start a tunnel, and a falling slope or
// water may start a bridge. What is left is fitted to the ground. It returns false when the piece
// is missing, when the bridge step fails, or when a wet piece gets no bridge.
bool TrackDB::FitLaidPiece(int32_t pieceId, float waypointX, float waypointY, int32_t index, int32_t companyId,
                           bool headingLocked, bool continuation)
{
    TrackPiece* piece = GetPiece(pieceId);
    if (!piece)
        return false;
    const bool electrify = TrackLaying::ElectrifyOption() && index >= 0;
    const TrackPoint centre = {piece->GetCenterX(), piece->GetCenterY()};
    const TrackPoint waypoint = {waypointX, waypointY};
    // A level of -1 means that no such structure is under way; these two fields carry the state
    // from one piece to the next.
    const bool bridging = laying.bridgeDeckHeight != -1.0f, tunnelling = laying.tunnelLevel != -1.0f;
    const float toWaypoint = Distance(centre, waypoint);
    bool near = false;
    TrackPoint ahead = waypoint;
    if (toWaypoint > kNearWaypoint) {
        // The point aimed at lies 0.724 cells short of the waypoint, on the side facing the piece.
        // With the centre 3 cells away, it is about 2.276 cells ahead.
        ahead = Along(waypoint, GetAngleTo(waypoint, centre), kLookBack);
    } else if (!bridging && !tunnelling) {
        if (electrify)
            ElectrifyLaidPiece(pieceId, index);
        FitPieceToGround(pieceId);
        return true;
    } else {
        near = true;
    }

    if (tunnelling || bridging) {
        bool result = true;
        if (tunnelling)
            ContinueTunnel(pieceId, near);
        else
            result = ContinueBridge(pieceId);
        // Looked up again because the continue step works on the database; the pointer is used
        // only if the id still resolves.
        if (electrify && GetPiece(pieceId))
            piece->Electrify(false, false, false);
        return result;
    }

    // The slope and heading at the piece's open end.
    float slope = 0.0f, heading = ForwardDirection(*piece);
    // The open end is the one without a neighbour. ForwardDirection points from end 0 to end 1, so
    // leaving through end 0 needs half a turn. With both ends open, end 0 is used; with neither
    // open, the slope stays 0 and neither threshold is passed.
    if (piece->end0 == -1) {
        slope = piece->GetSlopeAngle(false);
        heading += kPi;
    } else if (piece->end1 == -1) {
        slope = piece->GetSlopeAngle(true);
    }
    const bool wet = TrackLaying::IsOnWaterOrShore(centre);
    bool result = true;
    bool structure = false;
    // Starting a structure needs a locked heading and an index of 0 or more; other pieces drop
    // through to the plain case below.
    if (slope > TunnelThreshold(laying.options.tunnelReadiness) && index >= 0 && headingLocked) {
        structure = true;
        if (CanStartStructure(pieceId)) {
            laying.tunnelSlope = MeasureTunnelHill(centre.x, centre.y, heading, ahead.x, ahead.y);
            // A measurement of 0.5 or more rules the tunnel out, and the field is cleared so that
            // the refused value does not linger in the laying state.
            if (laying.tunnelSlope < 0.5f)
                StartTunnel(pieceId);
            else
                laying.tunnelSlope = 0.0f;
        }
        // The level is still -1 when no tunnel was started, so the piece stays on the surface and
        // the call still succeeds.
        if (laying.tunnelLevel == -1.0f)
            FitPieceToGround(pieceId);
    } else if ((slope < BridgeThreshold(laying.options.bridgeReadiness) || wet) && index >= 0 && headingLocked) {
        structure = true;
        if (CanStartStructure(pieceId)) {
            float highest = 0.0f, span = 0.0f;
            bool crossesWater = false;
            if (!FindBridgeSpan(centre.x, centre.y, heading, ahead.x, ahead.y, companyId, continuation ? 60.0f : 40.0f,
                                highest, crossesWater, span))
                result = !wet;
            else if (!near)
                result = StartBridge(pieceId, wet, heading, highest + 10.0f, crossesWater, span);
        } else {
            result = !wet;
        }
        if (result && laying.bridgeDeckHeight == -1.0f)
            FitPieceToGround(pieceId);
    }
    if (!structure) {
        if (electrify)
            ElectrifyLaidPiece(pieceId, index);
        FitPieceToGround(pieceId);
        return true;
    }
    if (result && TrackLaying::ElectrifyOption())
        piece->Electrify(false, false, false);
    return result;
}

// ---- After a run.

template <typename Visit>
static void WalkNewPieces(TrackDB& db, int32_t pieceId, int32_t direction, Visit visit)
{
    // Visits the pieces of the latest run one after another, starting at pieceId and leaving
    // through the given end. The visitor returns false to stop the walk. The next id is read after
    // the visit, so a visitor may restyle the piece but must leave its end links usable.
    TrackPiece* piece = db.GetPiece(pieceId);
    if (!piece)
        return;
    int32_t cameFrom = -1, at = pieceId;
    // Bounds the walk by the number of pieces, so damaged links that form a loop elsewhere than at
    // the start cannot keep it going.
    for (int32_t guard = 0; guard <= db.Count(); ++guard) {
        TrackPiece* p = db.GetPiece(at);
        // From the second piece on, the piece has to link back through one of its ends. One that
        // is joined to the previous piece by its branch is not followed.
        if (!p || (cameFrom != -1 && (p->branch == cameFrom || (p->end0 != cameFrom && p->end1 != cameFrom))))
            return;
        // A lower serial means the piece was there before this run, so older track is left
        // untouched.
        if (p->buildSerial < db.laying.runStartSerial)
            return;
        if (!visit(*p))
            return;
        const int32_t next = cameFrom == -1 ? p->GetEndNeighbour(direction) : Beyond(*p, cameFrom);
        cameFrom = at;
        at = next;
        if (at == pieceId)
            return;
    }
}

// Looks along the new pieces for track they overlap and settles each case as a level crossing or
// an overpass, noting the outcome in laying.crossing. Linked track or a shallow angle makes a
// level crossing and ends the walk; other overlaps lift the new piece onto a deck.
void TrackDB::BuildOverpasses(int32_t pieceId, int32_t direction, int32_t mode)
{
    // Kept across visits so that neighbouring pieces over the same obstacle share one flat deck. A
    // plain piece with nothing beneath it resets it to -1, and the next obstacle is measured
    // afresh.
    float deck = -1.0f;
    WalkNewPieces(*this, pieceId, direction, [&](TrackPiece& piece) {
        if (piece.structureKind != kTrackPlain)
            return true;
        int32_t blockerId = -1;
        piece.FindOverlappingPiece(blockerId);
        TrackPiece* blocker = GetPiece(blockerId);
        if (!blocker) {
            deck = -1.0f;
            return true;
        }
        if (!laying.options.overpasses) {
            piece.FindCrossing(blockerId, true);
            return true;
        }
        const TrackPiece* start = GetPiece(laying.startPiece);
        if (!start || start->line != blocker->line)
            laying.crossing[kCrossesLine] = 1;
        // Linked means one piece branches from the other, or both share a neighbour. The -1 checks
        // matter: without them two unconnected open ends would compare equal and pass as a shared
        // neighbour.
        const bool linked = blocker->branch == piece.id || piece.branch == blockerId ||
                            (blocker->end0 != -1 && (blocker->end0 == piece.end0 || blocker->end0 == piece.end1)) ||
                            (blocker->end1 != -1 && (blocker->end1 == piece.end0 || blocker->end1 == piece.end1));
        if (linked) {
            laying.crossing[kLevelCrossingMade] = 1;
            piece.FindCrossing(blockerId, true);
            return false;
        }
        const float between = std::fabs(TrackLaying::Difference(piece.GetHeading(true), blocker->GetHeading(true)));
        // Headings may run the same way or opposite ways, so both ends of the range count: 0.4 and
        // 2.8 make a level crossing, 1.2 goes on to the overpass.
        if (between < kLevelCrossingAngle || between > kPi - kLevelCrossingAngle) {
            const TrackPoint at = {piece.GetCenterX(), piece.GetCenterY()};
            // The flag is raised only when the crossing is more than 3.5 cells from both the start
            // of the run and the pointer.
            if (Distance(at, {laying.startX, laying.startY}) > kFarCrossing &&
                Distance(at, {laying.pointerX, laying.pointerY}) > kFarCrossing)
                laying.crossing[kFarLevelCrossing] = 1;
            piece.FindCrossing(blockerId, true);
            return false;
        }
        if (deck == -1.0f) {
            float c[4][3];
            blocker->section.CopyCorners(c);
            // The average of the blocker's four corner heights plus the lift: 10, 10, 12 and 12
            // give 11 + 31 = 42.
            deck = (c[0][1] + c[1][1] + c[2][1] + c[3][1]) / 4.0f + kOverpassLift;
        }
        piece.AttachModel(kTrackOverpass, OverpassSectionModel(IsDouble(piece)), piece.GetHeading(true) + kPi, 0.0f,
                          deck, kTrackNoType, kTrackNoType, false, false);
        SetSideStrips(piece, false);
        piece.SetFlatHeight(deck, true);
        laying.crossing[kOverpassBuilt] = 1;
        // In other modes the piece still gets its deck and model, but the world cells and the
        // blocker's special object are left alone.
        if (mode == kRunBuild || mode == kRunCommitted) {
            piece.MarkWorldCells();
            if (blocker->IsElectrified())
                blocker->RemoveSpecialObject();
        }
        return true;
    });
}

// The ballast cap on a plain neighbour where it meets a structure piece, at the structure's height.
static void CapNeighbour(TrackPiece& structure, TrackPiece& neighbour, bool doubleTrack, float yaw)
{
    const TrackPieceSection* live = structure.Live();
    // The position along the structure runs from 0 at end 0 to 1 at end 1, and the cap takes the
    // height at the end that touches the neighbour. Without a live section, the piece's rail
    // height stands in.
    const float t = structure.end1 == neighbour.id ? 1.0f : 0.0f;
    const float height = live ? live->GetHeightAlong(t) : structure.GetRailHeight();
    neighbour.AttachModel(kModelRoleBallastCap, BallastCapModel(doubleTrack), yaw, 0.0f, height, kTrackNoType,
                          kTrackNoType, false, false);
}

// Runs over the same new pieces and completes the structures found: overpasses get ramps on both
// sides, or are taken down, and bridges get caps where they meet other track. It acts on the
// overpass kind set by BuildOverpasses, so that has to run first.
void TrackDB::BuildBallastCaps(int32_t pieceId, int32_t direction, int32_t mode)
{
    WalkNewPieces(*this, pieceId, direction, [&](TrackPiece& piece) {
        if (piece.structureKind == kTrackOverpass) {
            float stepA = 0.0f, stepB = 0.0f;
            // Both sides have to pass before either ramp is built, so a failure on the second side
            // does not leave a ramp on the first.
            if (CheckRamp(piece.id, piece.end0, stepA) && CheckRamp(piece.id, piece.end1, stepB)) {
                BuildRamp(piece.id, piece.end0, stepA, mode);
                BuildRamp(piece.id, piece.end1, stepB, mode);
                for (int32_t end = 0; end < 2; ++end) {
                    TrackPiece* n = GetPiece(piece.GetEndNeighbour(end));
                    // Between two overpass pieces the deck simply continues, so a cap belongs only
                    // at its outer edge.
                    if (!n || n->structureKind == kTrackOverpass)
                        continue;
                    // The neighbour's heading is turned by half a circle when its end 0 is the one
                    // touching the structure, so the cap faces consistently however the piece was
                    // laid.
                    const float yaw = n->GetHeading(true) + (n->end0 == piece.id ? kPi : 0.0f);
                    CapNeighbour(piece, *n, IsDouble(piece), yaw);
                }
                return true;
            }
            laying.crossing[kOverpassImpossible] = 1;
            TakeDownOverpass(piece.id);
            return true;
        }
        if (piece.structureKind == kTrackBridge) {
            for (int32_t end = 0; end < 2; ++end) {
                TrackPiece* n = GetPiece(piece.GetEndNeighbour(end));
                if (!n || n->structureKind == kTrackBridge)
                    continue;
                const int32_t opposite = piece.GetEndNeighbour(1 - end);
                float step = 0.0f;
                if (CheckRamp(piece.id, opposite, step))
                    BuildRamp(piece.id, opposite, step, mode);
                float yaw = n->GetHeading(true) + (n->end0 == piece.id ? kPi : 0.0f);
                // A suspension bridge uses the one heading stored for the whole bridge, provided
                // it is not 0, instead of the neighbour's own.
                if (piece.bridgeType == kBridgeSuspension && laying.bridgeHeading != 0.0f)
                    yaw = laying.bridgeHeading;
                CapNeighbour(piece, *n, IsDouble(piece), yaw);
            }
        }
        return true;
    });
}

// Returns a whole overpass to plain track, ramps included, by walking outward from pieceId through
// both ends until a piece is no longer part of it. Pieces turned plain here are passed over when
// the cap walk reaches them.
void TrackDB::TakeDownOverpass(int32_t pieceId)
{
    TrackPiece* first = GetPiece(pieceId);
    if (!first)
        return;
    auto flatten = [](TrackPiece& p) {
        // The structure kind is cleared before the refit, so the piece is fitted to the ground as
        // plain track.
        SetSideStrips(p, true);
        p.UnmarkWorldCells(false);
        p.ReleaseModels(false);
        p.rampPass = 0;
        p.SetStructure(kTrackPlain, kTrackNoType, kTrackNoType, false);
        p.RefitToGround(true);
    };
    for (int32_t end = 0; end < 2; ++end) {
        int32_t cameFrom = pieceId;
        int32_t next = first->GetEndNeighbour(end);
        for (int32_t guard = 0; guard < Count(); ++guard) {
            TrackPiece* p = GetPiece(next);
            if (!IsOverpassPart(p) || next == pieceId)
                break;
            const int32_t out = Beyond(*p, cameFrom);
            flatten(*p);
            cameFrom = next;
            next = out;
        }
    }
    // The starting piece comes last because both outward walks begin from its end links.
    flatten(*first);
}

// The model a structure piece shows on single or double track, or null for a piece that shows
// none (a deep tunnel piece, a bridge piece between sections).
static const char* StructureModelFor(const TrackPiece& piece, bool doubleTrack)
{
    const bool end = (piece.stateFlags & TrackPiece::kStateStructureEnd) != 0;
    switch (piece.structureKind) {
    case kTrackTunnel:
        return end ? TunnelPortalModel(piece.tunnelType, doubleTrack) : TunnelSectionModel(piece.tunnelType, doubleTrack);
    case kTrackOverpass:
        return OverpassSectionModel(doubleTrack);
    case kTrackBridge:
        // Role 0 and the plain tower role fall through to the section model; the remaining roles
        // go to the cap table, which may have no model for them.
        if (piece.bridgeType == kBridgeSuspension && piece.suspensionRole != 0 && piece.suspensionRole != kRoleTower)
            return SuspensionCapModel(piece.suspensionRole, doubleTrack);
        // A suspension bridge's end pieces get their look from their role, so the end flag is
        // ignored for that kind.
        return end && piece.bridgeType != kBridgeSuspension ? BridgeEndModel(piece.bridgeType, doubleTrack)
                                                            : BridgeSectionModel(piece.bridgeType, doubleTrack);
    default:
        return nullptr;
    }
}

// Tells a piece with models attached from one that has none, so a style change replaces models but
// does not add them to bare pieces.
static bool ShowsModel(TrackPiece& piece)
{
    const TrackPieceSection* live = piece.Live();
    return live && live->AttachedCount() > 0;
}

// The piece's models swapped for the style's, and the ballast caps of its plain neighbours.
static void SwapStructureModels(TrackPiece& piece, bool doubleTrack)
{
    if (ShowsModel(piece))
        if (const char* model = StructureModelFor(piece, doubleTrack))
            piece.AttachInfrastructureModel(model);
    // Suspension bridges and tunnels leave their neighbours' models alone. For the others, only a
    // plain neighbour that already shows a model has it replaced.
    const bool capped = piece.structureKind == kTrackOverpass ||
                        (piece.structureKind == kTrackBridge && piece.bridgeType != kBridgeSuspension);
    for (TrackPiece* n : {piece.GetEnd0Piece(), piece.GetEnd1Piece()})
        if (capped && n && n->structureKind == kTrackPlain && ShowsModel(*n))
            n->AttachInfrastructureModel(BallastCapModel(doubleTrack));
}

// Spreads double track from a piece that already has that style along the rest of its structure,
// in both directions. Wooden bridges are refused, as they have only a single-track model. The
// first piece's electrification is passed on to each piece that changes style.
void TrackDB::SetStructureRunDouble(int32_t pieceId)
{
    TrackPiece* first = GetPiece(pieceId);
    if (!IsStructure(first) || first->style != kTrackStyleDouble ||
        (first->structureKind == kTrackBridge && first->bridgeType == kBridgeWood))
        return;
    const int32_t kind = first->structureKind;
    const int32_t electrified = first->IsElectrified();
    SwapStructureModels(*first, true);
    for (int32_t end = 0; end < 2; ++end) {
        int32_t cameFrom = pieceId;
        int32_t next = first->GetEndNeighbour(end);
        // Counts the end pieces met in this direction, including the first piece if it is one.
        // Starting at one end of a bridge, the count is 1; the far end is still swapped and makes
        // it 2, after which bridge pieces further on change style but keep their models.
        int32_t endsMet = (first->stateFlags & TrackPiece::kStateStructureEnd) ? 1 : 0;
        for (int32_t guard = 0; guard < Count(); ++guard) {
            TrackPiece* p = GetPiece(next);
            if (!p || next == pieceId)
                break;
            if (p->structureKind != kind) {
                // The first piece of another kind has its transition resolved against the changed
                // structure, and the walk stops there.
                p->ResolveTransition(false);
                break;
            }
            if (p->style != kTrackStyleDouble)
                p->SetStyle(kTrackStyleDouble, electrified, true, false);
            if (kind != kTrackBridge || endsMet < 2)
                SwapStructureModels(*p, true);
            endsMet += (p->stateFlags & TrackPiece::kStateStructureEnd) ? 1 : 0;
            const int32_t out = Beyond(*p, cameFrom);
            cameFrom = next;
            next = out;
        }
    }
}

// Swaps the models of this one piece and its capped neighbours to single track. Unlike the double
// case it neither walks the run nor changes the style, so a caller has to repeat it for each
// piece.
void TrackDB::SetStructureSingle(int32_t pieceId)
{
    TrackPiece* piece = GetPiece(pieceId);
    if (!IsStructure(piece))
        return;
    SwapStructureModels(*piece, false);
}
