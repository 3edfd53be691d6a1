// The run builder: from where existing track leaves the drag's line, pieces are laid leg by leg
// toward the planned waypoints, each piece advancing the heading by the leg's turn rate, until the
// end point is reached or an obstacle, water, a forbidden territory or a too steep piece stops the
// run; the last piece is then joined onto the target piece, and the run is finished and charged.
#include "Rail/TrackDB.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Shell/UiSounds.h"
#include "Rail/TrackLayingGeometry.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrackPieceSection.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/LabelDB.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstring>

namespace {

using namespace TrackLaying;

constexpr float kPi = 3.14159265f;
constexpr float kSide = TrackGeometry::kPieceSide;
constexpr float kHalf = TrackGeometry::kHalfSide;
// Turns a distance in cells into a number of pieces for the leg limit in LayLegs. Two cells give
// int(2 * 2.7624 * 3 + 3) = 19 pieces.
constexpr float kPiecesPerCell = 2.762430939f;
constexpr float kSidewaysReach = 2.715f;
constexpr float kTargetRadius = 0.905f;
// In radians, about 34 degrees. It limits both the bend of an open start piece and the bend into
// the target.
constexpr float kMaxBend = 0.6f;
constexpr float kLeastTurn = 0.1f;
// A leg that turns less than this per piece keeps its laid pieces when it meets an obstacle; a
// tighter one is taken back.
constexpr float kKeepTurn = 0.12f;
constexpr float kMaxSlope = 0.8f;
constexpr float kTargetAllowance = 0.2715f;
constexpr float kJoinTolerance = 0.15f;
// How far a lone provisional start piece may lie from the start point and still stand for it.
constexpr float kMarkerSlack = 0.01f;
constexpr int32_t kLaySound = 46;
constexpr int32_t kWaypointLabelOption = 44;

// Map labels number a run for the developer: 1 at its start, then its waypoints in order.
void LabelWaypoints(TrackPoint start, const std::vector<LayingWaypoint>& waypoints)
{
    if (!gpdLabelDB || !ReadGameOption(kWaypointLabelOption))
        return;
    char text[16];
    gpdLabelDB->AddLabel(start.x, start.y, FormatNumber(text, sizeof text, 1, 1.0, kUnshortenedWidth, 0, 0), 0);
    for (size_t n = 0; n < waypoints.size(); ++n)
        gpdLabelDB->AddLabel(waypoints[n].x, waypoints[n].y,
                             FormatNumber(text, sizeof text, 1, double(n + 2), kUnshortenedWidth, 0, 0), 0);
}

// A negative length goes the opposite way, so one angle across the track gives both its left and
// its right side.
TrackPoint Add(TrackPoint a, float length, float angle)
{
    return {a.x + length * std::cos(angle), a.y + length * std::sin(angle)};
}





// The point lies more than 45 degrees and less than 135 degrees off the piece's axis.
bool IsSideways(const TrackPiece& piece, TrackPoint point)
{
    // The absolute value treats both sides alike: with the axis at 0 degrees, a point at 100 or
    // -100 degrees is sideways, while one at 170 degrees lies behind and is not.
    const float off = std::fabs(Difference(GetAngleTo({piece.GetCenterX(), piece.GetCenterY()}, point),
                                           piece.GetDirectionAngle(true)));
    return off > kPi / 4.0f && off < 3.0f * kPi / 4.0f;
}



// Landings do not count here. LayLegs uses this to waive the leg limit, the obstacle test between
// corners and the slope test.
bool IsBridgeOrTunnel(const TrackPiece* piece)
{
    return piece && (piece->structureKind == kTrackBridge || piece->structureKind == kTrackTunnel);
}

// Tunnels do not count here, but landings do: neither a leg nor a whole run may stop on such a
// piece.
bool IsBridgeOrLanding(const TrackPiece* piece)
{
    return piece && (piece->structureKind == kTrackBridge || piece->structureKind == kTrackRampLanding);
}


} // namespace

// Carried from BuildRun through LayLegs into JoinTarget and FinishRun. It holds a reference to the
// caller's reached, so it must not outlive the BuildRun call.
struct TrackDB::RunState {
    float endX, endY;
    int32_t mode, company, style, continuation;
    // Handed back to the caller when the run adds nothing or is taken back.
    int32_t startPiece;
    // The piece the run leaves from once existing track has been followed. It becomes -1 when
    // LayLegs removes a free provisional start piece.
    int32_t current;
    int32_t target;
    int32_t cost;
    int32_t upgraded;
    int32_t& reached;
    // Stays -1 unless the run is building; changes to a fresh line whenever a piece cannot be
    // added to the present one.
    int32_t line = -1;
    int32_t firstPiece = -1;
    bool fromExisting = false;
    // The leading edge of the track so far. The next piece takes these two points as its near
    // corners, which keeps neighbouring pieces flush.
    TrackPoint left{}, right{};
    float heading = 0.0f;
    // Where the run leaves from: the current piece's centre, or the drag's start point.
    TrackPoint origin{};

    // In the other modes pieces are laid, but they enter no line and the company is not charged.
    bool Building() const { return mode == kRunBuild || mode == kRunCommitted; }
};

// Settles where the run starts, which piece it aims at and the waypoints between, then hands over
// to LayLegs. Returns the last piece of the run, or startPiece when nothing was laid or the run
// was taken back.
int32_t TrackDB::BuildRun(float startX, float startY, int32_t startPiece, float endX, float endY, int32_t mode,
                          int32_t companyId, int32_t style, int32_t continuation, float endRadius, int32_t endPiece,
                          int32_t& reached)
{
    // Cleared before any early return; JoinTarget alone sets it to 1.
    reached = 0;
    laying.runStartSerial = serialCounter;
    int32_t cost = 0;
    // Points off the map (or not numbers at all, from a damaged request) lay nothing: every leg's
    // piece count is taken from them.
    if (!IsOnMap(endX, endY) || (!GetPiece(startPiece) && !IsOnMap(startX, startY))) {
        laying.runCost = 0.0f;
        return startPiece;
    }
    // A company with no track allowance left lays nothing. An id that finds no company passes this
    // test.
    if (const Company* company = FindCompany(companyId); company && company->GetTrackAllowance() < 1) {
        laying.runCost = 0.0f;
        return startPiece;
    }
    int32_t goOn = 1, upgraded = 0;
    const int32_t current = FollowExistingTrack(startPiece, startX, startY, endX, endY, mode, companyId, style, cost,
                                                goOn, upgraded);
    RunState run{endX, endY, mode, companyId, style, continuation, startPiece, current, -1, cost, upgraded, reached};
    // Nothing new to lay: the upgrades made on the way are finished and charged, else the start
    // piece comes back with the cost so far.
    auto endEarly = [&]() {
        if (run.upgraded)
            return FinishRun(run, current);
        laying.runCost = float(run.cost);
        return startPiece;
    };
    const TrackPiece* piece = GetPiece(current);
    // With a single network, a run may follow another company's track but not build on from it, so
    // it ends on that piece.
    if (piece && gptGameSession && gptGameSession->singleNetworkTrack && piece->owner != companyId)
        return FinishRun(run, current);
    if (!goOn || !piece)
        return endEarly();
    TrackPoint centre = {piece->GetCenterX(), piece->GetCenterY()};
    // A provisional start piece standing alone is only a marker: a drag's run starts from the
    // drag's start point, also when the previous preview's first piece took the marker's place.
    if (current == startPiece && !continuation && piece->buildState == kTrackProvisional &&
        !piece->IsConnected(true) && IsOnMap(startX, startY) && Distance(centre, {startX, startY}) > kMarkerSlack)
        centre = {startX, startY};
    run.origin = centre;
    const TrackPoint end = {endX, endY};
    // An end point this close beside a connected piece leaves no room to curve toward it, so
    // nothing is laid.
    if (Distance(centre, end) < kSidewaysReach && piece->IsConnected(true) && IsSideways(*piece, end)) {
        laying.runCost = float(run.cost);
        return startPiece;
    }

    // A piece named by the caller comes first. Otherwise one is searched around the end point,
    // with endRadius scaled: 2 gives a radius of 1.81.
    run.target = endPiece;
    if (run.target == -1 && endRadius > 0.0f)
        run.target = FindPieceNear(endX, endY, current, endRadius * kTargetRadius, 0, 0, 0);
    // A parallel piece on the way replaces even a target named by the caller.
    if (int32_t parallel = -1; FindParallelPiece(centre.x, centre.y, endX, endY, companyId, current, parallel))
        run.target = parallel;

    if (current != startPiece) {
        // There is one slot for saved corners, so the former junction piece gets its shape back
        // before the slot is overwritten.
        if (TrackPiece* before = GetPiece(laying.junctionPiece); before && laying.junctionPiece != current)
            before->SetCorners(laying.junctionQuad, true, false, false);
        // Taken before LayLegs bends the junction piece, which can then be put back to this shape.
        std::memcpy(laying.junctionQuad, piece->section.corners, sizeof laying.junctionQuad);
        laying.junctionPiece = current;
    }
    // The followed track already ends on the target. FinishRun is not called on this path, so the
    // charge is made here.
    if (current == run.target) {
        if (run.Building())
            ChargeRun(companyId, run.cost);
        laying.runCost = float(run.cost);
        return startPiece;
    }
    // Without a target PlanApproachToPiece is not called, and nodes from an earlier run would
    // otherwise steer this one.
    laying.approach.clear();
    if (run.target != -1 && !PlanApproachToPiece(current, run.target, endX, endY, laying.approach))
        return endEarly();
    // An incomplete plan is accepted only for a new run with no target; that run is laid as far as
    // the waypoints lead. Joining a piece or continuing a run needs the whole way.
    if (!PlanWaypoints(centre.x, centre.y, endX, endY, laying.waypoints, laying.approach) &&
        (run.target != -1 || continuation))
        return endEarly();
    if (laying.waypoints.empty())
        return endEarly();
    return LayLegs(run);
}

// Prepares the starting edge, then lays piece after piece for each waypoint, the far edge of one
// becoming the near edge of the next. A piece is tested after it is placed and removed again if it
// fails, so the run ends on the piece before it. Needs at least one waypoint and a valid
// run.current.
int32_t TrackDB::LayLegs(RunState& run)
{
    TrackPiece* piece = GetPiece(run.current);
    const TrackPoint centre = run.origin;
    const TrackPoint first = {laying.waypoints.front().x, laying.waypoints.front().y};
    if (laying.waypoints.size() > 1 && Distance(centre, first) < kSidewaysReach && piece->IsConnected(true) &&
        IsSideways(*piece, first))
        return FinishRun(run, run.current);
    if (run.Building())
        LabelWaypoints(centre, laying.waypoints);
    run.heading = GetAngleTo(centre, first);
    const bool linked0 = piece->end0 != -1, linked1 = piece->end1 != -1;
    // Two linked ends make a branch and one makes an open end. With none, a provisional piece is
    // free to be replaced and any other is isolated.
    const uint8_t kind = linked0 && linked1   ? kStartBranch
                         : linked0 || linked1 ? kStartOpenEnd
                         : piece->buildState != kTrackProvisional ? kStartIsolated
                                                                  : kStartFree;
    laying.startKind = kind;
    const TrackPoint end = {run.endX, run.endY};
    TrackLineDB* lines = gpdTrackLineDB;
    int32_t previous = -1;

    // Forgetting the removed piece lets the first laid piece take over laying.startPiece further
    // down.
    if (kind == kStartFree && !run.continuation) {
        // The provisional start piece makes way: the run starts from the point itself.
        if (run.current == laying.startPiece)
            laying.startPiece = -1;
        // The piece pointer must not be used after this; the run goes on from centre, which was
        // copied before.
        RemovePiece(run.current, 1);
        run.current = -1;
        // With a heading of 0 the left side lies kHalf toward +y and the right side kHalf toward
        // -y.
        const float across = run.heading + kPi / 2.0f;
        run.left = Add(centre, kHalf, across);
        run.right = Add(centre, -kHalf, across);
        if (run.Building() && lines)
            run.line = lines->CreateLine();
    } else {
        run.fromExisting = true;
        // The end the run leaves from: the free one, else the one nearer the end point.
        const TrackPoint mid0 = GetMidpoint(Corner(*piece, 0), Corner(*piece, 1));
        // Corners 0 and 1 form the edge at end 0, corners 2 and 3 the edge at end 1.
        const TrackPoint mid1 = GetMidpoint(Corner(*piece, 2), Corner(*piece, 3));
        const int32_t out = kind == kStartOpenEnd ? (linked0 ? 1 : 0) : (Squared(mid1, end) < Squared(mid0, end) ? 1 : 0);
        if (run.Building() && lines) {
            // A branch makes the start piece a junction, so its line is split there and the new
            // track gets a line of its own.
            if (kind == kStartBranch) {
                lines->SplitAt(run.current, 0);
                run.line = lines->CreateLine();
            } else if (piece->station != -1 || piece->IsElectrified() != ElectrifyOption()) {
                run.line = lines->CreateLine();
            } else {
                run.line = piece->line;
            }
        }
        if (kind == kStartOpenEnd) {
            // When building, the bend below must start from the saved corners and not add to a
            // bend the piece already has.
            if (run.Building()) {
                if (run.current == laying.startPiece)
                    piece->SetCorners(laying.startQuad, true, false, false);
                else if (run.current == laying.junctionPiece)
                    piece->SetCorners(laying.junctionQuad, true, false, false);
            }
            // The piece itself bends toward the run: its free end moves onto the first new edge.
            const TrackPoint fixedLeft = out == 1 ? Corner(*piece, 1) : Corner(*piece, 3);
            // The near edge stays put. Leaving through end 1, the left side runs from corner 1 to
            // 2 and the right from 0 to 3; through end 0 the pairs are 3 to 0 and 2 to 1.
            const TrackPoint fixedRight = out == 1 ? Corner(*piece, 0) : Corner(*piece, 2);
            const float axis = piece->GetDirectionAngle(out == 1);
            const TrackPoint left = Add(fixedLeft, kSide, run.heading);
            const TrackPoint right = Add(fixedRight, kSide, run.heading);
            // Tested before the corners are moved, so a start that would bend too sharply ends the
            // run with no piece laid.
            if (std::fabs(Difference(run.heading, axis)) > kMaxBend)
                return FinishRun(run, run.current);
            float cells[8];
            for (int32_t i = 0; i < 4; ++i) {
                const TrackPoint c = Corner(*piece, i);
                cells[2 * i] = c.x;
                cells[2 * i + 1] = c.y;
            }
            const int32_t l = out == 1 ? 2 : 0, r = out == 1 ? 3 : 1;
            cells[2 * l] = left.x;
            cells[2 * l + 1] = left.y;
            cells[2 * r] = right.x;
            cells[2 * r + 1] = right.y;
            piece->SetCornersCells(cells, true, true);
            FitLaidPiece(run.current, laying.waypoints.front().x, laying.waypoints.front().y, -1, run.company, false,
                         run.continuation != 0);
            run.left = left;
            run.right = right;
        } else {
            // A branch or isolated start is not bent: its edge is taken as it lies, and the
            // turning is left to the new pieces.
            run.left = out == 1 ? Corner(*piece, 2) : Corner(*piece, 0);
            run.right = out == 1 ? Corner(*piece, 3) : Corner(*piece, 1);
        }
        previous = run.current;
    }

    int32_t last = previous;
    const Company* company = FindCompany(run.company);
    for (size_t leg = 0; leg < laying.waypoints.size(); ++leg) {
        const TrackPoint goal = {laying.waypoints[leg].x, laying.waypoints[leg].y};
        TrackPoint mid = GetMidpoint(run.left, run.right);
        const float distance = Distance(mid, goal);
        // Three times the pieces a straight leg needs, plus three, which leaves room for curves
        // and ends a leg that circles its waypoint.
        const int32_t limit = int32_t(distance * kPiecesPerCell * 3.0f + 3.0f);
        const float theta = std::fabs(Difference(GetAngleTo(mid, goal), run.heading));
        // Keeps the division below defined when the waypoint lies dead ahead and theta is 0.
        const float sin2 = std::sin(2.0f * theta) == 0.0f ? 0.0001f : std::sin(2.0f * theta);
        // The length of the circular arc that starts along the heading and ends at the waypoint;
        // the formula reduces to distance * theta / sin(theta). For a distance of 4 and theta 0.5
        // it is about 4.17.
        float arc = distance * 2.0f * theta * std::sin(kPi / 2.0f - theta) / sin2;
        arc = arc == 0.0f ? 0.0001f : arc;
        // The whole arc turns by 2 * theta, and each piece takes the share that falls to its
        // length. The floor keeps very wide curves from turning too slowly to come round.
        const float turn = std::fmax(2.0f * theta * kSide / arc, kLeastTurn);
        bool locked = theta == 0.0f;
        float lastRemaining = 1e30f;
        bool shrunk = false;
        // A leg over a structure may go past its limit, but not without end.
        const int32_t hardLimit = limit * 4 + 64;
        for (int32_t k = 0;; ++k) {
            // At the limit a continued run is taken back, while a new one keeps its track and sets
            // runBlocked, which makes PlanWaypoints plan afresh instead of reusing its nodes.
            if ((k >= limit && !IsBridgeOrTunnel(GetPiece(last))) || k >= hardLimit) {
                if (run.continuation)
                    return TakeBackRun(run, last);
                laying.runBlocked = 1;
                return FinishRun(run, last);
            }
            bool turning = false;
            if (!locked) {
                const float toward = GetAngleTo(mid, goal);
                const float diff = Difference(toward, run.heading);
                bool wrapped = false;
                // Once the remaining turn fits into one piece, the heading snaps to the waypoint
                // and stays locked, so the rest of the leg is straight.
                if (std::fabs(diff) <= turn) {
                    run.heading = toward;
                    locked = true;
                } else {
                    run.heading = AngleSum(wrapped, run.heading, diff > 0.0f ? turn : -turn);
                }
                turning = true;
            }
            const TrackPoint left = Add(run.left, kSide, run.heading);
            TrackPoint right = Add(run.right, kSide, run.heading);
            // Moving both corners by the same length in a curve would skew the edge. The right
            // corner is therefore set square to the left one, kSide away: with a heading of 0 it
            // lies straight toward -y.
            if (turning) {
                const float moved = GetAngleTo(run.left, left);
                right = Add(left, kSide, moved - kPi / 2.0f);
            }
            const TrackPiece* before = GetPiece(last);
            const bool beforeStructure = IsBridgeOrTunnel(before);
            // Both new corners must be free in every case. The points halfway along the sides are
            // waived after a bridge or tunnel piece.
            if (IsBlocked(left) || IsBlocked(right) ||
                (!beforeStructure && (IsBlocked(GetMidpoint(run.left, left)) || IsBlocked(GetMidpoint(run.right, right))))) {
                // Only a new run on a nearly straight leg, turning between 0.1 and 0.12 per piece,
                // keeps what it has laid up to the obstacle.
                if (!run.continuation && turn < kKeepTurn) {
                    laying.runBlocked = 1;
                    return FinishRun(run, last);
                }
                return TakeBackRun(run, last);
            }
            // When the end point is in the water too, the run stops at the shore. With an end on
            // dry land it goes on, so that a structure can cross.
            if (IsOnWaterOrShore(GetMidpoint(left, right)) && IsOnWaterOrShore(end))
                return FinishRun(run, last);
            // Near right, near left, far left, far right: this order makes end 0 the near edge and
            // end 1 the leading edge, as JoinTarget relies on.
            const float corners[4][2] = {{run.right.x, run.right.y}, {run.left.x, run.left.y}, {left.x, left.y},
                                         {right.x, right.y}};
            const int32_t id = AddPieceCorners(corners, run.mode, run.company, ChooseLayingStyle(run.style));
            TrackPiece* laid = GetPiece(id);
            if (!laid)
                return FinishRun(run, last);
            run.cost += laid->GetCost(run.company, false);
            // The territory is read from the cell of the placed piece, so the test has to follow
            // the laying. Only a piece owned by the run's company is removed.
            if (company && !company->CanBuildInTerritory(laid->GetCellCode())) {
                if (laid->owner == run.company)
                    RemovePiece(id, 1);
                return FinishRun(run, last);
            }
            if (last != -1)
                ConnectPieces(last, id, true, true);
            if (run.firstPiece == -1)
                run.firstPiece = id;
            if (laying.startPiece == -1)
                laying.startPiece = id;
            // From existing track the first leg counts from -1, so its first new piece gets -1 and
            // the second 0. Later legs and free starts count from 0.
            const int32_t index = k - (run.fromExisting && leg == 0 ? 1 : 0);
            if (!FitLaidPiece(id, goal.x, goal.y, index, run.company, locked, run.continuation != 0)) {
                RemovePiece(id, 1);
                return FinishRun(run, last);
            }
            const TrackPoint at = {laid->GetCenterX(), laid->GetCenterY()};
            // A piece on water with a dry end point needs a bridge deck height or a tunnel level;
            // while both are -1 it is removed and the run ends before the water.
            if (IsOnWaterOrShore(at) && !IsOnWaterOrShore(end) && laying.bridgeDeckHeight == -1.0f &&
                laying.tunnelLevel == -1.0f) {
                RemovePiece(id, 1);
                ApplyPendingStates();
                return FinishRun(run, last);
            }
            // Structures and the first piece of each leg are exempt. A piece that is too steep
            // also sets runBlocked, so the next plan is made afresh.
            if (!beforeStructure && !IsBridgeOrTunnel(laid) && k > 0 &&
                GetSlopeBetween(TrackPiece::GetTerrain(), run.right, run.left, right, left) > kMaxSlope) {
                laying.runBlocked = 1;
                RemovePiece(id, 1);
                return FinishRun(run, last);
            }
            // Comes after every test that can remove the piece, so no rejected piece is counted in
            // a line.
            if (run.Building())
                AddRunPieceToLine(run, id, last);
            // Silent while the computer lays track, and in multiplayer for runs of companies other
            // than the current one.
            if (!laying.computerLaying &&
                !(gptGameSession && gptGameSession->IsMultiplayer() &&
                  run.company != gptGameSession->GetCurrentCompanyId()))
                PlayUiSound(kLaySound, 0.5f);
            // Moved on only now, so a rejected piece leaves the edge where the last kept piece
            // ends.
            run.left = left;
            run.right = right;
            mid = GetMidpoint(left, right);
            last = id;
            // A leg never ends on a bridge or landing piece, neither by coming near its waypoint
            // nor by the distance growing: the distance is measured again past the structure.
            if (IsBridgeOrLanding(laid))
                continue;
            // With a target the leg ends a little earlier, which leaves room for the joint. A
            // centre 0.5 from the waypoint counts as 0.2285.
            const float remaining = Distance(at, goal) - (run.target != -1 ? kTargetAllowance : 0.0f);
            if (remaining <= kSide)
                break;
            // A growing distance means the waypoint was passed, but a curve may also lead away at
            // first. So the distance must have shrunk before, or the heading be locked with two
            // pieces laid. Distances of 5.0, 4.7, 4.5 and 4.6 end the leg at the fourth piece.
            if (remaining > lastRemaining && ((shrunk && k + 1 > 2) || (locked && k + 1 >= 2)))
                break;
            if (remaining < lastRemaining && k + 1 > 2)
                shrunk = true;
            lastRemaining = remaining;
        }
        const TrackPiece* legEnd = GetPiece(last);
        // If a leg leaves the end point close beside the track, the remaining legs are given up
        // and the run is deleted from its last piece. A run with a target is left to JoinTarget.
        if (leg + 1 < laying.waypoints.size() && run.target == -1 && legEnd &&
            Distance({legEnd->GetCenterX(), legEnd->GetCenterY()}, end) < kSidewaysReach && IsSideways(*legEnd, end)) {
            DeletePiece(last, 1, -1);
            return run.startPiece;
        }
    }

    TrackPiece* lastPiece = GetPiece(last);
    if (!lastPiece)
        return run.startPiece;
    if (ElectrifyOption() && last != run.target && last != run.firstPiece) {
        lastPiece->RemoveSpecialObject();
        lastPiece->AddCatenaryMast(false);
    }
    // A run may not end on a bridge or landing piece. This return comes before the joining and the
    // charge.
    if (IsBridgeOrLanding(lastPiece)) {
        DeletePiece(run.startPiece, 0, -1);
        return run.startPiece;
    }
    // While the line still has an end slot open, the last piece fills it. If the line refuses, the
    // piece gets a line of its own, so it does not stay without an end entry.
    if (run.Building() && lines)
        if (TrackLine* line = lines->GetLine(run.line); line && (line->endA == -1 || line->endB == -1))
            if (!line->AddEndPiece(last)) {
                const int32_t fresh = lines->CreateLine();
                if (TrackLine* other = lines->GetLine(fresh)) {
                    other->AddEndPiece(last);
                    lastPiece->SetLine(fresh);
                }
            }
    // Joining reshapes the last piece, so it comes before FinishRun works out the cost.
    JoinTarget(run, last);
    return FinishRun(run, last);
}

// Moves the free edge of the last piece onto an edge of the target, links the two and brings their
// lines in order. When it returns without setting reached, the run stays laid but unjoined: the
// target has no slot left, the bend is too sharp or the link was refused.
void TrackDB::JoinTarget(RunState& run, int32_t last)
{
    TrackPiece* target = GetPiece(run.target);
    TrackPiece* piece = GetPiece(last);
    // With no target piece, having laid the legs is enough to count as reached.
    if (!target || !piece || run.target == run.firstPiece) {
        run.reached = 1;
        return;
    }
    if (piece->end0 == run.target || piece->end1 == run.target || piece->branch == run.target) {
        run.reached = 1;
        return;
    }
    // The target's end nearer the last piece's free corners.
    const TrackPoint left = Corner(*piece, 2), right = Corner(*piece, 3);
    const TrackPoint free = GetMidpoint(left, right);
    const TrackPoint mid0 = GetMidpoint(Corner(*target, 0), Corner(*target, 1));
    const TrackPoint mid1 = GetMidpoint(Corner(*target, 2), Corner(*target, 3));
    const int32_t end = Squared(free, mid1) < Squared(free, mid0) ? 1 : 0;
    bool asSwitch = false;
    // A taken end can still be joined as a switch, but a piece has only one branch slot.
    if (target->GetEndNeighbour(end) != -1) {
        if (target->branch != -1)
            return;
        asSwitch = true;
    }
    // The direction of travel into the target: entering at end 0 means going from end 0 to end 1.
    const float into = target->GetDirectionAngle(end == 0);
    if (std::fabs(Difference(into, piece->GetDirectionAngle(true))) > kMaxBend)
        return;
    const TrackPoint a = Corner(*target, end == 0 ? 0 : 2), b = Corner(*target, end == 0 ? 1 : 3);
    // Compares the two ways of pairing the corners and takes the one with the smaller sum of
    // squares, so the sides do not cross. With 4 + 4 against 1 + 1, left goes to b and right to a.
    const bool straight = Squared(left, a) + Squared(right, b) > Squared(left, b) + Squared(right, a);
    const TrackPoint toLeft = straight ? b : a, toRight = straight ? a : b;
    float corners[4][3];
    std::memcpy(corners, piece->section.corners, sizeof corners);
    // Only elements 0 and 2 of the far corners change, converted from cells by kCellSize; element
    // 1 keeps its value.
    corners[2][0] = toLeft.x * TrackGeometry::kCellSize;
    corners[2][2] = toLeft.y * TrackGeometry::kCellSize;
    corners[3][0] = toRight.x * TrackGeometry::kCellSize;
    corners[3][2] = toRight.y * TrackGeometry::kCellSize;
    SetPieceCorners(last, corners);
    if (!ConnectPieces(last, run.target, true, true))
        return;
    // A switch divides the target's line at the junction, while an end-to-end joint turns the two
    // lines into one.
    if (run.Building() && gpdTrackLineDB) {
        if (asSwitch)
            gpdTrackLineDB->SplitAt(run.target, 0);
        else
            gpdTrackLineDB->Merge(piece->line, target->line);
    }
    if (!asSwitch)
        JoinRunToPiece(run.target, run.firstPiece != -1 ? run.firstPiece : run.current, run.mode, run.company,
                       run.style, kJoinTolerance);
    run.reached = 1;
}

// Extends the run's line by one piece, or opens a new line when that fails. Pieces already in a
// line are left alone, so none is counted twice.
void TrackDB::AddRunPieceToLine(RunState& run, int32_t pieceId, int32_t previous)
{
    TrackLineDB* lines = gpdTrackLineDB;
    TrackPiece* piece = GetPiece(pieceId);
    if (!lines || !piece || piece->line != -1)
        return;
    TrackLine* line = lines->GetLine(run.line);
    bool joined = false;
    if (line) {
        const TrackPiece* before = GetPiece(previous);
        // The new piece takes the place of the previous one as line end, but only if its
        // electrification matches the line's; a change of electrification starts a new line.
        if (before && before->line == run.line && line->HasEndPiece(previous))
            joined = (piece->IsElectrified() ? 1 : 0) == line->electrified && line->ReplaceEndPiece(pieceId, previous);
        else
            joined = line->AddEndPiece(pieceId);
    }
    if (!joined) {
        // Stored in run.line, so the pieces that follow go into the new line too.
        run.line = lines->CreateLine();
        line = lines->GetLine(run.line);
        if (line)
            line->AddEndPiece(pieceId);
    }
    if (!line)
        return;
    lines->AddPieceCount(run.line, 1);
    piece->SetLine(run.line);
    piece->MarkWorldCells();
}

// Gives up the whole run and returns the start piece without charging. A build is reverted through
// the undo system; otherwise the pieces are deleted from the last one, unless that is the existing
// piece the run left from.
int32_t TrackDB::TakeBackRun(RunState& run, int32_t previous)
{
    if (run.Building()) {
        PushUndo(0.0f, gptGameSession ? gptGameSession->GetCurrentCompanyId() : 0);
        UndoBuildAction(-1);
    } else if (previous != -1 && previous != run.current) {
        DeletePiece(previous, 1, -1);
    }
    laying.runCost = float(run.cost);
    return run.startPiece;
}

// The common end of a run: finishes structures, sets the cost and charges it when building. With
// no new piece and no upgrade it returns at once and leaves runCost as it was.
int32_t TrackDB::FinishRun(RunState& run, int32_t last)
{
    if (last == -1 || !GetPiece(last))
        last = run.startPiece;
    if (last == run.startPiece && !run.upgraded)
        return last;
    if (last != run.startPiece)
        FinishRunStructures(last, run.mode);
    // Replaces the sum kept while laying, and is read after the structures are finished. Fractions
    // are dropped: 1234.9 becomes 1234.
    laying.runCost = std::trunc(GetRunCost(run.company));
    if (run.Building()) {
        LogLine("Charge 2", int32_t(laying.runCost));
        ChargeRun(run.company, int32_t(laying.runCost));
    }
    return last;
}
