// Joining track pieces, their style changes (single, transition, double, electrified) with the
// snapshots that let the open build action be undone, reversal, crossings at grade and the
// removal of a piece from the world.
#include "Rail/TrackPiece.h"

#include "Economy/Company.h"
#include "Engine/Core/Memory.h"
#include "Engine/Scene/FilledArray.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrackPieceSection.h"
#include "Rail/TrainDB.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstring>

namespace {

// A gap below this on both x and z counts as the same corner: x values 10.000 and 10.008 match,
// 10.000 and 10.010 do not.
constexpr float kCornerMatch = 0.009f;
constexpr int32_t kStatConstruction = 15;
constexpr int32_t kStatTrackAssets = 12;

// Only x and z are compared. Corners at different heights still coincide, which is why Connect can
// find a joint first and level a branch's heights afterwards.
bool Coincide(const float* a, const float* b)
{
    return std::fabs(a[0] - b[0]) < kCornerMatch && std::fabs(a[2] - b[2]) < kCornerMatch;
}

// One of this piece's corners `first`, `first + 1` coincides with a corner of the other.
bool EndMeets(const TrackPiece& piece, int32_t first, const TrackPiece& other)
{
    // Corners 0 and 1 belong to end 0, corners 2 and 3 to end 1, so `first` is 0 or 2. A single
    // shared corner is enough, since a branch may touch an end with one side only.
    float own[4][3], others[4][3];
    piece.section.CopyCorners(own);
    other.section.CopyCorners(others);
    for (int32_t i = first; i < first + 2; ++i)
        for (const float* corner : others)
            if (Coincide(own[i], corner))
                return true;
    return false;
}

// A neighbour counts for the style resolution when it is laid, or when the piece itself is
// provisional.
bool Counts(const TrackPiece& piece, const TrackPiece* neighbour)
{
    return neighbour && (neighbour->buildState != kTrackProvisional || piece.buildState == kTrackProvisional);
}

// No merge is tried while the track database holds lines frozen. Without a track database the
// lines count as not frozen.
void TryMerge(int32_t lineId)
{
    if (gpdTrackLineDB && (!gpdTrackDB || gpdTrackDB->linesFrozen == 0))
        gpdTrackLineDB->TryMergeEnds(lineId);
}

// A join or a parting changes which lines are connected: the network labels are made anew at
// the next query.
void LinksChanged()
{
    if (gpdTrackLineDB)
        gpdTrackLineDB->MarkNetworksDirty();
}

void ClearCountdowns()
{
    if (gpdTrainDB)
        gpdTrainDB->ClearRouteCountdowns();
}

// Turns a branch into a transition, reversed when its end `reverseAt` is joined to the piece.
void ConvertBranch(const TrackPiece& piece, TrackPiece& branch, bool flag, int32_t reverseAt)
{
    const bool reverse = (reverseAt == 0 ? branch.end0 : branch.end1) == piece.id;
    branch.SetStyle(kTrackStyleTransition, branch.IsElectrified(), flag, true);
    if (reverse)
        branch.Reverse();
}

} // namespace

// A transition is double at end 0 and single at end 1, and the style code relies on this
// orientation. End 2 stands for the branch, which shows the style of the end it hangs on.
int32_t TrackPiece::PresentedStyleAt(int32_t end) const
{
    if (style != kTrackStyleTransition)
        return style;
    if (end == 2)
        return IsBranchAtEnd0() ? kTrackStyleDouble : kTrackStyleSingle;
    return end == 0 ? kTrackStyleDouble : kTrackStyleSingle;
}

// Snapshots hang on the live section, so a piece without one has none.
bool TrackPiece::HasSnapshot() const
{
    const TrackPieceSection* live = Live();
    return live && live->snapshots;
}

// ---- Joins.

bool TrackPiece::Connect(int32_t otherId)
{
    TrackPiece* other = FindTrackPiece(otherId);
    if (!other || other == this)
        return false;
    // The first end that touches the other piece decides the outcome. If that end and the branch
    // slot are both taken, the join fails without trying the other end.
    for (int32_t end = 0; end < 2; ++end) {
        if (!EndMeets(*this, end * 2, *other))
            continue;
        const int32_t link = end == 0 ? end0 : end1;
        // A free end takes the link, and repeating an existing end link succeeds too. Only this
        // piece's links are written, so the other piece needs its own Connect call.
        if (link == -1 || link == otherId) {
            if (end == 0)
                end0 = otherId;
            else
                end1 = otherId;
            // The end just joined must lose its cap. All models except the special one go, and the
            // cap for a still open far end is put back below.
            if (!TrackModelsSuspended() && structureKind == kTrackPlain && HasAttachedObjects())
                ReleaseModels(true);
            const bool otherOpen = (end == 0 ? end1 : end0) == -1;
            // The cap belongs on the end opposite the joined one: after joining at end 1, `end !=
            // 0` is true and asks for a cap at end 0.
            if (otherOpen)
                AddTrackCap(end != 0);
            LinksChanged();
            return true;
        }
        // There is one branch slot for the whole piece, not one for each end.
        if (branch != -1)
            return false;
        branch = otherId;
        flags = uint8_t(end == 0 ? flags | kFlagBranchAtEnd0 : flags & ~kFlagBranchAtEnd0);
        float c[4][3], own[4][3];
        other->section.CopyCorners(c);
        section.CopyCorners(own);
        // The corners of the branch that coincide with this end take over its height, so the two
        // pieces meet without a step. The branch's other corners stay as they are.
        for (float* corner : c)
            for (int32_t i = end * 2; i < end * 2 + 2; ++i)
                if (Coincide(own[i], corner))
                    corner[1] = own[i][1];
        other->SetCorners(c, true, false, false);
        LinksChanged();
        return true;
    }
    return false;
}

// The style is resolved only after a successful join, with snapshots requested for the style
// changes that follow. A failed Connect leaves the styles alone.
bool TrackPiece::ConnectAndResolve(int32_t otherId)
{
    if (!Connect(otherId))
        return false;
    ResolveTransition(true);
    return true;
}

bool TrackPiece::Disconnect(int32_t otherId)
{
    // Open ends also hold -1, so without this check -1 would match an open end and be treated as a
    // parting.
    if (otherId == -1)
        return false;
    if (otherId == end0 || otherId == end1) {
        LinksChanged();
        const bool atEnd0 = otherId == end0;
        // A branch at the parted end moves up into the end link. With end0 = 7, end1 = 9 and
        // branch = 12 at end 0, Disconnect(7) gives end0 = 12 and branch = -1, while Disconnect(9)
        // leaves the branch alone and opens end 1.
        const int32_t moved = branch != -1 && IsBranchAtEnd0() == atEnd0 ? branch : -1;
        if (atEnd0)
            end0 = moved;
        else
            end1 = moved;
        // With the branch moved up there is no fork here any more, so this line may now merge with
        // the one beyond.
        if (moved != -1) {
            branch = -1;
            TryMerge(line);
        }
        const int32_t other = atEnd0 ? end1 : end0;
        const int32_t link = atEnd0 ? end0 : end1;
        // A cap is added only when this end is really open and the other is still joined. A piece
        // with both ends open gets none here.
        if (other != -1 && link == -1)
            AddTrackCap(atEnd0);
        return true;
    }
    if (otherId == branch) {
        LinksChanged();
        branch = -1;
        TryMerge(line);
        return true;
    }
    return false;
}

// ---- Styles.

void TrackPiece::ResolveTransition(bool flag)
{
    // A laid piece must not take its style from provisional neighbours, so those are dropped here.
    // A provisional piece looks at all of them.
    TrackPiece* n0 = GetEnd0Piece();
    TrackPiece* n1 = GetEnd1Piece();
    TrackPiece* br = GetBranchPiece();
    if (!Counts(*this, n0))
        n0 = nullptr;
    if (!Counts(*this, n1))
        n1 = nullptr;
    if (!Counts(*this, br))
        br = nullptr;
    TrackPiece* b0 = br && IsBranchAtEnd0() ? br : nullptr;
    TrackPiece* b1 = br && !IsBranchAtEnd0() ? br : nullptr;
    auto presented = [this](const TrackPiece* n) { return n ? n->PresentedStyleAt(JoinedEndOf(*n)) : 0; };
    // Each value combines what the end link and a branch at that end show toward this piece; 0
    // means nothing counts there. The plain styles 1 and 4 combine to 5, the mixed case. Both
    // values are taken before either end is resolved, so converting a neighbour at one end does
    // not alter what is used for the other.
    const int32_t e0 = presented(n0) | presented(b0);
    const int32_t e1 = presented(n1) | presented(b1);
    // A transition is treated as single at an end where nothing is joined, so it does not remain a
    // transition for want of a neighbour.
    const int32_t own = style == kTrackStyleTransition ? kTrackStyleSingle : style;

    // The style of one end; at an end with both a single and a double piece one of them becomes a
    // transition: the single one (its double side toward this piece) unless the far end shows
    // single track, else the double one (its single side toward this piece).
    auto resolveEnd = [&](int32_t value, int32_t farValue, TrackPiece* a, TrackPiece* b) -> int32_t {
        if (value == 0)
            return own;
        if (value == 1 || value == 4 || value == style)
            return value;
        if (value != 5)
            return 0;
        // If end 0 meets both styles and end 1 shows single, the double neighbour at end 0 is
        // converted and this piece stays single. If end 1 shows anything else, the single
        // neighbour is converted instead.
        const bool keepSingleSide = farValue == kTrackStyleSingle;
        const int32_t wanted = keepSingleSide ? kTrackStyleDouble : kTrackStyleSingle;
        TrackPiece* convert = a && a->style == wanted ? a : b && b->style == wanted ? b : nullptr;
        if (convert) {
            // A transition is single at its end 1 and double at its end 0. It is reversed when the
            // wrong one of these is joined to this piece.
            const int32_t joined = JoinedEndOf(*convert);
            convert->SetStyle(kTrackStyleTransition, convert->IsElectrified(), flag, true);
            if (keepSingleSide ? joined == 0 : joined == 1)
                convert->Reverse();
        }
        return keepSingleSide ? kTrackStyleSingle : kTrackStyleDouble;
    };
    const int32_t g = resolveEnd(e0, e1, n0, b0);
    const int32_t f = resolveEnd(e1, e0, n1, b1);

    // Ends that differ need a transition. With single at end 0 and double at end 1 it must also be
    // reversed, because a transition carries its double side at end 0.
    if (g != f) {
        if (style != kTrackStyleTransition)
            SetStyle(kTrackStyleTransition, IsElectrified(), false, false);
        if (g == kTrackStyleSingle && f == kTrackStyleDouble)
            Reverse();
    } else if (g != style) {
        SetStyle(g, IsElectrified(), flag, false);
    }

    if (style != kTrackStyleTransition)
        return;
    // The ends are read again because Reverse may have swapped them. From here on two laid
    // transitions that adjoin are dissolved: both turn single if they meet at this piece's end 0,
    // both double if they meet at its end 1.
    TrackPiece* a = GetEnd0Piece();
    TrackPiece* z = GetEnd1Piece();
    const bool laid = buildState != kTrackProvisional;
    if (a && laid && a->buildState != kTrackProvisional && a->style == kTrackStyleTransition) {
        SetStyle(kTrackStyleSingle, IsElectrified(), flag, false);
        a->SetStyle(kTrackStyleSingle, a->IsElectrified(), flag, false);
        if (TrackPiece* b = IsBranchAtEnd0() ? GetBranchPiece() : nullptr) {
            if (b->style == kTrackStyleTransition) {
                b->SetStyle(kTrackStyleSingle, b->IsElectrified(), flag, false);
            } else if (b->style == kTrackStyleDouble) {
                ConvertBranch(*this, *b, flag, 1);
            }
        }
    } else if (z && laid && z->buildState != kTrackProvisional && z->style == kTrackStyleTransition) {
        SetStyle(kTrackStyleDouble, IsElectrified(), flag, false);
        z->SetStyle(kTrackStyleDouble, z->IsElectrified(), flag, false);
        if (TrackPiece* b = !IsBranchAtEnd0() ? GetBranchPiece() : nullptr) {
            if (b->style == kTrackStyleTransition) {
                b->SetStyle(kTrackStyleDouble, b->IsElectrified(), flag, false);
            } else if (b->style == kTrackStyleSingle) {
                ConvertBranch(*this, *b, flag, 0);
            }
        }
    }
}

// Returns the style held before the call, also when nothing is changed. The order inside matters:
// snapshot, tally out, new style and wire, geometry, tally in, then the structures nearby.
int32_t TrackPiece::SetStyle(int32_t newStyle, int32_t electrified, bool recordSnapshot, bool propagate)
{
    const int32_t old = style;
    const bool wasElectrified = IsElectrified();
    const bool nowElectrified = electrified != 0;
    // An unchanged piece leaves here before a snapshot is taken, so repeated calls add no empty
    // undo steps.
    if (newStyle == old && nowElectrified == wasElectrified)
        return old;
    // Bridge type 3 cannot carry double track, so the request is refused and neither style nor
    // electrification changes.
    if (newStyle == kTrackStyleDouble && bridgeType == 3)
        return old;
    // The snapshot must be taken while the piece still has its old state. A change to a transition
    // adds none if one exists already, since that one holds an earlier state to return to.
    if (recordSnapshot && !(newStyle == kTrackStyleTransition && HasSnapshot()) && gpdTrackDB)
        gpdTrackDB->PushPieceSnapshot(id, newStyle);
    const bool committed = buildState == kTrackCommitted;
    // The tallies hold the piece by its old style and electrification until it is counted anew.
    style = uint8_t(old);
    if (committed && gpdTrackDB)
        gpdTrackDB->TallyPiece(*this, false);
    // Without a live section the wire code is written directly: 0 for no wire, 2 for style 2, 3
    // for style 4 and 1 for other styles.
    TrackPieceSection* live = Live();
    if (live)
        live->SetTrackStyle(newStyle, nowElectrified);
    else
        section.wireStyle = nowElectrified ? uint8_t(newStyle == 2 ? 2 : newStyle == 4 ? 3 : 1) : 0;
    if (old == kTrackStyleDouble && newStyle == kTrackStyleTransition)
        if (Company* company = GetCompany())
            company->AddTrackAllowance(1);
    style = uint8_t(newStyle);
    if (live)
        live->BuildGeometry();
    if (committed) {
        if (gpdTrackDB)
            gpdTrackDB->TallyPiece(*this, true);
        ClearCountdowns();
    }
    // The cap model depends on the style, so a single piece with an open end needs a new cap when
    // doubled. AddTrackCap removes the old one first; if both ends are open, end 0 gets it.
    if (old == kTrackStyleSingle && newStyle == kTrackStyleDouble && HasOpenEnd(false))
        AddTrackCap(end0 == -1);
    const bool doubled = old == kTrackStyleSingle && newStyle == kTrackStyleDouble;
    const bool electrifiedNow = !wasElectrified && nowElectrified;
    // Only doubling and new wire spread further. Bridges, tunnels and the other kinds in this
    // range pass their id to the track database, while other pieces look for a tunnel directly
    // next to them.
    if (propagate && (doubled || electrifiedNow)) {
        if (structureKind >= kTrackBridge && structureKind <= kTrackOverpass) {
            if (gpdTrackDB)
                gpdTrackDB->SetStructureRunDouble(id);
        } else {
            for (TrackPiece* n : {GetEnd0Piece(), GetEnd1Piece()}) {
                if (!n || n->structureKind != kTrackTunnel)
                    continue;
                if ((doubled && n->style == kTrackStyleSingle) || (electrifiedNow && !n->IsElectrified())) {
                    // `propagate` is false here so that the tunnel piece does not spread the
                    // change back to its own neighbours.
                    n->SetStyle(newStyle, nowElectrified, true, false);
                    if (gpdTrackDB)
                        gpdTrackDB->SetStructureRunDouble(n->id);
                }
            }
        }
    }
    return old;
}

void TrackPiece::Electrify(bool addMast, bool recordSnapshot, bool mastSide)
{
    if (IsElectrified() || (style == kTrackStyleDouble && bridgeType == 3))
        return;
    // The wire has to be in place before the mast is added, because AddCatenaryMast does nothing
    // on a piece that is not electrified.
    SetStyle(style, 1, recordSnapshot, true);
    if (addMast)
        AddCatenaryMast(mastSide);
    if (IsLineEnd() && gpdTrackLineDB)
        gpdTrackLineDB->RederiveElectrified(line);
    if (TrackPieceSection* live = Live())
        live->BuildGeometry();
    UpdateTint();
}

// ---- Snapshots.

void TrackPiece::PushSnapshot(int32_t newSerial, int32_t newStyle)
{
    // Without a live section, or if the allocation fails, nothing is stored, yet the new serial
    // and style are still set below.
    TrackPieceSection* live = Live();
    auto* snapshot = live ? AllocateFilled<TrackPieceSnapshot>(1) : nullptr;
    if (snapshot) {
        snapshot->serial = buildSerial;
        snapshot->style = style;
        snapshot->buildState = buildState;
        snapshot->electrified = IsElectrified() ? 1 : 0;
        snapshot->hadSpecial = live->GetSpecial() ? 1 : 0;
        snapshot->styleBefore = styleBefore;
        snapshot->electrifiedBefore = (stateFlags & kStateElectrifiedBefore) ? 1 : 0;
        snapshot->buildCost = buildCost;
        std::memcpy(snapshot->corners, section.corners, sizeof snapshot->corners);
        // The newest snapshot goes to the head of the list, so PopSnapshot undoes changes in the
        // reverse of their order.
        snapshot->next = live->snapshots;
        live->snapshots = snapshot;
    }
    buildSerial = newSerial;
    style = uint8_t(newStyle);
}

// Restores the newest snapshot and frees it; without one the piece is left untouched. The saved
// fields and corners come first, then the neighbours' styles are resolved, and the models and
// geometry follow from the result.
void TrackPiece::PopSnapshot()
{
    TrackPieceSection* live = Live();
    TrackPieceSnapshot* snapshot = live ? live->snapshots : nullptr;
    if (!snapshot)
        return;
    // It is unlinked before anything else, because Reverse, which a resolution below may call,
    // turns the snapshots still in the list.
    live->snapshots = snapshot->next;
    const int32_t styleNow = style;
    const bool wasElectrified = IsElectrified();
    // The tallies take the piece out as it is and back in as restored, before the style
    // resolutions below, which keep them for their own changes.
    if (buildState == kTrackCommitted && gpdTrackDB)
        gpdTrackDB->TallyPiece(*this, false);

    style = snapshot->style;
    buildState = snapshot->buildState;
    buildSerial = snapshot->serial;
    buildCost = snapshot->buildCost;
    styleBefore = snapshot->styleBefore;
    stateFlags = uint8_t(snapshot->electrifiedBefore ? stateFlags | kStateElectrifiedBefore
                                                     : stateFlags & ~kStateElectrifiedBefore);
    live->SetTrackStyle(style, snapshot->electrified);
    if (buildState == kTrackCommitted && gpdTrackDB)
        gpdTrackDB->TallyPiece(*this, true);
    // The corners go back before the resolutions below, so that a Reverse there starts from the
    // restored shape.
    SetCorners(snapshot->corners, true, false, false);

    // A line end that loses its wire through the undo also takes the electrified mark off its
    // line.
    if (wasElectrified && !snapshot->electrified && buildState != kTrackProvisional && IsLineEnd() &&
        gpdTrackLineDB)
        gpdTrackLineDB->ClearElectrified(line);
    // A restored transition is resolved against the neighbours of today. For a bridge or tunnel
    // the adjoining pieces of another kind are resolved instead. Passing false keeps these
    // resolutions from asking for new snapshots of their own.
    if (style == kTrackStyleTransition) {
        ResolveTransition(false);
    } else if (structureKind == kTrackBridge || structureKind == kTrackTunnel) {
        for (TrackPiece* n : {GetEnd0Piece(), GetEnd1Piece()})
            if (n && n->structureKind != structureKind)
                n->ResolveTransition(false);
    }
    if (styleNow == kTrackStyleDouble && style == kTrackStyleSingle)
        if (Company* company = GetCompany())
            company->AddTrackAllowance(1);
    // The resolutions may have changed the style since the first call, so the section is set again
    // with the current one and the saved electrification.
    live->SetTrackStyle(style, snapshot->electrified);
    if (styleNow == kTrackStyleDouble && style == kTrackStyleSingle && structureKind >= kTrackBridge &&
        structureKind <= kTrackOverpass && gpdTrackDB)
        gpdTrackDB->SetStructureSingle(id);
    // The mast comes after the wire is restored, since AddCatenaryMast needs an electrified piece.
    // It leaves an existing mast alone.
    if (snapshot->hadSpecial)
        AddCatenaryMast(false);
    else if (live->GetSpecial())
        RemoveSpecialObject();
    live->BuildGeometry();
    if (buildState != kTrackProvisional && IsLineEnd())
        TryMerge(line);
    // The snapshot is read up to the mast step above, so it can be released only now.
    ReleaseMemory(snapshot);
    UpdateTint();
}

// Discards the undo states without restoring any. `next` is read before its owner is released.
void TrackPiece::FreeSnapshots()
{
    TrackPieceSection* live = Live();
    while (live && live->snapshots) {
        TrackPieceSnapshot* next = live->snapshots->next;
        ReleaseMemory(live->snapshots);
        live->snapshots = next;
    }
}

// ---- Reversal and crossings.

void TrackPiece::Reverse()
{
    const int32_t formerEnd0 = end0;
    end0 = end1;
    end1 = formerEnd0;
    // The branch stays at the same place on the ground, so its flag flips along with the swapped
    // ends.
    if (branch != -1)
        flags ^= kFlagBranchAtEnd0;
    float c[4][3];
    // New corners 0 and 1 are the old 2 and 3, and the other way round, so each link stays with
    // its own pair of corners. Reversing twice gives the old order back.
    const int32_t order[4] = {2, 3, 0, 1};
    for (int32_t i = 0; i < 4; ++i)
        std::memcpy(c[i], section.corners[order[i]], sizeof c[i]);
    SetCorners(c, true, true, false);
    TrackPieceSection* live = Live();
    // The stored corners are turned too. Otherwise a later undo would put corners in the old order
    // under links that are now swapped.
    for (TrackPieceSnapshot* s = live ? live->snapshots : nullptr; s; s = s->next) {
        float k[4][3];
        for (int32_t i = 0; i < 4; ++i)
            std::memcpy(k[i], s->corners[order[i]], sizeof k[i]);
        std::memcpy(s->corners, k, sizeof k);
    }
}

// Passing -1 clears the crossing; another id records it if the pieces really cross. With
// `bothWays` the partner is updated as well.
void TrackPiece::FindCrossing(int32_t otherId, bool bothWays)
{
    if (otherId == -1) {
        TrackPiece* partner = FindTrackPiece(crossingPartner);
        // The partner is cleared only if it still points back here, so a crossing it has since
        // formed with another piece survives.
        if (bothWays && partner && partner->crossingPartner == id)
            partner->crossingPartner = -1;
        crossingPartner = -1;
        return;
    }
    TrackPiece* other = FindTrackPiece(otherId);
    if (!other || other == this)
        return;
    // Pieces that share a neighbour run together at a joint, as the two arms of a fork do, and are
    // not taken for a crossing.
    for (int32_t link : {other->end0, other->end1})
        if (link != -1 && (link == end0 || link == end1))
            return;
    // A piece crosses another's centre line when its first neighbour lies on the other side of
    // that line than its own centre.
    auto crosses = [](const TrackPiece& line, const TrackPiece& piece) {
        const TrackPiece* n = piece.GetEnd0Piece();
        if (!n)
            n = piece.GetEnd1Piece();
        if (!n)
            return false;
        return line.IsPointOnLeft(true, piece.section.centerX, piece.section.centerZ) !=
               line.IsPointOnLeft(true, n->section.centerX, n->section.centerZ);
    };
    // The test must hold in both directions, as passing over the other's centre line one way is
    // not enough.
    if (!crosses(*this, *other) || !crosses(*other, *this))
        return;
    crossingPartner = otherId;
    // The other piece repeats the checks for itself, and false stops it from calling back here.
    if (bothWays)
        other->FindCrossing(id, false);
}

// ---- Removal.

void TrackPiece::RemoveFromWorld()
{
    // The flag is cleared at the very end, so a second call does nothing and costs and tallies are
    // taken back once.
    if (!(flags & kFlagLinked))
        return;
    FindCrossing(-1, true);
    const bool committed = buildState == kTrackCommitted;
    if (committed && gpdTrackDB)
        gpdTrackDB->TallyPiece(*this, false);
    if (!TrackModelsSuspended() && gptGameMap)
        gptGameMap->SetCoarseMaskByte(int32_t(GetCenterX()), int32_t(GetCenterY()), 0);
    // This needs the live section, so it must come before the Release below.
    FreeSnapshots();
    if (committed)
        if (Company* company = GetCompany()) {
            // Takes the build cost out of both company figures again. A cost of 5000 is booked as
            // -5000 in each.
            const float cost = float(uint32_t(buildCost));
            company->AddToStatistic(kStatConstruction, -cost);
            company->AddToStatisticAndCash(kStatTrackAssets, -cost, 0);
        }
    if (buildState != kTrackProvisional)
        UnmarkWorldCells(true);
    // The piece leaves its line while its own links still stand. The partings below may already
    // merge the neighbours' lines.
    if (gpdTrackLineDB && line != -1 && (!gpdTrackDB || gpdTrackDB->linesFrozen == 0))
        gpdTrackLineDB->RemovePieceFromLine(id, line);
    // Each neighbour drops its link to this piece, and through Disconnect may move its branch up,
    // merge its line or get a cap. This piece's own links are cleared only after the loop.
    for (int32_t n : {end0, end1, branch})
        if (TrackPiece* neighbour = FindTrackPiece(n); neighbour && neighbour != this)
            neighbour->Disconnect(id);
    end0 = end1 = branch = -1;
    // Models go before the section is released, because ReleaseModels reaches them through it.
    ReleaseModels(false);
    if (committed && gpdTrainDB)
        gpdTrainDB->RemoveWaypointFromSchedules(id);
    if (TrackPieceSection* live = Live())
        live->Release(1);
    flags &= uint8_t(~kFlagLinked);
}
