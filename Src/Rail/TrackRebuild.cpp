// The track after terrain and building changes: pieces re-fitted to the ground, overpasses given
// their ramps or taken down, the rectangle's border stitched to the pieces outside it and the
// chain heights smoothed; also the geometry of every piece rebuilt after a game is read.
#include "Rail/TrackDB.h"

#include "Engine/Core/MathHelpers.h"
#include "Engine/Scene/Ground.h"
#include "Rail/TrackLayingGeometry.h"
#include "Rail/TrackPieceSection.h"
#include "World/GameSession.h"

#include <algorithm>
#include <cstring>
#include <map>

using TrackLaying::Beyond;

namespace {

// A ramp that comes down in fewer pieces than this is accepted by CheckRamp at once; a longer one
// is only remembered while steeper steps are tried.
constexpr int32_t kRampShortWalk = 20;
// Bound of a ramp walk, so that a closed loop of track cannot keep it going.
constexpr int32_t kRampWalkLimit = 100000;

// The corner pair of the end of `piece` that is joined to `neighbour` (0 and 1, or 2 and 3), or
// of the end opposite it with `opposite`.
int32_t EndCorner(const TrackPiece& piece, int32_t neighbour, bool opposite)
{
    // Only end 0 is compared: a neighbour that is not at end 0 counts as joined at end 1, so
    // callers must pass a piece that really is linked at an end.
    const bool atEnd0 = piece.end0 == neighbour;
    return (atEnd0 != opposite) ? 0 : 2;
}

// Samples the ground under the midpoint of the two corners at the end away from `cameFrom`. Index
// 1 of a corner is its height, 0 and 2 the position on the ground. Without terrain the ground
// counts as 0.
float FarEndGround(const TrackPiece& piece, int32_t cameFrom)
{
    const Ground* ground = piece.GetTerrain();
    if (!ground)
        return 0.0f;
    const int32_t c = EndCorner(piece, cameFrom, true);
    float k[4][3];
    piece.section.CopyCorners(k);
    return ground->GetHeightAt((k[c][0] + k[c + 1][0]) / 2.0f, (k[c][2] + k[c + 1][2]) / 2.0f);
}

void SetEndHeight(int32_t corner, float height, float (&out)[4][3])
{
    out[corner][1] = height;
    out[corner + 1][1] = height;
}

} // namespace

// Turning it on empties the gathered rectangle by putting the lower bounds high and the upper ones
// at 0, so the first area always widens it. Turning it off rebuilds nothing and leaves the
// rectangle to be read.
void TrackDB::SetDeferRebuild(bool on)
{
    deferRebuild = on ? 1 : 0;
    if (on) {
        deferredRect[0] = deferredRect[1] = 9999;
        deferredRect[2] = deferredRect[3] = 0;
    }
}

void TrackDB::RebuildArea(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    x1 = std::min(x1, mCellsX - 1);
    y1 = std::min(y1, mCellsY - 1);
    // While deferred, areas are only merged into one bounding rectangle and no piece is touched.
    // It is stored as x0, y0, x1, y1, unlike the parameter order: areas (3, 7, 4, 9) and (5, 12,
    // 2, 6) leave 3, 2, 12, 9 on a map large enough.
    if (deferRebuild) {
        auto clampWord = [](int32_t v) { return uint16_t(std::clamp(v, 0, 65535)); };
        deferredRect[0] = std::min(deferredRect[0], clampWord(x0));
        deferredRect[1] = std::min(deferredRect[1], clampWord(y0));
        deferredRect[2] = std::max(deferredRect[2], clampWord(x1));
        deferredRect[3] = std::max(deferredRect[3], clampWord(y1));
        return;
    }
    // The laid pieces a drag's preview bent are refitted as they really are.
    RestorePreviewCorners();
    // Cells before the first column or row hold no pieces.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    if (x0 > x1 || y0 > y1)
        return;
    // Each pass covers the whole rectangle before the next starts: plain pieces go to the ground,
    // then ramps are laid over them, then border pieces are joined to the heights the first two
    // left.
    for (int32_t pass = 1; pass <= 3; ++pass)
        RebuildPass(pass, x0, x1, y0, y1);

    // Chain heights: per line the best-placed piece of the rectangle, then its chain smoothed.
    const int32_t midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
    std::map<int32_t, std::pair<int32_t, int32_t>> best; // line -> (score, piece)
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y) {
            const CellEntry* entry = FindCellEntry(x, y);
            if (!entry)
                continue;
            for (int32_t id : entry->ids) {
                const TrackPiece* piece = GetPiece(id);
                if (!piece || piece->line < 0 || piece->line >= kChainLineLimit)
                    continue;
                // The lowest score wins: nearness to the middle, with penalties for switches, open
                // ends and line changes close by. A piece at distance 4 with one open end and two
                // pieces of another line beyond the other scores 4 + 20 + 15 + 5 = 44, and loses
                // to one at distance 12 well inside its line, which scores 12.
                int32_t score = GetGridDistance(int32_t(piece->GetCenterX()), int32_t(piece->GetCenterY()), midX, midY);
                score += piece->branch != -1 ? 10 : 0;
                for (int32_t side : {piece->end0, piece->end1}) {
                    const TrackPiece* n = GetPiece(side);
                    if (!n) {
                        score += 20;
                        continue;
                    }
                    score += n->branch != -1 ? 10 : 0;
                    score += n->line != piece->line ? 15 : 0;
                    if (const TrackPiece* far = GetPiece(Beyond(*n, piece->id))) {
                        score += far->branch != -1 ? 3 : 0;
                        score += far->line != piece->line ? 5 : 0;
                    }
                }
                const auto line = piece->line; // a packed field: copied, not bound
                auto found = best.find(line);
                // Equal scores keep the piece found first, in the order of the cell scan.
                if (found == best.end() || score < found->second.first)
                    best[line] = {score, id};
            }
        }
    }
    for (const auto& [line, chosen] : best)
        SmoothChainHeights(chosen.second, 0, true, true);
}

void TrackDB::RebuildPass(int32_t pass, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y) {
            CellEntry* entry = FindCellEntry(x, y);
            if (!entry)
                continue;
            const std::vector<int32_t> ids = entry->ids; // the passes may move pieces between cells
            // Cleared for each cell, so the flag stops a piece from being handled twice within one
            // cell's list but carries over to no other cell or pass.
            for (int32_t id : ids)
                if (TrackPiece* piece = GetPiece(id))
                    piece->stateFlags &= uint8_t(~TrackPiece::kStateVisited);
            const bool border = x == x0 || x == x1 || y == y0 || y == y1;
            for (int32_t id : ids) {
                TrackPiece* piece = GetPiece(id);
                if (!piece || (piece->stateFlags & TrackPiece::kStateVisited))
                    continue;
                if (pass == 1 && piece->structureKind == kTrackPlain) {
                    piece->stateFlags |= TrackPiece::kStateVisited;
                    piece->RefitToGround(true);
                } else if (pass == 2 && piece->structureKind == kTrackOverpass) {
                    piece->stateFlags |= TrackPiece::kStateVisited;
                    float stepA = 0.0f, stepB = 0.0f;
                    // CheckRamp changes no piece, so both sides are proved before either ramp is
                    // built. If one side fails, the overpass is taken down and the piece refitted
                    // as plain track.
                    if (CheckRamp(id, piece->end0, stepA) && CheckRamp(id, piece->end1, stepB)) {
                        BuildRamp(id, piece->end0, stepA, 2);
                        BuildRamp(id, piece->end1, stepB, 2);
                    } else {
                        piece->ClearStructure();
                        piece->RefitToGround(true);
                    }
                } else if (pass == 3 && border && (piece->structureKind == kTrackPlain || piece->structureKind > 4)) {
                    piece->stateFlags |= TrackPiece::kStateVisited;
                    for (int32_t end = 0; end < 2; ++end) {
                        const TrackPiece* n = GetPiece(end == 0 ? piece->end0 : piece->end1);
                        // The comparison is with the current cell, not the rectangle, so a
                        // neighbour centred in the next border cell counts as well.
                        if (!n || (int32_t(n->GetCenterX()) == x && int32_t(n->GetCenterY()) == y))
                            continue;
                        float c[4][3];
                        std::memcpy(c, piece->section.corners, sizeof c);
                        const int32_t from = n->end0 == id ? 0 : 2; // the neighbour's joined corners
                        const int32_t to = end == 0 ? 0 : 2;
                        // Joined ends list their corners in opposite order, hence the swap: with
                        // end 1 against a neighbour's end 0, corner 2 takes the neighbour's corner
                        // 1 and corner 3 its corner 0.
                        std::memcpy(c[to], n->section.corners[from + 1], sizeof c[to]);
                        std::memcpy(c[to + 1], n->section.corners[from], sizeof c[to + 1]);
                        piece->SetCorners(c, true, false, false);
                        // One end at most is stitched in a visit, end 0 being tried first.
                        break;
                    }
                }
            }
        }
    }
}

// Walks out from the end opposite `sideNeighbour`, lowering a target height by a fixed step per
// piece until the ground rises above it or another overpass is met. `step` is written only when a
// walk succeeds.
bool TrackDB::CheckRamp(int32_t pieceId, int32_t sideNeighbour, float& step)
{
    const TrackPiece* overpass = GetPiece(pieceId);
    if (!overpass)
        return false;
    const int32_t corner = EndCorner(*overpass, sideNeighbour, true);
    const float start = (overpass->section.corners[corner][1] + overpass->section.corners[corner + 1][1]) / 2.0f;
    bool remembered = false;
    for (int32_t i = 0; i < 4; ++i) {
        // The steps tried are 5, 6.25, 7.5 and 8.75 per piece, gentlest first. From height 30 over
        // ground at 0, step 5 reaches -5 at the seventh piece and is accepted, since touching 0 at
        // the sixth is not yet below the ground.
        const float trial = (1.0f + float(i) * 0.25f) * 5.0f;
        float target = start;
        int32_t cameFrom = pieceId;
        int32_t next = Beyond(*overpass, sideNeighbour);
        for (int32_t j = 1; j < kRampWalkLimit; ++j) {
            const TrackPiece* piece = GetPiece(next);
            if (!piece)
                break; // an open end: the next step size
            target -= trial;
            if (piece->structureKind == kTrackOverpass || FarEndGround(*piece, cameFrom) > target) {
                if (j < kRampShortWalk) {
                    step = trial;
                    return true;
                }
                // Too long to accept at once: a steeper step that also succeeds replaces it,
                // otherwise this one stands.
                step = trial;
                remembered = true;
                break;
            }
            // A branch met before the ramp is down fails the whole check, with no steeper step
            // tried. The piece where the ramp comes down may have one, because that test is made
            // first.
            if (piece->branch != -1)
                return false;
            const int32_t out = Beyond(*piece, cameFrom);
            cameFrom = next;
            next = out;
        }
    }
    return remembered;
}

void TrackDB::BuildRamp(int32_t pieceId, int32_t sideNeighbour, float step, int32_t mode)
{
    TrackPiece* overpass = GetPiece(pieceId);
    if (!overpass)
        return;
    // A fresh number for each call tells pieces marked by this ramp from those marked by earlier
    // ones.
    const int32_t pass = ++rampPassCounter;
    const int32_t corner = EndCorner(*overpass, sideNeighbour, true);
    const float start = (overpass->section.corners[corner][1] + overpass->section.corners[corner + 1][1]) / 2.0f;
    float h = start;
    int32_t cameFrom = pieceId;
    int32_t next = Beyond(*overpass, sideNeighbour);
    const int32_t first = next;
    std::vector<int32_t> walked;
    const bool multiplayer = gptGameSession && gptGameSession->IsMultiplayer();
    for (int32_t j = 0; j < kRampWalkLimit; ++j) {
        TrackPiece* piece = GetPiece(next);
        if (!piece)
            break;
        // The first piece stays level at the overpass height; the descent begins with the second.
        if (j > 0)
            h -= step;
        if (piece->structureKind == kTrackBridge || piece->structureKind == kTrackOverpass) {
            const int32_t joined = EndCorner(*piece, cameFrom, false);
            const float structureHeight = (piece->section.corners[joined][1] + piece->section.corners[joined + 1][1]) / 2.0f;
            // When the walk meets a structure, the descent laid so far is replaced by an even
            // spread between the two heights. From 30 to 18 with three pieces walked the increment
            // is -12 / 4 = -3, giving 27, 24 and 21.
            const float increment = walked.empty() ? 0.0f : (structureHeight - start) / float(walked.size() + 1);
            for (size_t k = 0; k < walked.size(); ++k) {
                TrackPiece* p = GetPiece(walked[k]);
                float c[4][3];
                std::memcpy(c, p->section.corners, sizeof c);
                for (float* cc : c)
                    cc[1] = start + increment * float(k + 1);
                if (k + 1 == walked.size()) {
                    const int32_t towards = EndCorner(*p, piece->id, false);
                    SetEndHeight(towards, piece->section.corners[0][1], c);
                }
                p->SetCorners(c, true, false, false);
                p->MarkRampStart(pass);
            }
            break;
        }
        // Stops at a piece held by another ramp and, in multiplayer with mode 0, at one that is
        // not provisional. Pieces already walked keep their new heights.
        if ((piece->rampPass != 0 && piece->rampPass != pass) ||
            (multiplayer && mode == 0 && piece->buildState != kTrackProvisional))
            break;
        const int32_t entry = EndCorner(*piece, cameFrom, false);
        const int32_t far = entry == 0 ? 2 : 0;
        float c[4][3];
        std::memcpy(c, piece->section.corners, sizeof c);
        // The ramp comes down here: only the entry end is raised to meet the piece before, and the
        // far end keeps its height. From 30 with step 5 over ground at 12, the far ends run 30,
        // 25, 20, 15; the fifth piece would reach 10, so it is entered at 15 and ends the ramp.
        if (FarEndGround(*piece, cameFrom) > h) {
            SetEndHeight(entry, h + step, c);
            piece->SetCorners(c, true, false, false);
            piece->MarkRampStart(pass);
            break;
        }
        SetEndHeight(entry, j == 0 ? h : h + step, c);
        SetEndHeight(far, h, c);
        piece->MarkRamp(pass);
        piece->SetCorners(c, true, false, false);
        walked.push_back(next);
        const int32_t out = Beyond(*piece, cameFrom);
        cameFrom = next;
        next = out;
    }
    // The mast is put up anew because the first piece's corners may have changed; this runs
    // however the walk ended.
    if (TrackPiece* firstPiece = GetPiece(first); firstPiece && firstPiece->IsElectrified()) {
        firstPiece->RemoveSpecialObject();
        firstPiece->AddCatenaryMast(false);
    }
}

// Builds from the corners as they stand, with no refitting, ramps or smoothing; pieces without a
// live section are skipped.
void TrackDB::RebuildAllGeometry()
{
    for (int32_t n = 0; n < Count(); ++n)
        if (TrackPieceSection* live = GetSection(IdAt(n, 0)))
            live->BuildGeometry();
}
