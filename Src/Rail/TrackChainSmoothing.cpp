// The heights along a chain of linked pieces smoothed: every joint gets the lowest height at which
// the rails clear the ground there, and the joints relax into a smooth profile above it, blended
// with the old heights by a weight per joint so that older track moves less. Bridges, tunnels,
// raised structures and switches stay where they are.
#include "Rail/TrackDB.h"

#include "Rail/TrackPieceSection.h"
#include "Rail/TrackStructureGround.h"

#include <algorithm>
#include <cmath>

using TrackLaying::Beyond;

namespace {

constexpr int32_t kWholeChainPieces = 43;
constexpr int32_t kFarEndSteps = 42;
constexpr float kLift = 1.5f;
constexpr float kStartLift = 4.5f;
// Samples along a piece, at t = k / 16 from its first joint to its second.
constexpr int32_t kSamples = 17;

// The mean height of the two corners of an end (0: corners 0, 1; 1: corners 2, 3).
float EndHeight(const float (&c)[4][3], int32_t end)
{
    return end == 0 ? (c[0][1] + c[1][1]) / 2.0f : (c[2][1] + c[3][1]) / 2.0f;
}

// The two corners (x, z) of a piece's end along the chain (0: the end facing the previous piece).
struct EndPoints {
    float x0, z0, x1, z1;
    // The same two points, in either order.
    bool SameAs(const EndPoints& o) const
    {
        return (x0 == o.x0 && z0 == o.z0 && x1 == o.x1 && z1 == o.z1) ||
               (x0 == o.x1 && z0 == o.z1 && x1 == o.x0 && z1 == o.z0);
    }
};

EndPoints PointsAt(const float (&c)[4][3], int32_t firstEnd, int32_t end)
{
    const bool low = (firstEnd == 0) == (end == 0);
    const int32_t a = low ? 0 : 3, b = low ? 1 : 2;
    return {c[a][0], c[a][2], c[b][0], c[b][2]};
}

// The ground the rails must clear across the piece at t (0 at its first joint): the highest of its
// two edges and its middle, raised by a quarter of the spread between them. The value does not
// depend on which edge is which.
// The readers of the two edges and the middle, each keeping its last triangle.
struct ProfileReaders {
    Ground::HeightReader left, right, middle;
};

float Sample(const Ground& ground, ProfileReaders& readers, const float (&c)[4][3], int32_t firstEnd, float t)
{
    // Corner 0 runs along the piece to corner 3, corner 1 to corner 2.
    const int32_t a0 = firstEnd == 0 ? 0 : 3, a1 = firstEnd == 0 ? 3 : 0;
    const int32_t b0 = firstEnd == 0 ? 1 : 2, b1 = firstEnd == 0 ? 2 : 1;
    // Exactly on the corners at both ends, so that a joint reads the same ground from either piece.
    auto along = [t](float p0, float p1) { return t >= 1.0f ? p1 : p0 + (p1 - p0) * t; };
    const float ax = along(c[a0][0], c[a1][0]), az = along(c[a0][2], c[a1][2]);
    const float bx = along(c[b0][0], c[b1][0]), bz = along(c[b0][2], c[b1][2]);
    const float left = ground.GetHeightAt(ax, az, readers.left);
    const float right = ground.GetHeightAt(bx, bz, readers.right);
    float hi = std::max(left, right), lo = std::min(left, right);
    // With both edges on one triangle the ground between them is that plane, so the middle lies
    // between the edges; on a fold it may stand above or below both.
    const Ground::HeightReader& l = readers.left;
    const Ground::HeightReader& r = readers.right;
    if (l.cx != r.cx || l.cz != r.cz || l.firstTriangle != r.firstTriangle) {
        const float middle = ground.GetHeightAt((ax + bx) / 2.0f, (az + bz) / 2.0f, readers.middle);
        hi = std::max(hi, middle);
        lo = std::min(lo, middle);
    }
    return hi + (hi - lo) * 0.25f;
}

} // namespace

void TrackDB::CollectChain(int32_t pieceId, int32_t direction, bool wholeChain)
{
    SmoothingScratch& s = smoothing;
    s.pieces.clear();
    s.firstEnd.clear();
    TrackPiece* start = GetPiece(pieceId);
    if (!start)
        return;
    int32_t first = pieceId, firstEnd = direction == 0 ? 1 : 0;
    if (wholeChain) {
        // The chain's far end along end-1 links; the chain is then read back from there.
        int32_t cameFrom = -1, at = pieceId;
        for (int32_t step = 0; step < kFarEndSteps; ++step) {
            const TrackPiece* p = GetPiece(at);
            const int32_t next = cameFrom == -1 ? p->end1 : Beyond(*p, cameFrom);
            const TrackPiece* n = GetPiece(next);
            if (!n || n->branch != -1 || next == pieceId || (n->end0 != at && n->end1 != at))
                break;
            cameFrom = at;
            at = next;
        }
        // Read from the far end back toward the piece: the far end's first joint is the one away
        // from the way back.
        first = at;
        firstEnd = at == pieceId ? 1 : (GetPiece(at)->end0 == cameFrom ? 1 : 0);
    }
    int32_t cameFrom = -1, at = first;
    const size_t limit = wholeChain ? size_t(kWholeChainPieces) : size_t(Count());
    while (s.pieces.size() < limit) {
        const TrackPiece* p = GetPiece(at);
        if (!p || p->branch != -1)
            break;
        if (cameFrom != -1 && p->end0 != cameFrom && p->end1 != cameFrom)
            break;
        const int32_t end = cameFrom == -1 ? firstEnd : (p->end0 == cameFrom ? 0 : 1);
        s.pieces.push_back(at);
        s.firstEnd.push_back(end);
        const int32_t next = p->GetEndNeighbour(1 - end);
        cameFrom = at;
        at = next;
        if (at == first)
            break;
    }
}

void TrackDB::SmoothChainHeights(int32_t pieceId, int32_t direction, bool wholeChain, bool force)
{
    if (laying.quiet || laying.computerLaying)
        return;
    if (gptGameSession && gptGameSession->IsMultiplayer() && !force)
        return;
    const Ground* ground = TrackPiece::GetTerrain();
    if (!ground)
        return;
    CollectChain(pieceId, direction, wholeChain);
    SmoothingScratch& s = smoothing;
    const int32_t pieces = int32_t(s.pieces.size());
    const int32_t joints = pieces + 1;
    if (joints < 3)
        return;
    s.fixed.assign(size_t(joints), 0);
    s.weight.assign(size_t(joints), 1.0f);
    s.current.assign(size_t(joints), 0.0f);
    s.clearance.assign(size_t(joints), -1e30f);
    s.height.assign(size_t(joints), 0.0f);
    s.next.assign(size_t(joints), 0.0f);

    int32_t older = 0;
    EndPoints previousEnd{};
    float previousSample = 0.0f;
    ProfileReaders readers;
    for (int32_t i = 0; i < pieces; ++i) {
        TrackPiece& p = *GetPiece(s.pieces[size_t(i)]);
        const int32_t e0 = s.firstEnd[size_t(i)], e1 = 1 - e0;
        if (!wholeChain && (p.buildState == kTrackCommitted ||
                            (p.buildState == kTrackLaid && (p.flags & TrackPiece::kFlagSmoothed)))) {
            ++older;
            if (older >= 3 && older <= 10)
                s.weight[size_t(i)] = std::min(s.weight[size_t(i)], 1.0f - float(older - 2) * 0.125f);
            if (older >= 11) {
                s.fixed[size_t(i)] = 1;
                if (i == pieces - 1)
                    s.fixed[size_t(i + 1)] = 1;
            }
        }
        if (p.buildState == kTrackLaid)
            p.flags |= TrackPiece::kFlagSmoothed;

        // No scenario effect is ever in progress, so a landing piece counts as plain track.
        if (p.structureKind != kTrackPlain && p.structureKind != kTrackRampLanding) {
            const bool clear = !p.IsBelowTerrain(0.45f);
            if (clear || p.structureKind == kTrackTunnel || p.structureKind == kTrackBridge) {
                const TrackPiece* before = i > 0 ? GetPiece(s.pieces[size_t(i - 1)]) : nullptr;
                const TrackPiece* after = i + 1 < pieces ? GetPiece(s.pieces[size_t(i + 1)]) : nullptr;
                const bool ramp = p.structureKind == kTrackRampPiece;
                if (!(ramp && before && before->structureKind == kTrackRampLanding))
                    s.fixed[size_t(i)] = 1;
                if (!(ramp && after && after->structureKind == kTrackRampLanding))
                    s.fixed[size_t(i + 1)] = 1;
            }
        }
        if (p.IsSwitchNeighbour()) {
            s.fixed[size_t(i)] = s.fixed[size_t(i + 1)] = 1;
            LevelSwitchPair(p);
        }
        if (wholeChain) {
            const int32_t distance = i;
            const float w = distance > 34 ? 0.0f : distance >= 25 ? 1.0f - float(distance - 25) * 0.1f : 1.0f;
            s.weight[size_t(i)] = std::min(s.weight[size_t(i)], w);
            s.weight[size_t(i + 1)] = std::min(s.weight[size_t(i + 1)], w);
        }
        float c[4][3];
        p.section.CopyCorners(c);
        s.current[size_t(i)] = EndHeight(c, e0);
        s.current[size_t(i + 1)] = EndHeight(c, e1);

        // The clearance the piece asks of its two joints. Where the piece starts on the corners
        // the previous one ended on, the ground there is the one already read.
        float v[kSamples];
        const EndPoints first = PointsAt(c, e0, 0), last = PointsAt(c, e0, 1);
        v[0] = i > 0 && first.SameAs(previousEnd) ? previousSample : Sample(*ground, readers, c, e0, 0.0f);
        for (int32_t k = 1; k < kSamples; ++k)
            v[k] = Sample(*ground, readers, c, e0, float(k) / float(kSamples - 1));
        previousEnd = last;
        previousSample = v[kSamples - 1];
        float excess = 0.0f;
        for (int32_t k = 1; k + 1 < kSamples; ++k) {
            const float t = float(k) / float(kSamples - 1);
            excess = std::max(excess, v[k] - (v[0] + (v[kSamples - 1] - v[0]) * t));
        }
        s.clearance[size_t(i)] = std::max(s.clearance[size_t(i)], v[0] + excess);
        s.clearance[size_t(i + 1)] = std::max(s.clearance[size_t(i + 1)], v[kSamples - 1] + excess);
    }
    for (int32_t j = 0; j < joints; ++j)
        if (s.fixed[size_t(j)])
            s.weight[size_t(j)] = 0.0f;

    auto movable = [&](int32_t j) { return j > 0 && j < joints - 1 && !s.fixed[size_t(j)]; };
    for (int32_t j = 0; j < joints; ++j)
        s.height[size_t(j)] = s.fixed[size_t(j)] ? s.current[size_t(j)] : s.clearance[size_t(j)] + kStartLift;

    for (int32_t pass = 0; pass < 3; ++pass) {
        s.next = s.height;
        for (int32_t j = 1; j < joints - 1; ++j)
            if (movable(j))
                s.next[size_t(j)] =
                    std::max(0.25f * (s.height[size_t(j - 1)] + s.height[size_t(j + 1)]) + 0.5f * s.height[size_t(j)],
                             s.clearance[size_t(j)] + kLift);
        std::swap(s.height, s.next);
    }

    // A peak among free joints is spread over the joints beside it.
    auto free = [&](int32_t j) { return j >= 0 && j < joints && !s.fixed[size_t(j)]; };
    for (int32_t j = 1; j < joints - 1; ++j) {
        if (!free(j) || !free(j - 1) || !free(j + 1))
            continue;
        const float h = s.height[size_t(j)];
        if (h <= s.height[size_t(j - 1)] + 1.0f || h <= s.height[size_t(j + 1)] + 1.0f)
            continue;
        for (int32_t side : {-1, 1}) {
            const float difference = h - s.height[size_t(j + side)];
            const float shares[3] = {0.5f, 0.25f, 0.1f};
            for (int32_t k = 0; k < 3; ++k)
                if (free(j + side * (k + 1)))
                    s.height[size_t(j + side * (k + 1))] += difference * shares[k];
        }
    }

    for (int32_t pass = 0; pass < 3; ++pass)
        for (int32_t j = 1; j < joints - 1; ++j) {
            if (!movable(j))
                continue;
            float& h = s.height[size_t(j)];
            const float m = (s.height[size_t(j - 1)] + s.height[size_t(j + 1)]) / 2.0f;
            if (h < m) {
                h += 0.4f * (m - h);
                continue;
            }
            float raise = 0.2f * (h - m);
            h -= raise;
            if (h < s.clearance[size_t(j)] + kLift) {
                raise += s.clearance[size_t(j)] + kLift - h;
                h = s.clearance[size_t(j)] + kLift;
            }
            for (int32_t n : {j - 1, j + 1})
                if (free(n))
                    s.height[size_t(n)] += raise;
        }

    auto written = [&](int32_t i) {
        const size_t a = size_t(i), b = size_t(i + 1);
        return !(s.fixed[a] || s.fixed[b] || (s.weight[a] <= 0.0f && s.weight[b] <= 0.0f));
    };
    for (int32_t i = 0; i < pieces; ++i) {
        const size_t a = size_t(i), b = size_t(i + 1);
        if (!written(i))
            continue;
        TrackPiece& p = *GetPiece(s.pieces[a]);
        const int32_t e0 = s.firstEnd[a];
        float c[4][3];
        p.section.CopyCorners(c);
        const float h0 = (1.0f - s.weight[a]) * s.current[a] + s.weight[a] * s.height[a];
        const float h1 = (1.0f - s.weight[b]) * s.current[b] + s.weight[b] * s.height[b];
        const int32_t k0 = e0 == 0 ? 0 : 2, k1 = e0 == 0 ? 2 : 0;
        c[k0][1] = c[k0 + 1][1] = h0;
        c[k1][1] = c[k1 + 1][1] = h1;
        // A joint between two written pieces gets its height from both: only the chain's ends and
        // the joints toward pieces left as they were pass the heights on.
        const bool passOn = i == 0 || i == pieces - 1 || !written(i - 1) || !written(i + 1);
        p.SetCorners(c, passOn, false, false);
    }
    for (int32_t i = 0; i < pieces; ++i) {
        bool touched = false;
        for (int32_t j = i - 1; j <= i + 2; ++j)
            touched = touched || (j >= 0 && j < joints && s.weight[size_t(j)] > 0.0f);
        if (touched)
            GetPiece(s.pieces[size_t(i)])->UpdateTextureVariant();
    }
}

void TrackDB::LevelSwitchPair(TrackPiece& piece)
{
    const Ground* ground = TrackPiece::GetTerrain();
    TrackPiece* other = GetPiece(piece.GetSwitchAlternative());
    if (!ground || !other)
        return;
    // The end of each piece at the switch, and the pieces' other ends, are levelled together.
    int32_t switchPiece = -1;
    for (int32_t n : {piece.end0, piece.end1})
        if (n != -1 && (n == other->end0 || n == other->end1))
            switchPiece = n;
    const int32_t atSwitchA = piece.end0 == switchPiece ? 0 : 1;
    const int32_t atSwitchB = other->end0 == switchPiece ? 0 : 1;
    float a[4][3], b[4][3];
    piece.section.CopyCorners(a);
    other->section.CopyCorners(b);
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t ea = side == 0 ? atSwitchA : 1 - atSwitchA, eb = side == 0 ? atSwitchB : 1 - atSwitchB;
        const int32_t ka = ea == 0 ? 0 : 2, kb = eb == 0 ? 0 : 2;
        const float mean = (a[ka][1] + a[ka + 1][1] + b[kb][1] + b[kb + 1][1]) / 4.0f;
        for (int32_t k = 0; k < 2; ++k) {
            a[ka + k][1] = std::max(mean, ground->GetHeightAt(a[ka + k][0], a[ka + k][2]) + kLift);
            b[kb + k][1] = std::max(mean, ground->GetHeightAt(b[kb + k][0], b[kb + k][2]) + kLift);
        }
    }
    piece.SetCorners(a, true, false, false);
    other->SetCorners(b, true, false, false);
}
