// A drag that starts inside existing track runs along it, upgrading what it passes to double
// track or electrifying it, before new pieces begin where the track leaves the drag's line; and
// the removal of a piece with the provisional run hanging off it, which clears a preview.
#include "Rail/TrackDB.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Rail/TrackLayingGeometry.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrackPieceSection.h"
#include "World/GameSession.h"

#include <cmath>
#include <vector>

namespace {

// Follows a drag over track that already exists, and takes provisional track away again. The walk
// gets its pieces either from the line database's route or from points sampled along the straight
// line, and both ways hand them to one shared lambda that prices the upgrades and, in a building
// mode, applies them. That lambda changes build states for a while and keeps the old ones in
// laying.pending, so ApplyPendingStates has to run before states are relied on again. Removal
// first gathers a chain of pieces, then dissolves ramps, unlinks and removes from the far end
// back.
constexpr float kStep = 0.181f;
// Two walking steps: the drag counts as ending on a piece when one is found this close to its end
// point.
constexpr float kEndRadius = 0.362f;
// Five walking steps before GetPickScaleAt scales it, so the walk also picks up pieces lying
// beside the exact line.
constexpr float kPickRadius = 0.905f;
constexpr int32_t kRampWalkLimit = 1000;


// Looks at the links of a only. The -1 test comes first because a free link is -1 too and would
// otherwise match a missing piece.
bool Linked(const TrackPiece& a, int32_t b)
{
    return b != -1 && (a.end0 == b || a.end1 == b || a.branch == b);
}

void TintWalked(TrackPiece& piece)
{
    if (TrackPieceSection* live = piece.Live())
        live->SetColorArgb(255, 255, 255, 0);
}

// The price of a change to the piece, asked with the piece changed for a moment: the upgrade
// rule prices a piece that existed before the open action by the difference made.
int32_t PriceAs(TrackPiece& piece, int32_t companyId, uint8_t style, bool electrified)
{
    const uint8_t oldStyle = piece.style, oldWire = piece.section.wireStyle;
    piece.style = style;
    // A piece that already has a wire keeps its own wire style while it is priced; only 0 becomes
    // 1.
    if (electrified && !oldWire)
        piece.section.wireStyle = 1;
    const int32_t price = piece.GetCostFor(companyId);
    piece.style = oldStyle;
    piece.section.wireStyle = oldWire;
    return price;
}

} // namespace

// Returns the piece from which new track should continue: the start piece if nothing better was
// met, else the last plain piece with an open end, or the end piece itself. goOn drops to 0 only
// when that piece is the one at the drag's end. The price is added to cost, which is not cleared
// here, so the caller sets its starting value; goOn and upgraded are set on entry. Outside the two
// building modes pieces are tinted and priced but keep their style and wire.
int32_t TrackDB::FollowExistingTrack(int32_t startPiece, float startX, float startY, float endX, float endY,
                                     int32_t mode, int32_t companyId, int32_t style, int32_t& cost, int32_t& goOn,
                                     int32_t& upgraded)
{
    goOn = 1;
    upgraded = 0;
    // Puts back the states an earlier walk changed; otherwise stateBefore below could record a
    // temporary kTrackLaid as the state to return to.
    ApplyPendingStates();
    TrackPiece* start = GetPiece(startPiece);
    if (!start || start->HasOpenEnd(false) || (startX == endX && startY == endY))
        return startPiece;
    const int32_t endId = FindPieceNear(endX, endY, -1, kEndRadius, 0, 0, 0);
    const bool building = mode == kRunBuild || mode == kRunCommitted;
    const bool electrify = TrackLaying::ElectrifyOption();
    Company* company = FindCompany(companyId);

    // Route mode: along the lines when the way there is not much longer than the straight line.
    int32_t routeNext = -1;
    const float dx0 = endX - startX, dy0 = endY - startY;
    const float straight = std::sqrt(dx0 * dx0 + dy0 * dy0);
    if (!laying.computerLaying && endId != -1 && gpdTrackLineDB) {
        // With a straight distance of 10 the route is followed only if it is shorter than 14, or
        // shorter than 18 when the drag doubles or electrifies track. Anything longer falls back
        // to sampling the straight line.
        const float factor = style == kTrackStyleDouble || electrify ? 1.8f : 1.4f;
        RouteCost route = kNoRoute;
        const int32_t next = gpdTrackLineDB->FindNextPieceToward(startPiece, endId, route, false, nullptr, nullptr,
                                                                 true);
        if (next != -1 && route != kNoRoute && factor * straight > float(route) * TrackGeometry::kPieceSide)
            routeNext = next;
    }

    int32_t result = startPiece;
    int32_t previous = -1;
    int32_t walked = 0;
    int32_t firstWalked = -1, lastWalked = -1;
    bool startWasElectrified = start->IsElectrified();
    bool startTreated = false;
    bool electrificationChanges = false;
    auto accept = [&](TrackPiece& piece) {
        // Taken before this call can electrify the start piece, since the line split after the
        // walk compares against it.
        if (walked == 0)
            startWasElectrified = start->IsElectrified();
        const uint8_t stateBefore = piece.buildState;
        TintWalked(piece);
        // The allowance is tested per piece and only building uses it up. With 2 left, a build
        // doubles two single pieces and still walks on over the others, which can be electrified
        // all the same. Without a company there is no limit.
        if (style == kTrackStyleDouble &&
            (piece.style == kTrackStyleSingle || piece.style == kTrackStyleTransition) &&
            (!company || company->GetTrackAllowance() != 0)) {
            cost += PriceAs(piece, companyId, kTrackStyleDouble, piece.IsElectrified());
            if (building) {
                piece.SetStyle(kTrackStyleDouble, piece.IsElectrified(), true, true);
                piece.SetBuildState(kTrackLaid);
                upgraded = 1;
                if (company)
                    company->AddTrackAllowance(-1);
            }
        }
        if (electrify && !piece.IsElectrified()) {
            // The sampled walk may pick up another piece before the start piece. The start is then
            // wired and priced here, and startTreated keeps that to one time.
            if (!startTreated && !start->IsElectrified() && start != &piece) {
                startTreated = true;
                start->SetBuildState(kTrackLaid);
                TintWalked(*start);
                cost += PriceAs(*start, companyId, start->style, true);
                if (building)
                    start->Electrify(true, true, false);
            }
            piece.SetBuildState(kTrackLaid);
            TintWalked(piece);
            cost += PriceAs(piece, companyId, piece.style, true);
            if (building) {
                // walked is raised only at the end of accept, so the first argument is true for
                // pieces 0, 6, 12 and so on.
                piece.Electrify(walked % 6 == 0, true, false);
                upgraded = 1;
            }
            electrificationChanges = true;
        }
        // Recorded even for a piece that needed no upgrade. A piece accepted twice gets two
        // entries, which is why they are undone from the back.
        laying.pending.push_back({piece.id, stateBefore});
        if (firstWalked == -1)
            firstWalked = piece.id;
        lastWalked = piece.id;
        ++walked;
        previous = piece.id;
        if (piece.id == endId) {
            result = piece.id;
            return false;
        }
        // Only plain pieces qualify, so new track is not made to branch off from a piece that
        // belongs to a structure.
        if (piece.structureKind == kTrackPlain && piece.HasOpenEnd(true))
            result = piece.id;
        return true;
    };

    if (routeNext != -1) {
        // Along the route: the start piece first, then the pieces the route leads through.
        bool going = accept(*start);
        int32_t next = routeNext;
        // Count() bounds the loop should the answers lead in a circle. Each piece must also link
        // to the one before, or the walk ends there.
        for (int32_t guard = 0; going && next != -1 && guard < Count(); ++guard) {
            TrackPiece* piece = GetPiece(next);
            if (!piece || !Linked(*piece, previous))
                break;
            going = accept(*piece);
            if (!going || !gpdTrackLineDB)
                break;
            RouteCost route = kNoRoute;
            next = gpdTrackLineDB->FindNextPieceToward(piece->id, endId, route, false, nullptr, nullptr, true);
        }
    } else {
        // Along the straight line, the longer axis advancing half a piece per step.
        float dx = dx0 == 0.0f ? 0.0001f : dx0, dy = dy0 == 0.0f ? 0.0001f : dy0;
        const float major = std::fabs(dx) > std::fabs(dy) ? std::fabs(dx) : std::fabs(dy);
        const float sx = dx / major * kStep, sy = dy / major * kStep;
        // For dx 10 and dy 5, major is 10, a step moves 0.181 by 0.0905, and steps is 55 + 1 = 56.
        // Sample 55 lies at 9.955; sample 56 would lie at 10.136, past the end, and the test in
        // the loop stops it.
        const int32_t steps = int32_t(major / kStep) + 1;
        for (int32_t k = 0; k <= steps; ++k) {
            const float px = startX + sx * float(k), py = startY + sy * float(k);
            if ((sx > 0.0f ? px > endX : px < endX) || (sy > 0.0f ? py > endY : py < endY))
                break;
            const float radius = GetPickScaleAt(px, py) * kPickRadius;
            int32_t candidate = FindPieceNear(px, py, -1, radius, 0, 0, 0);
            // Finding nothing, or the same piece again, is normal at this sampling rate and only
            // skips the sample. Finding track that does not connect ends the walk.
            if (candidate == -1 || candidate == previous)
                continue;
            TrackPiece* before = GetPiece(previous);
            // The nearest piece may belong to other track close by, so a second search is made
            // before the walk gives up.
            if (before && !Linked(*before, candidate)) {
                candidate = FindPieceNear(px, py, candidate, radius, 0, 0, 0);
                if (candidate == previous)
                    continue;
                if (candidate == -1 || !Linked(*before, candidate))
                    break;
            }
            // At a switch with every link taken, the way a train would go toward the end piece.
            if (before && before->end0 != -1 && before->end1 != -1 && before->branch != -1 && endId != -1) {
                // The train's choice replaces the candidate only if it is linked to the switch and
                // the second search at this point finds it too, so the walk does not stray from
                // the drag.
                const int32_t way = before->NextPieceForTrain(endId, -1, candidate, nullptr, true, nullptr);
                if (way != -1 && way != candidate && Linked(*before, way) &&
                    FindPieceNear(px, py, candidate, radius, 0, 0, 0) == way)
                    candidate = way;
            }
            TrackPiece* piece = GetPiece(candidate);
            if (!piece || !accept(*piece))
                break;
        }
    }

    if (result == endId)
        goOn = 0;
    if (building && firstWalked != -1) {
        // The transitions around the stretch, once it is all upgraded: a piece of it turned into
        // a transition before its own upgrade would keep that as its state to undo to.
        for (int32_t id : {firstWalked, lastWalked})
            if (TrackPiece* piece = GetPiece(id)) {
                // The neighbours just outside the stretch are settled before its end pieces. For a
                // stretch of one piece both passes handle the same piece.
                for (TrackPiece* next : {piece->GetEnd0Piece(), piece->GetEnd1Piece()})
                    if (next)
                        next->ResolveTransition(true);
                piece->ResolveTransition(true);
            }
        TrackPiece* last = GetPiece(lastWalked);
        if (electrificationChanges && last && gpdTrackLineDB) {
            const TrackPiece* first = GetPiece(firstWalked);
            // The split comes before the merges: the first piece has to leave a line whose wiring
            // it no longer shares before ends are joined again.
            if (first && first->IsElectrified() != startWasElectrified)
                gpdTrackLineDB->SplitAt(firstWalked, 0);
            last->AddCatenaryMast(false);
            // Looked up afresh so that the merge uses the line the piece has after the split.
            if (const TrackPiece* f = GetPiece(firstWalked))
                gpdTrackLineDB->TryMergeEnds(f->line);
            gpdTrackLineDB->TryMergeEnds(last->line);
        }
    }
    return result;
}

// Removes the provisional pieces hanging off pieceId, and pieceId itself only under the conditions
// of removeStart. A fromPiece other than -1 names the neighbour the removal comes from: that link
// is not followed, and the piece is cut loose from it.
void TrackDB::DeletePiece(int32_t pieceId, int32_t removeSelf, int32_t fromPiece)
{
    TrackPiece* piece = GetPiece(pieceId);
    if (!piece)
        return;
    if (fromPiece == -1)
        ApplyPendingStates();
    // The provisional pieces reachable from the piece through provisional pieces, gathered
    // breadth first and removed farthest first (a long preview needs no deep recursion).
    std::vector<std::pair<int32_t, int32_t>>& chain = laying.deleteChain;
    chain.clear();
    chain.push_back({pieceId, fromPiece});
    // Indexed because the list grows while it is read. With 5 leading to provisional 6 and then 7,
    // it becomes (5,-1), (6,5), (7,6), and removal takes 7 before 6. The seen test keeps loops
    // from adding a piece twice.
    for (size_t head = 0; head < chain.size(); ++head) {
        const TrackPiece* at = GetPiece(chain[head].first);
        for (int32_t link : {at->end0, at->end1, at->branch}) {
            if (link == -1 || link == chain[head].second || link == pieceId)
                continue;
            const TrackPiece* next = GetPiece(link);
            bool seen = false;
            for (const auto& entry : chain)
                seen = seen || entry.first == link;
            if (next && next->buildState == kTrackProvisional && !seen)
                chain.push_back({link, chain[head].first});
        }
    }
    // Without a fromPiece, a start that is laid or belongs to a line stays, so clearing a preview
    // leaves the track it grew from.
    const bool removeStart = fromPiece != -1 || (removeSelf && piece->buildState == kTrackProvisional &&
                                                 piece->line == -1);
    for (size_t n = chain.size(); n-- > 0;) {
        if (n == 0 && !removeStart)
            break;
        const int32_t id = chain[n].first;
        TrackPiece* gone = GetPiece(id);
        if (!gone)
            continue;
        // Has to come before unlinking, because the ramp's other pieces are reached through this
        // piece's ends. The call leaves the piece itself alone, so it is refitted here.
        if (DissolveStructureGroup(id) &&
            (gone->structureKind == kTrackRampLanding || gone->structureKind == kTrackRampPiece)) {
            gone->RefitToGround(true);
            gone->ClearRampMark();
        }
        if (TrackPiece* from = GetPiece(chain[n].second))
            from->Disconnect(id);
        RemovePiece(id, 1);
        laying.structurePieceCount = 0;
    }
}

// Refits to the ground, and unmarks, the pieces of the same ramp pass on both sides of pieceId.
// Returns true only if there was at least one; the mark on pieceId is left to the caller.
bool TrackDB::DissolveStructureGroup(int32_t pieceId)
{
    const TrackPiece* piece = GetPiece(pieceId);
    if (!piece || piece->rampPass == 0)
        return false;
    const int32_t pass = piece->rampPass;
    bool found = false;
    for (int32_t end = 0; end < 2; ++end) {
        int32_t cameFrom = pieceId;
        int32_t next = piece->GetEndNeighbour(end);
        for (int32_t step = 0; step < kRampWalkLimit; ++step) {
            TrackPiece* ramp = GetPiece(next);
            if (!ramp || ramp->rampPass != pass || next == pieceId)
                break;
            found = true;
            // The way onward is the end that does not lead back, read before the piece is
            // refitted.
            const int32_t out = ramp->end0 == cameFrom ? ramp->end1 : ramp->end0;
            ramp->RefitToGround(true);
            ramp->ClearRampMark();
            cameFrom = next;
            next = out;
        }
    }
    return found;
}
