// A track piece's links, position, occupancy, ownership, traffic, build state, selection and tint.
#include "Rail/TrackPiece.h"

#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Engine/Core/ColorRamps.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrackPieceSection.h"
#include "Rail/TrainDB.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>

namespace {

// Answers questions about one track piece from its own fields and links, and keeps its colour and
// the tallies that count it in step with its state. Links are piece ids looked up afresh at each
// use, so a neighbour that has gone reads as null. Changing the build state or the travelled mark
// ends in UpdateTint, which picks one colour by a fixed precedence; changing the owner moves
// company tallies but does not repaint. Line and network questions go to the line database, which
// may build lines or relabel networks to answer.
constexpr int32_t kTrackColouringOption = 591;
// The game setting that draws the pieces of the open build action translucent.
constexpr int32_t kTranslucentConstructionOption = 40;
constexpr int32_t kTrackLayingMode = 12;
constexpr float kNearCitySquared = 40.96f;

bool IsOwnershipTintOn()
{
    GameHost& host = GetGameHost();
    const int32_t colouring = host.ReadGameOption(kTrackColouringOption);
    // Option value 2 tints in every window mode, 1 only in the track laying mode, any other value
    // not at all.
    return colouring == 2 || (colouring == 1 && host.GetGameWindowMode() == kTrackLayingMode);
}

// The first end neighbour that is a switch whose branch is this piece or joins at the end where
// this piece is joined.
const TrackPiece* FindSwitchNeighbour(const TrackPiece& piece)
{
    for (int32_t n : {piece.end0, piece.end1}) {
        const TrackPiece* s = FindTrackPiece(n);
        if (!s || s->branch == -1)
            continue;
        // The piece at the switch's other end does not match: it is the common stem, which both
        // routes share. End 0 is tried before end 1, so it wins when both neighbours are switches.
        if (s->branch == piece.id || (s->IsBranchAtEnd0() ? s->end0 == piece.id : s->end1 == piece.id))
            return s;
    }
    return nullptr;
}

} // namespace

TrackPieceSection* TrackPiece::Live() const
{
    return gpdTrackDB ? gpdTrackDB->GetSection(id) : nullptr;
}

Ground* TrackPiece::GetTerrain()
{
    if (gptWorld && gptWorld->GetGround())
        return gptWorld->GetGround();
    return gptGameMap;
}

// ---- Links.

TrackPiece* TrackPiece::GetEnd0Piece() const
{
    return FindTrackPiece(end0);
}

TrackPiece* TrackPiece::GetEnd1Piece() const
{
    return FindTrackPiece(end1);
}

TrackPiece* TrackPiece::GetBranchPiece() const
{
    return FindTrackPiece(branch);
}

bool TrackPiece::IsConnected(bool withBranch) const
{
    return end0 != -1 || end1 != -1 || (withBranch && branch != -1);
}

bool TrackPiece::HasOpenEnd(bool withBranch) const
{
    return end0 == -1 || end1 == -1 || (withBranch && branch == -1);
}

// Ends are numbered 1 and 2 here, unlike the 0, 1 and 2 (branch) that JoinedEndOf returns.
bool TrackPiece::IsEndConnected(int32_t end) const
{
    return end == 1 ? end0 != -1 : end == 2 ? end1 != -1 : false;
}

int32_t TrackPiece::JoinedEndOf(const TrackPiece& other) const
{
    // Looks in the other piece's links, so the result names its end, not one of this piece's.
    return other.end0 == id ? 0 : other.end1 == id ? 1 : other.branch == id ? 2 : -1;
}

// Depth 1 or less looks at the direct links only, depth 2 at the neighbours' links too. Only the
// step straight back is barred, so on a loop it is the depth that ends the recursion.
bool TrackPiece::IsWithinLinks(int32_t otherId, int32_t depth, int32_t cameFrom) const
{
    const int32_t links[3] = {end0, end1, branch};
    for (int32_t link : links)
        if (link > 0 && link == otherId)
            return true;
    if (depth <= 1)
        return false;
    for (int32_t link : links) {
        if (link <= 0 || link == cameFrom || link == id)
            continue;
        const TrackPiece* next = FindTrackPiece(link);
        if (next && next->IsWithinLinks(otherId, depth - 1, id))
            return true;
    }
    return false;
}

bool TrackPiece::IsSwitchNeighbour() const
{
    return FindSwitchNeighbour(*this) != nullptr;
}

int32_t TrackPiece::GetSwitchAlternative() const
{
    const TrackPiece* s = FindSwitchNeighbour(*this);
    if (!s)
        return -1;
    // With a switch whose branch 9 joins at end 0, where piece 5 lies, piece 9 gets 5 and piece 5
    // gets 9.
    if (s->branch == id)
        return s->IsBranchAtEnd0() ? s->end0 : s->end1;
    return s->branch;
}

bool TrackPiece::IsConnectedTo(int32_t otherId) const
{
    const TrackPiece* other = FindTrackPiece(otherId);
    // Compares network labels only, so owner and electrification play no part. The first call
    // after a track change relabels all networks.
    return other && gpdTrackLineDB && gpdTrackLineDB->AreLinesConnected(line, other->line);
}

bool TrackPiece::IsLineEnd()
{
    if (!gpdTrackLineDB)
        return false;
    const TrackLine* own = gpdTrackLineDB->GetLine(line);
    if (!own) {
        // The line id can be stale after changes to the track; building the line here gives the
        // question an answer, which is why this method is not const.
        const int32_t built = gpdTrackLineDB->BuildLineFrom(id);
        own = built > 0 ? gpdTrackLineDB->GetLine(built) : nullptr;
        if (!own)
            return false;
    }
    return own->endA == id || own->endB == id;
}

// ---- Position.

float TrackPiece::GetCenterX() const
{
    // The midpoint of two corners, divided by the cell size to give map tiles; section.centerX,
    // used for the ground height, is not divided.
    return (section.corners[0][0] + section.corners[2][0]) * 0.5f / TrackGeometry::kCellSize;
}

float TrackPiece::GetCenterY() const
{
    return (section.corners[0][2] + section.corners[2][2]) * 0.5f / TrackGeometry::kCellSize;
}

void TrackPiece::GetCenter(float& x, float& y) const
{
    x = GetCenterX();
    y = GetCenterY();
}

int32_t TrackPiece::GetCellCode() const
{
    return gptGameMap ? gptGameMap->GetTerritoryIdAt(GetCenterX(), GetCenterY()) : 0;
}

int32_t TrackPiece::GetTerritory() const
{
    return gptGameMap ? gptGameMap->GetOwningTerritoryIdAt(GetCenterX(), GetCenterY()) : 0;
}

float TrackPiece::GetRailHeight() const
{
    return (section.endHeight + section.startHeight) * 0.5f;
}

float TrackPiece::GetElevation() const
{
    const Ground* ground = GetTerrain();
    const float groundHeight = ground ? ground->GetHeightAt(section.centerX, section.centerZ) : 0.0f;
    // Without any ground its height counts as 0, and the result is the plain rail height.
    return GetRailHeight() - groundHeight;
}

// ---- Occupancy.

int32_t TrackPiece::SetOccupant(int32_t trainId, int32_t value, bool first)
{
    // Single track has only slot 0, so callers may pass either value of `first` there; GetOccupant
    // and GetOccupantValue choose the slot by the same rule.
    const int32_t track = first || style == kTrackStyleSingle ? 0 : 1;
    occupants[track] = trainId;
    occupantValues[track] = value;
    return trainId;
}

int32_t TrackPiece::GetOccupant(bool first) const
{
    return occupants[first || style == kTrackStyleSingle ? 0 : 1];
}

int32_t TrackPiece::GetOccupantValue(bool first) const
{
    return occupantValues[first || style == kTrackStyleSingle ? 0 : 1];
}

void TrackPiece::ReleaseOccupant(int32_t trainId, int32_t value)
{
    for (int32_t track = 0; track < 2; ++track) {
        // -1 matches anything: train 7 with value -1 frees every slot that train holds, and -1 for
        // both empties the piece.
        if ((trainId == -1 || occupants[track] == trainId) && (value == -1 || occupantValues[track] == value)) {
            occupants[track] = -1;
            occupantValues[track] = -1;
        }
    }
}

// ---- Ownership, traffic, marks.

void TrackPiece::SetOwner(int32_t companyId)
{
    if (companyId == owner)
        return;
    // Only committed pieces are in company tallies. Both calls come before the new owner is
    // stored, as the old company is found through the field.
    if (buildState == kTrackCommitted) {
        if (Company* old = FindCompany(owner))
            old->TallyTrackPiece(*this, 0);
        if (Company* company = FindCompany(companyId))
            company->TallyTrackPiece(*this, 1);
    }
    owner = uint16_t(companyId);
}

Company* TrackPiece::GetCompany() const
{
    return gpdCompanyDB ? FindCompany(owner) : nullptr;
}

void TrackPiece::AddTraffic()
{
    // A pass counts half on double track, so two passes there weigh as much as one on single
    // track.
    traffic += style == kTrackStyleDouble ? 0.5f : 1.0f;
}

void TrackPiece::SetBuildState(int32_t state)
{
    // Tallies change only when the piece enters or leaves the committed state, so setting the same
    // state twice does not count it twice.
    if (state == kTrackCommitted && buildState != kTrackCommitted) {
        if (gpdTrackDB)
            gpdTrackDB->TallyPiece(*this, true);
        if (gpdTrainDB)
            gpdTrainDB->ClearRouteCountdowns();
    } else if (state != kTrackCommitted && buildState == kTrackCommitted && gpdTrackDB) {
        gpdTrackDB->TallyPiece(*this, false);
    }
    buildState = uint8_t(state);
    // Must follow the assignment, since the tint is chosen from the stored build state.
    UpdateTint();
}

void TrackPiece::SetSelected(int32_t on)
{
    flags = uint8_t(on ? flags | kFlagSelected : flags & ~kFlagSelected);
    // Deselecting only drops the flag; the red stays until the section is tinted again. UpdateTint
    // ignores the flag and so paints over a selection.
    if (!on)
        return;
    if (TrackPieceSection* live = Live())
        live->SetColorRgb(255, 0, 0);
    TintAttached(255, 0, 0);
}

void TrackPiece::SetTravelledMark(bool on)
{
    const uint8_t changed = uint8_t(on ? flags | kFlagTravelled : flags & ~kFlagTravelled);
    if (changed == flags)
        return;
    flags = changed;
    UpdateTint();
}

void TrackPiece::UpdateTint()
{
    TrackPieceSection* live = Live();
    if (!live)
        return;
    // The order of these tests is the precedence: grade colours for provisional pieces, then the
    // travelled highlight, then plain grey or the ownership tints.
    if (buildState == kTrackProvisional && !(gpdTrackDB && gpdTrackDB->indexProvisional)) {
        TintByGrade();
        return;
    }
    if (gptGameSession && gptGameSession->highlightTravelledTrack && (flags & kFlagTravelled)) {
        live->SetColorArgb(255, 95, 95, 255);
        return;
    }
    if (!IsOwnershipTintOn()) {
        if (buildState == kTrackLaid && GetGameHost().ReadGameOption(kTranslucentConstructionOption))
            live->SetColorArgb(112, 127, 127, 127);
        else
            live->SetColorArgb(255, 127, 127, 127);
        return;
    }
    struct Argb {
        uint8_t r, g, b;
    };
    // [own][electrified][double]
    static constexpr Argb kTints[2][2][2] = {
        {{{223, 111, 111}, {239, 127, 127}}, {{255, 191, 191}, {255, 207, 207}}},
        {{{0, 0, 95}, {32, 40, 136}}, {{95, 95, 223}, {127, 127, 255}}},
    };
    const bool own = gptGameSession && owner == gptGameSession->GetCurrentCompanyId();
    // Own track is blue and other track red, lighter when electrified or double: an own,
    // electrified single piece takes [1][1][0], which is 95, 95, 223.
    const Argb tint = kTints[own ? 1 : 0][IsElectrified() ? 1 : 0][style == kTrackStyleDouble ? 1 : 0];
    live->SetColorArgb(255, tint.r, tint.g, tint.b);
}

void TrackPiece::TintByGrade()
{
    if (TrackPieceSection* live = Live()) {
        // Uphill and downhill count alike. A level piece gives 1, a grade of 0.03 gives 0.5 and
        // 0.06 gives 0; steeper ones go below 0.
        const uint32_t rgb = GetRedGreenRampColor(1.0f - std::fabs(GetGrade(false)) * 100.0f / 6.0f);
        live->SetColorArgb(255, int32_t(rgb >> 16), int32_t(rgb >> 8), int32_t(rgb));
    }
}

void TrackPiece::TintByTraffic(float busiest)
{
    if (TrackPieceSection* live = Live()) {
        // The floor of 1 prevents a division by zero on a network without traffic. Traffic 5 with
        // a busiest of 20 gives 0.75.
        const uint32_t rgb = GetRedGreenRampColor(1.0f - traffic / std::max(busiest, 1.0f));
        live->SetColorArgb(255, int32_t(rgb >> 16), int32_t(rgb >> 8), int32_t(rgb));
    }
}

void TrackPiece::UpdateNearFlag()
{
    // Marks the answer as computed and clears the old one first, so each early return below leaves
    // a complete result.
    stateFlags = uint8_t((stateFlags | kStateNearComputed) & ~kStateNear);
    const TrackPiece* around[3] = {this, GetEnd0Piece(), GetEnd1Piece()};
    // The piece and its two end neighbours are tested before the cities, which saves the loop over
    // all of them when a structure, branch or station is found.
    for (const TrackPiece* p : around) {
        if (p && (p->structureKind != kTrackPlain || p->branch != -1 || p->station != -1)) {
            stateFlags |= kStateNear;
            return;
        }
    }
    if (!gpdCityDB)
        return;
    const float x = GetCenterX(), y = GetCenterY();
    for (int32_t n = 0; n < gpdCityDB->Count(); ++n) {
        const City* city = gpdCityDB->GetCity(gpdCityDB->IdAt(n, 0));
        if (!city || city->IsPlaceholder())
            continue;
        const float dx = x - city->tileX, dy = y - city->tileY;
        if (dx * dx + dy * dy < kNearCitySquared) {
            stateFlags |= kStateNear;
            return;
        }
    }
}

bool TrackPiece::IsNearStructure()
{
    // Worked out once and then reused: a later change nearby shows only after UpdateNearFlag runs
    // again or the computed bit is cleared.
    if (!(stateFlags & kStateNearComputed))
        UpdateNearFlag();
    return (stateFlags & kStateNear) != 0;
}
