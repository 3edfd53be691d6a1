// Planning a run before it is laid: the waypoints that steer it around blocked ground (reusing the
// previous plan while the drag goes on, with detours and shortcuts), the approach onto a target
// piece along its axis (the shortest of the four circle-tangent-circle paths), a laid piece lying
// parallel on the way that the run should join instead, and the smoothing of the joint after a
// run joined its target.
#include "Rail/TrackDB.h"

#include "Rail/TrackLayingGeometry.h"
#include "Rail/TrackLineDB.h"
#include "World/WorldMap.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

using namespace TrackLaying;

constexpr float kPi = 3.14159265f;
constexpr float kPiecesPerCell = 2.762430939f;
// Counts the detours stacked since a goal was last reached; reaching one starts the count again.
constexpr int32_t kMaxDetours = 20;
constexpr int32_t kMaxTries = 99;
// Bounds the whole planning loop, since the detour count alone can start over again and again.
constexpr int32_t kMaxSegments = 100;
// Longer than a path on the map, so a missing path loses every comparison of lengths.
constexpr float kNoPath = 1.0e9f;
constexpr float kTurnRadius = 3.62f;
constexpr float kTightTurnRadius = 1.81f;
// In radians, about 23 degrees.
constexpr float kInLine = 0.4f;
constexpr float kParallelStep = 0.181f;
constexpr int32_t kJoinWalkLimit = 64;

using Point = TrackPoint;








// The end of a piece a path leaves from or arrives at: its free end, else (both free or both
// taken) the one nearer the other point.
int32_t UsedEnd(const TrackPiece& piece, Point other)
{
    const bool free0 = piece.end0 == -1, free1 = piece.end1 == -1;
    if (free0 != free1)
        return free0 ? 0 : 1;
    return Squared(EndMid(piece, 1), other) < Squared(EndMid(piece, 0), other) ? 1 : 0;
}

// The heading is the direction of travel: out of the run at its start, into the target at its end.
struct Pose {
    Point at;
    float heading;
};

// first is where the path leaves its first circle, second where it meets the other. A length of
// kNoPath means these circles allow no path, and the points are then meaningless.
struct Tangent {
    float length = kNoPath;
    Point first{}, second{};
};

// One circle-straight-circle path between two poses; turn +1 left, -1 right for each circle.
Tangent CircleTangentCircle(const Pose& from, const Pose& to, float radius, int32_t turnFrom, int32_t turnTo)
{
    auto centre = [&](const Pose& p, int32_t turn) {
        // The centre lies square to the heading, on the side of the turn. At (0, 0) with heading 0
        // and radius 2, a left turn has its centre at (0, 2).
        return Point{p.at.x - float(turn) * radius * std::sin(p.heading),
                     p.at.y + float(turn) * radius * std::cos(p.heading)};
    };
    const Point c1 = centre(from, turnFrom), c2 = centre(to, turnTo);
    const float d = Distance(c1, c2);
    const float phi = std::atan2(c2.y - c1.y, c2.x - c1.x);
    Tangent result;
    // For equal turns the straight part runs parallel to the line between the centres and is just
    // as long.
    float psi = phi, straight = d;
    if (turnFrom != turnTo) {
        // Opposite turns need a tangent that crosses between the circles, and there is none while
        // the circles overlap.
        if (d < 2.0f * radius)
            return result;
        // With radius 1.81 and centres 7.24 apart the sine is 0.5, so the straight tilts by 30
        // degrees and is about 6.27 long.
        const float tilt = std::asin(2.0f * radius / d);
        psi = turnFrom > 0 ? phi + tilt : phi - tilt;
        straight = std::sqrt(std::fmax(d * d - 4.0f * radius * radius, 0.0f));
    }
    const float side = float(turnFrom);
    result.first = {c1.x + side * radius * std::sin(psi), c1.y - side * radius * std::cos(psi)};
    result.second = {result.first.x + straight * std::cos(psi), result.first.y + straight * std::sin(psi)};
    // Each arc is measured in its own sense of turning, so a left and a right turn both add to the
    // length.
    const float arc1 = turnFrom > 0 ? WrapAngle(psi - from.heading) : WrapAngle(from.heading - psi);
    const float arc2 = turnTo > 0 ? WrapAngle(to.heading - psi) : WrapAngle(psi - to.heading);
    result.length = radius * arc1 + straight + radius * arc2;
    return result;
}

// Tries left and right for both circles. The comparison is strict, so on equal lengths the pair
// tried first stays.
Tangent ShortestApproach(const Pose& from, const Pose& to, float radius)
{
    Tangent best;
    for (int32_t a : {1, -1})
        for (int32_t b : {1, -1}) {
            const Tangent t = CircleTangentCircle(from, to, radius, a, b);
            if (t.length < best.length)
                best = t;
        }
    return best;
}

} // namespace

// Samples the line every 0.1 cell along its longer axis. From (0, 0) to (2, 1) it steps by (0.1,
// 0.05) and tests 21 points, then the end point. Obstacles narrower than the step can fall between
// samples.
bool TrackDB::IsStraightPathClear(float x0, float y0, float x1, float y1) const
{
    const float dx = x1 - x0, dy = y1 - y0;
    const int32_t count = int32_t(std::fmax(std::fabs(dx), std::fabs(dy)) * 10.0f);
    float sx = 0.0f, sy = 0.0f;
    if (std::fabs(dx) >= std::fabs(dy)) {
        sx = dx >= 0.0f ? 0.1f : -0.1f;
        // dx can be 0 here only when dy is 0 too, and the test avoids dividing zero by zero.
        sy = dx == 0.0f ? 0.0f : sx * dy / dx;
    } else {
        sy = dy >= 0.0f ? 0.1f : -0.1f;
        sx = sy * dx / dy;
    }
    auto clear = [&](float x, float y) {
        // The bounds come first, so IsBlocked is asked only about points within the map. A line
        // that leaves the map is not clear.
        return x >= 0.0f && x < float(mCellsX - 1) && y >= 0.0f && y < float(mCellsY - 1) && !IsBlocked({x, y});
    };
    for (int32_t i = 0; i <= count; ++i)
        if (!clear(x0 + sx * float(i), y0 + sy * float(i)))
            return false;
    // The count is rounded down, so the samples can stop short: over 0.25 cells they end at 0.2.
    return clear(x1, y1);
}

// Tries a straight line, then the nodes of the last plan, and only then searches for detours. out
// is therefore input as well as result and must be kept between calls. On false it holds the part
// of the way that was found; approach comes back empty in every case.
bool TrackDB::PlanWaypoints(float x0, float y0, float x1, float y1, std::vector<LayingWaypoint>& out,
                            std::vector<LayingWaypoint>& approach)
{
    // Keeps a direction to head in when start and end coincide.
    if (x0 == x1 && y0 == y1)
        x1 += 0.01f;
    const LayingWaypoint end = {x1, y1};
    if (approach.empty() && IsStraightPathClear(x0, y0, x1, y1)) {
        out.clear();
        out.push_back(end);
        return true;
    }
    // Old nodes are reused only if there is no approach, nothing is pending and the last run was
    // not blocked. The first node with a clear view of the new end keeps its predecessors: from
    // {A, B, old end}, a view from A gives {A, end}.
    if (approach.empty() && laying.pending.empty() && !laying.runBlocked && out.size() > 1) {
        for (size_t i = 0; i + 1 < out.size(); ++i)
            if (IsStraightPathClear(out[i].x, out[i].y, x1, y1)) {
                out.resize(i + 1);
                out.push_back(end);
                return true;
            }
    }
    // Used up here, so one blocked run forces one fresh plan.
    laying.runBlocked = 0;
    out.clear();

    // The targets still to reach: detours stacked on the approach node or the end they lead to.
    std::array<LayingWaypoint, kMaxDetours + 2> stack{};
    size_t depth = 0;
    size_t nextApproach = 0;
    auto nextGoal = [&]() { return nextApproach < approach.size() ? approach[nextApproach] : end; };
    stack[depth++] = nextGoal();
    Point from = {x0, y0};
    bool resolved = true;
    int32_t detours = 0;
    for (int32_t segment = 0; segment < kMaxSegments && depth > 0; ++segment) {
        const Point goal = {stack[depth - 1].x, stack[depth - 1].y};
        // The added 1 guarantees a sample at the goal itself: a distance of 2 gives 6 samples, a
        // distance of 0 gives 1.
        const int32_t n = int32_t(Distance(from, goal) * kPiecesPerCell + 1.0f);
        Point lastFree = from;
        bool inObstacle = false, detoured = false;
        for (int32_t i = 1; i <= n && !detoured; ++i) {
            const float t = float(i) / float(n);
            const Point p = {from.x + (goal.x - from.x) * t, from.y + (goal.y - from.y) * t};
            if (IsBlocked(p)) {
                // Sampling goes on through the blocked part, because the detour is set from the
                // middle of the obstacle and so needs its far side.
                inObstacle = true;
                continue;
            }
            if (!inObstacle) {
                lastFree = p;
                continue;
            }
            // Past the obstacle: try points across the line at growing offsets, alternating sides.
            const Point m = GetMidpoint(lastFree, p);
            float px = -(m.y - from.y), py = m.x - from.x;
            const float larger = std::fmax(std::fabs(px), std::fabs(py));
            if (larger == 0.0f)
                break;
            // Scales the larger component to half a cell. With the obstacle 4 cells ahead along x
            // the step is (0, 0.5).
            px = px / larger * 0.5f;
            py = py / larger * 0.5f;
            if (detours >= kMaxDetours || depth >= stack.size())
                break;
            for (int32_t k = 2; k <= kMaxTries; ++k) {
                // k = 2, 3, 4, 5 give +1, -1, +2, -2, so the nearest free point on either side is
                // found first; the last try is -49.
                const float offset = float(k / 2) * (k % 2 ? -1.0f : 1.0f);
                const Point tryAt = {m.x + px * offset, m.y + py * offset};
                if (!IsBlocked(tryAt)) {
                    // The detour goes on top of the goal it serves. The next segment heads for it,
                    // and the goal is tried again from there.
                    stack[depth++] = {tryAt.x, tryAt.y};
                    ++detours;
                    detoured = true;
                    break;
                }
            }
            if (!detoured)
                break;
        }
        if (detoured)
            continue;
        // Still in an obstacle means that the goal itself is blocked or no detour was found.
        if (inObstacle) {
            resolved = false;
            break;
        }
        out.push_back({goal.x, goal.y});
        from = goal;
        --depth;
        detours = 0;
        // The next approach node is taken only once the stack is empty, that is, when the present
        // node and all its detours have been reached.
        if (depth == 0 && nextApproach < approach.size())
            ++nextApproach;
        const LayingWaypoint following = nextGoal();
        // Without these comparisons a goal just reached would be stacked again. Planning stops
        // when the end has been reached.
        if (depth == 0 && !(goal.x == following.x && goal.y == following.y) &&
            !(goal.x == end.x && goal.y == end.y))
            stack[depth++] = following;
    }
    // Goals left over, for instance when the segment limit ran out, mean the way is incomplete.
    if (depth > 0)
        resolved = false;

    // Shortcuts: from the start and from every node, straight on to the farthest node in view.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i + 1 < out.size() + 1 && !changed; ++i) {
            const Point at = i == 0 ? Point{x0, y0} : Point{out[i - 1].x, out[i - 1].y};
            // Searches from the far end, so the longest shortcut is taken. If the start sees C in
            // {A, B, C}, A and B are erased. Each change removes at least one node, so the
            // repetition ends.
            for (size_t j = out.size(); j-- > i + 1;) {
                if (IsStraightPathClear(at.x, at.y, out[j].x, out[j].y)) {
                    out.erase(out.begin() + std::ptrdiff_t(i), out.begin() + std::ptrdiff_t(j));
                    changed = true;
                    break;
                }
            }
        }
    }
    approach.clear();
    return resolved;
}

// Gives PlanWaypoints the nodes of a curved way onto the target's axis. True with an empty
// approach means no curve is needed; false means the target cannot be reached in reasonable
// length, and BuildRun then lays nothing new.
bool TrackDB::PlanApproachToPiece(int32_t runPiece, int32_t targetPiece, float endX, float endY,
                                  std::vector<LayingWaypoint>& approach)
{
    approach.clear();
    if (runPiece == targetPiece)
        return true;
    const TrackPiece* run = GetPiece(runPiece);
    const TrackPiece* target = GetPiece(targetPiece);
    if (!run || !target)
        return false;
    const int32_t runEnd = UsedEnd(*run, {target->GetCenterX(), target->GetCenterY()});
    const int32_t targetEnd = UsedEnd(*target, {run->GetCenterX(), run->GetCenterY()});
    const Pose from = {EndMid(*run, runEnd), run->GetDirectionAngle(runEnd == 1)};
    // Entering at end 0 means travelling from end 0 toward end 1, hence the opposite test to the
    // one for the run's end.
    const Pose to = {EndMid(*target, targetEnd), target->GetDirectionAngle(targetEnd == 0)};
    // Both the headings and the line between the ends must agree; headings alone would also accept
    // a track running alongside.
    if (std::fabs(Difference(from.heading, to.heading)) < kInLine &&
        std::fabs(Difference(GetAngleTo(from.at, to.at), from.heading)) < kInLine)
        return true;
    const float straight = Distance(from.at, {target->GetCenterX(), target->GetCenterY()});
    for (float radius : {kTurnRadius, kTightTurnRadius}) {
        const Tangent best = ShortestApproach(from, to, radius);
        // The wide curve is preferred, and the tight one is tried only when the wide one makes too
        // long a way. At a straight distance of 5, a wide path of 12 is refused and a tight one of
        // 9 accepted.
        if (best.length <= 2.0f * straight) {
            approach.push_back({best.first.x, best.first.y});
            approach.push_back({best.second.x, best.second.y});
            approach.push_back({endX, endY});
            return true;
        }
    }
    return false;
}

// Samples the straight line from the run's start and reports the first laid piece that points
// along it. found is left untouched when there is none.
bool TrackDB::FindParallelPiece(float x0, float y0, float x1, float y1, int32_t, int32_t excluded, int32_t& found)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float major = std::fmax(std::fabs(dx), std::fabs(dy));
    if (major == 0.0f)
        return false;
    const float direction = GetAngleTo({x0, y0}, {x1, y1});
    const TrackPiece* own = GetPiece(excluded);
    // A longer extent of 1 cell gives int(1 / 0.181) = 5, so 6 points are searched, the start
    // included.
    const int32_t steps = int32_t(major / kParallelStep);
    for (int32_t k = 0; k <= steps; ++k) {
        const float t = kParallelStep * float(k) / major;
        const int32_t id = FindPieceNear(x0 + dx * t, y0 + dy * t, excluded, kParallelStep, 0, 0, 0);
        const TrackPiece* piece = GetPiece(id);
        // The run's own neighbours lie in line with it but are no piece to join.
        if (!piece || piece->buildState == kTrackProvisional ||
            (own && (own->end0 == id || own->end1 == id || own->branch == id)))
            continue;
        const float off = std::fabs(Difference(piece->GetDirectionAngle(true), direction));
        // Within 22.5 degrees of the line in either direction, since a piece laid the opposite way
        // is just as parallel.
        if (off < kPi / 8.0f || off > 7.0f * kPi / 8.0f) {
            found = id;
            return true;
        }
    }
    return false;
}

// Walks from the joint back into the run and limits the bend at each joint to the tolerance,
// passing the rest on to the next piece until a joint is already gentle enough.
void TrackDB::JoinRunToPiece(int32_t targetPiece, int32_t runStart, int32_t, int32_t, int32_t, float tolerance)
{
    const TrackPiece* target = GetPiece(targetPiece);
    if (!target || !gpdTrackLineDB)
        return;
    RouteCost route = kNoRoute;
    const int32_t toward = gpdTrackLineDB->FindNextPieceToward(targetPiece, runStart, route, false, nullptr, nullptr,
                                                               true);
    for (int32_t end = 0; end < 2; ++end) {
        int32_t previous = targetPiece;
        int32_t next = target->GetEndNeighbour(end);
        // Only the side leading to the run's start is smoothed. If no route was found, both sides
        // are walked.
        if (next == -1 || (toward != -1 && next != toward))
            continue;
        // The axis leaving the target at the joint.
        float axis = target->GetDirectionAngle(end == 1);
        for (int32_t step = 0; step < kJoinWalkLimit; ++step) {
            TrackPiece* piece = GetPiece(next);
            // Bridges, tunnels and other pieces that are not plain keep their shape, so the
            // smoothing ends at them.
            if (!piece || piece->structureKind != kTrackPlain)
                break;
            // A piece not linked back through one of its two ends, such as one reached at a
            // switch, ends the walk.
            const int32_t near = piece->end0 == previous ? 0 : piece->end1 == previous ? 1 : -1;
            if (near == -1)
                break;
            const Point nearMid = EndMid(*piece, near), farMid = EndMid(*piece, 1 - near);
            const float own = GetAngleTo(nearMid, farMid);
            const float change = Difference(own, axis);
            if (std::fabs(change) < tolerance)
                break;
            // With axis 0, a piece at 0.5 and a tolerance of 0.15 the piece is turned to 0.15, and
            // the next one is measured from there. A difference above 2.0 means the piece points
            // backward, so it is laid along the axis.
            const float heading = std::fabs(change) > 2.0f ? axis : axis + (change > 0.0f ? tolerance : -tolerance);
            const Point mid = {nearMid.x + TrackGeometry::kPieceSide * std::cos(heading),
                               nearMid.y + TrackGeometry::kPieceSide * std::sin(heading)};
            const Point across = {-TrackGeometry::kHalfSide * std::sin(heading),
                                  TrackGeometry::kHalfSide * std::cos(heading)};
            // The near edge stays where it is; only the far corners move.
            const int32_t a = near == 0 ? 2 : 0, b = near == 0 ? 3 : 1;
            // The far corner nearer the left side takes the left point, so the sides never cross.
            const Point left = {mid.x + across.x, mid.y + across.y}, right = {mid.x - across.x, mid.y - across.y};
            const bool aLeft = Squared(Corner(*piece, a), left) < Squared(Corner(*piece, a), right);
            float corners[4][3];
            std::memcpy(corners, piece->section.corners, sizeof corners);
            const Point pa = aLeft ? left : right, pb = aLeft ? right : left;
            corners[a][0] = pa.x * TrackGeometry::kCellSize;
            corners[a][2] = pa.y * TrackGeometry::kCellSize;
            corners[b][0] = pb.x * TrackGeometry::kCellSize;
            corners[b][2] = pb.y * TrackGeometry::kCellSize;
            const int32_t beyond = piece->GetEndNeighbour(1 - near);
            SetPieceCorners(piece->id, corners);
            // The next piece keeps its joint on the moved corners.
            if (TrackPiece* after = GetPiece(beyond)) {
                const int32_t join = after->end0 == piece->id ? 0 : after->end1 == piece->id ? 1 : -1;
                if (join != -1) {
                    float c[4][3];
                    std::memcpy(c, after->section.corners, sizeof c);
                    const int32_t ja = join == 0 ? 0 : 2, jb = join == 0 ? 1 : 3;
                    const bool keep = Squared(Corner(*after, ja), pa) < Squared(Corner(*after, ja), pb);
                    // The whole corner is copied, element 1 included, so both pieces share exactly
                    // the same edge. The corner nearer pa takes the values of a, which keeps the
                    // sides from crossing.
                    std::memcpy(c[ja], corners[keep ? a : b], sizeof c[ja]);
                    std::memcpy(c[jb], corners[keep ? b : a], sizeof c[jb]);
                    SetPieceCorners(beyond, c);
                }
            }
            // The turned heading, not the piece's old one, is what the next piece is compared
            // with.
            axis = heading;
            previous = next;
            next = beyond;
        }
    }
}
