// A track piece's corners: made from a point and an angle, fitted to the ground, their heights
// passed on to the neighbours; the world-map cells it marks; its geometric queries; the small
// angle and point functions of the track code.
#include "Rail/TrackPiece.h"

#include "Engine/Scene/Ground.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLayingGeometry.h"
#include "Rail/TrackPieceSection.h"
#include "Rail/TrainDB.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A piece of older track that the player's preview is about to change keeps its corners first.
void KeepForPreview(const TrackPiece& piece)
{
    if (piece.buildState != kTrackProvisional && gpdTrackDB && gpdTrackDB->laying.previewing)
        gpdTrackDB->KeepPreviewCorners(piece);
}

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// World units: UpdateEndHeights picks texture variant 1 once a piece's mean corner height is more
// than this above the ground at its centre.
constexpr float kElevatedLift = 10.0f;

using Corners = float[4][3];

// Drops the height: a corner is (x, height, z), and world z becomes the map's y.
TrackPoint CellOf(const float* corner)
{
    return {corner[0] / TrackGeometry::kCellSize, corner[2] / TrackGeometry::kCellSize};
}

// t is not limited to 0..1; FindOverlappingPiece passes 1.4 to land beyond b by 0.4 of the
// distance from a to b.
TrackPoint Lerp(TrackPoint a, TrackPoint b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The six sample points a piece marks on the world map, in cells.
void SamplePoints(const TrackPiece& piece, TrackPoint out[6])
{
    float c[4][3];
    // The record is packed and 599 bytes long, so its floats may sit at unaligned addresses. The
    // copy gives CellOf properly aligned floats to point at.
    piece.section.CopyCorners(c);
    const TrackPoint c0 = CellOf(c[0]), c1 = CellOf(c[1]), c2 = CellOf(c[2]), c3 = CellOf(c[3]);
    // Corners run round the square, 0 and 1 at end 0, 2 and 3 at end 1. So points 0 and 3 lie on
    // the same long side, as do 1 and 2, and the two midpoints below fall halfway along the sides.
    // The 0.2 inset keeps the samples about 0.07 cells in from the corners.
    out[0] = Lerp(c0, c1, 0.2f);
    out[1] = Lerp(c0, c1, 0.8f);
    out[2] = Lerp(c2, c3, 0.2f);
    out[3] = Lerp(c2, c3, 0.8f);
    out[4] = GetMidpoint(out[0], out[3]);
    out[5] = GetMidpoint(out[1], out[2]);
}


// Copies this piece's two corner heights (of its end at `fromA`, `fromB`) into the neighbour's
// joined end: its corners 1 and 0 when it is joined at its end 0, 3 and 2 at its end 1. True
// when a height changed.
bool CopyJoinHeights(const TrackPiece& from, int32_t fromA, int32_t fromB, TrackPiece& to, Corners& out)
{
    // The whole set is copied, so x, z and the far end's heights reach SetCorners unchanged; only
    // the two joined heights are replaced below.
    std::memcpy(out, to.section.corners, sizeof out);
    int32_t a = -1, b = -1;
    // Corners that touch are paired, not equal numbers. Corner 0 of this piece meets corner 3 of a
    // neighbour joined at its end 1, but corner 1 of one joined at its end 0, where the two pieces
    // face opposite ways.
    if (to.end0 == from.id) {
        a = 1;
        b = 0;
    } else if (to.end1 == from.id) {
        a = 3;
        b = 2;
    } else if (to.branch == from.id) {
        a = to.IsBranchAtEnd0() ? 1 : 3;
        b = to.IsBranchAtEnd0() ? 0 : 2;
    } else {
        return false;
    }
    const float ha = from.section.corners[fromA][1], hb = from.section.corners[fromB][1];
    // The comparison is exact. Two ends that already agree report no change, which stops
    // PropagateEndHeights from bouncing between a switch and the piece that called it.
    const bool changed = out[a][1] != ha || out[b][1] != hb;
    out[a][1] = ha;
    out[b][1] = hb;
    return changed;
}

} // namespace

// ---- Construction.

void TrackPiece::SquareCorners(float x, float y, float angle, float out[4][2])
{
    // With angle 0 the corners are (-r,-r), (-r,+r), (+r,+r), (+r,-r) around the centre, so the
    // piece runs from end 0 toward +x. A growing angle turns it toward lower y: at a quarter turn
    // end 1 lies at y - 0.181.
    const float r = TrackGeometry::kHalfSide, c = std::cos(angle), s = std::sin(angle);
    const float rc = r * c, rs = r * s;
    out[0][0] = x - rc - rs;
    out[0][1] = y - rc + rs;
    out[1][0] = x - rc + rs;
    out[1][1] = y + rc + rs;
    out[2][0] = x + rc + rs;
    out[2][1] = y + rc - rs;
    out[3][0] = x + rc - rs;
    out[3][1] = y - rc - rs;
}

// Resets the links and marks, then places the corners and drapes them on the terrain. The piece
// joins no neighbour here; that is left to later calls.
void TrackPiece::Init(int32_t newId, int32_t serial, const float cornersInCells[4][2], int32_t state,
                      int32_t ownerId, int32_t newStyle)
{
    id = newId;
    end0 = end1 = branch = line = station = -1;
    occupants[0] = occupants[1] = occupantValues[0] = occupantValues[1] = -1;
    bridgeType = tunnelType = kTrackNoType;
    crossingPartner = -1;
    traffic = 0.0f;
    structureKind = kTrackPlain;
    styleBefore = kTrackStyleNew;
    rampPass = 0;
    buildCost = 0;
    buildSerial = serial;
    snapshotWord = specialWord = 0;
    suspensionRole = 0;
    std::memset(reserved, 0, sizeof reserved);
    flags = kFlagLinked;
    stateFlags = 0;
    owner = uint16_t(ownerId);
    style = uint8_t(newStyle);
    // Stays provisional until the last step whatever `state` says. RefitToGround below therefore
    // keeps no preview corners for a piece that has no earlier shape.
    buildState = kTrackProvisional;
    TrackPieceSection* live = Live();
    if (live) {
        float c[4][3];
        for (int32_t i = 0; i < 4; ++i) {
            c[i][0] = cornersInCells[i][0] * TrackGeometry::kCellSize;
            // A placeholder height; RefitToGround below drapes the section on the terrain.
            c[i][1] = 0.0f;
            c[i][2] = cornersInCells[i][1] * TrackGeometry::kCellSize;
        }
        live->Init(c[0], c[1], c[2], c[3], GetTerrain(), newStyle);
    }
    if (!TrackModelsSuspended() && gptGameMap)
        gptGameMap->SetCoarseMaskByte(int32_t(GetCenterX()), int32_t(GetCenterY()), 128);
    RefitToGround(true);
    if (state == kTrackCommitted) {
        if (gpdTrackDB)
            gpdTrackDB->TallyPiece(*this, true);
        if (gpdTrainDB)
            gpdTrainDB->ClearRouteCountdowns();
    }
    // Set after the fit and the tally, so both of those run while the piece still reads as
    // provisional.
    buildState = uint8_t(state);
    UpdateTint();
}

void TrackPiece::InitAtPoint(int32_t newId, int32_t serial, float x, float y, float angle, int32_t state,
                             int32_t ownerId, int32_t newStyle)
{
    float c[4][2];
    SquareCorners(x, y, angle, c);
    Init(newId, serial, c, state, ownerId, newStyle);
}

void TrackPiece::MoveTo(float x, float y, float angle)
{
    // A piece held at both ends cannot move without tearing the track, so the call does nothing.
    if (!HasOpenEnd(false))
        return;
    float cells[4][2];
    // SquareCorners turns toward lower y, so the sign is flipped. The angle given here then agrees
    // with GetDirectionAngle(true): a quarter turn points end 1 toward higher y.
    SquareCorners(x, y, -angle, cells);
    float c[4][3];
    for (int32_t i = 0; i < 4; ++i) {
        c[i][0] = cells[i][0] * TrackGeometry::kCellSize;
        c[i][1] = section.corners[i][1];
        c[i][2] = cells[i][1] * TrackGeometry::kCellSize;
    }
    // `reindex` makes SetCorners take the new x and z; the old heights carried in c serve only
    // until the fit on the next line.
    SetCorners(c, false, false, true);
    RefitToGround(false);
    UpdateEndHeights();
    PropagateEndHeights();
    // Fits once more after the neighbours have taken the end heights, and does not pass this
    // result on.
    RefitToGround(false);
}

void TrackPiece::SetCorners(const float corners[4][3], bool propagate, bool force, bool reindex)
{
    // Has to come before any write to the corners, as it keeps the ones the piece holds now.
    KeepForPreview(*this);
    TrackPieceSection* live = Live();
    Corners c;
    // Working from a copy lets a caller pass the piece's own corners, which are overwritten below.
    std::memcpy(c, corners, sizeof c);
    // Moves the piece fully only when forced, reindexed or open at an end. Otherwise just the
    // heights are taken, so a height passed along the line cannot shift a piece that is joined on
    // both sides.
    if (force || reindex || HasOpenEnd(false)) {
        // The piece leaves the index while the record still holds its old corners and enters it
        // again after the new ones are written. Swapping these steps would have the index work
        // from the wrong position.
        if (gpdTrackDB)
            gpdTrackDB->UnindexPiece(*this);
        if (live)
            live->SetCorners(c[0], c[1], c[2], c[3]);
        else
            std::memcpy(section.corners, c, sizeof c);
        if (gpdTrackDB && gpdTrackDB->ShouldIndex(*this))
            gpdTrackDB->IndexPiece(*this);
    } else {
        // x and z stay as they are, so the index needs no update on this path.
        Corners kept;
        std::memcpy(kept, section.corners, sizeof kept);
        for (int32_t i = 0; i < 4; ++i)
            kept[i][1] = c[i][1];
        if (live)
            live->SetCorners(kept[0], kept[1], kept[2], kept[3]);
        else
            std::memcpy(section.corners, kept, sizeof kept);
    }
    UpdateEndHeights();
    // Models on a plain piece with an open end follow the height of that end: position 0 for end
    // 0, else 1. When both ends are open, end 0 is used.
    if (live && structureKind == kTrackPlain && live->AttachedCount() > 0 && HasOpenEnd(false))
        live->SetAttachedHeight(live->GetHeightAlong(end0 == -1 ? 0.0f : 1.0f));
    if (live && live->GetSpecial()) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        live->GetSpecial()->GetPosition(x, y, z);
        float k[4][3];
        section.CopyCorners(k);
        // The special object sits 1 unit under the mean corner height: corners at 10, 10, 14 and
        // 14 put it at 11. Its x and z are kept.
        live->GetSpecial()->SetPosition(x, (k[0][1] + k[1][1] + k[2][1] + k[3][1]) / 4.0f - 1.0f, z);
    }
    if (propagate)
        PropagateEndHeights();
}

void TrackPiece::SetCornersIfOpen(const float corners[4][3], bool propagate, bool force)
{
    // Without `force`, a piece with no open end keeps its x and z here and takes only the heights.
    SetCorners(corners, false, force, false);
    RefitToGround(true);
    UpdateEndHeights();
    if (propagate)
        PropagateEndHeights();
}

void TrackPiece::SetCornersCells(const float cells[8], bool refit, bool propagate)
{
    Corners c;
    for (int32_t i = 0; i < 4; ++i) {
        // `cells` holds x, y pairs in corner order, so corner 3 comes from entries 6 and 7.
        // Heights are not given and stay as they were.
        c[i][0] = cells[2 * i] * TrackGeometry::kCellSize;
        c[i][1] = section.corners[i][1];
        c[i][2] = cells[2 * i + 1] * TrackGeometry::kCellSize;
    }
    SetCorners(c, true, false, false);
    if (refit)
        RefitToGround(false);
    if (propagate)
        PropagateEndHeights();
}

void TrackPiece::RefitToGround(bool propagate)
{
    KeepForPreview(*this);
    TrackPieceSection* live = Live();
    if (!live)
        return;
    // The fit can change all the corner heights, so the values derived from them, namely the end
    // heights, attached models and special object, are brought up to date below before neighbours
    // see them.
    live->DrapeOnGround(TrackGeometry::kClearance);
    UpdateEndHeights();
    if (structureKind == kTrackPlain && live->AttachedCount() > 0 && HasOpenEnd(false))
        live->SetAttachedHeight(live->GetHeightAlong(end0 == -1 ? 0.0f : 1.0f));
    if (ModelInstance* special = live->GetSpecial()) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        special->GetPosition(x, y, z);
        float k[4][3];
        section.CopyCorners(k);
        special->SetPosition(x, (k[0][1] + k[1][1] + k[2][1] + k[3][1]) / 4.0f - 1.0f, z);
    }
    if (propagate)
        PropagateEndHeights();
}

void TrackPiece::SetFlatHeight(float height, bool propagate)
{
    KeepForPreview(*this);
    TrackPieceSection* live = Live();
    if (!live)
        return;
    live->SetFlatHeight(height);
    if (ModelInstance* special = live->GetSpecial()) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        special->GetPosition(x, y, z);
        // With four equal corners the mean is the height itself, so this is the same 1-unit drop
        // as in SetCorners.
        special->SetPosition(x, height - 1.0f, z);
    }
    if (propagate)
        PropagateEndHeights();
}

void TrackPiece::UpdateEndHeights()
{
    float c[4][3];
    section.CopyCorners(c);
    section.endHeight = (c[2][1] + c[3][1]) / 2.0f;
    section.startHeight = (c[0][1] + c[1][1]) / 2.0f;
    TrackPieceSection* live = Live();
    if (!live)
        return;
    const Ground* ground = GetTerrain();
    const float groundHeight = ground ? ground->GetHeightAt(section.centerX, section.centerZ) : 0.0f;
    const float mean = (c[0][1] + c[1][1] + c[2][1] + c[3][1]) / 4.0f;
    // With ground at 20, a mean of 30 still gives variant 0 and 30.5 gives 1. This replaces a 2 or
    // 3 chosen by UpdateTextureVariant, so that choice has to be made after the heights are
    // settled.
    live->SetTextureVariant(mean > groundHeight + kElevatedLift ? 1 : 0);
}

void TrackPiece::PropagateEndHeights()
{
    if (TrackModelsSuspended())
        return;
    // In a multiplayer game a provisional piece leaves its neighbours' heights alone.
    if (buildState == kTrackProvisional && gptGameSession && gptGameSession->IsMultiplayer())
        return;
    Corners c;
    // The test against `this` guards a piece linked to itself. Nothing is written when the
    // neighbour's joined end already has these heights.
    if (TrackPiece* n = GetEnd0Piece(); n && n != this && CopyJoinHeights(*this, 0, 1, *n, c)) {
        n->SetCorners(c, false, false, false);
        // SetCorners is told not to propagate, so a change normally stops at the direct neighbour.
        // The exception is a switch joined at the end that also carries its branch: three pieces
        // meet there, and the switch must pass the new heights on to its branch piece.
        if (n->branch != -1 && n->IsBranchAtEnd0() == (n->end0 == id))
            n->PropagateEndHeights();
    }
    if (TrackPiece* n = GetEnd1Piece(); n && n != this && CopyJoinHeights(*this, 2, 3, *n, c)) {
        n->SetCorners(c, false, false, false);
        if (n->branch != -1 && n->IsBranchAtEnd0() == (n->end0 == id))
            n->PropagateEndHeights();
    }
    if (TrackPiece* b = GetBranchPiece(); b && b != this) {
        const bool atEnd0 = IsBranchAtEnd0();
        if (CopyJoinHeights(*this, atEnd0 ? 0 : 2, atEnd0 ? 1 : 3, *b, c))
            b->SetCorners(c, false, false, false);
    }
}

void TrackPiece::UpdateTextureVariant()
{
    TrackPieceSection* live = Live();
    if (!live)
        return;
    auto usable = [](const TrackPiece* n) {
        return n && (n->section.flags & TrackSectionBase::kFlagDrawBed) && n->section.textureVariant != 255;
    };
    const TrackPiece* a = GetEnd0Piece();
    const TrackPiece* b = GetEnd1Piece();
    // UpdateEndHeights gives 0 near the ground and 1 when raised. Here 2 marks a change from
    // raised at end 0 to low at end 1, and 3 the reverse.
    const int32_t own = section.textureVariant;
    int32_t variant = -1;
    if (usable(a) && usable(b)) {
        const int32_t va = a->section.textureVariant, vb = b->section.textureVariant;
        // A neighbour that is itself a change piece gives no clear level to match, so the current
        // variant stays.
        if (va == 2 || va == 3 || vb == 2 || vb == 3)
            return;
        // Neighbours 1 and 1 give 1; 1 at end 0 and 0 at end 1 give 2; 0 and 1 give 3.
        variant = va == vb ? va : (va != 0 ? 2 : 3);
    } else if (usable(a)) {
        const int32_t va = a->section.textureVariant;
        if (va == 2 || va == 3 || va == own)
            return;
        // With one neighbour, the piece's own level stands in for the missing side: a raised
        // neighbour at end 0 of a low piece gives 2.
        variant = va != 0 ? 2 : 3;
    } else if (usable(b)) {
        const int32_t vb = b->section.textureVariant;
        if (vb == 2 || vb == 3 || vb == own)
            return;
        // Mirrored from the case above, because the raised neighbour is now at end 1 and the climb
        // runs the other way.
        variant = vb != 0 ? 3 : 2;
    }
    if (variant >= 0 && variant != own)
        live->SetTextureVariant(variant);
}

void TrackPiece::MarkWorldCells()
{
    if (TrackModelsSuspended() || !gptGameMap)
        return;
    TrackPoint p[6];
    SamplePoints(*this, p);
    const bool tunnel = structureKind == kTrackTunnel;
    const bool raised = structureKind == kTrackBridge || structureKind == kTrackOverpass;
    const int32_t layer = tunnel ? WorldMap::kLayerA : raised ? WorldMap::kLayersAandB : WorldMap::kLayerB;
    // A tunnel piece blocks sub-cells only while it has attached objects, so the result depends on
    // the models present at the time of the call. The occupancy bit is set either way.
    const bool setLayer = !tunnel || HasAttachedObjects();
    for (const TrackPoint& point : p) {
        // Sub-cells are quarter cells: x 10.3 becomes 41.
        if (setLayer)
            gptGameMap->SetSubCellBlocked(int32_t(point.x * 4.0f), int32_t(point.y * 4.0f), 1, layer, 1);
        gptGameMap->SetCellOccupancyBits(point.x, point.y, tunnel ? 4 : 2, 1);
    }
}

void TrackPiece::UnmarkWorldCells(bool remark)
{
    if (!gptGameMap)
        return;
    TrackPoint p[6];
    // The points come from the present corners, so the marks must be cleared before the piece is
    // moved or its structure kind changed.
    SamplePoints(*this, p);
    const bool tunnel = structureKind == kTrackTunnel;
    const int32_t layer = structureKind >= 1 && structureKind <= 3 ? WorldMap::kLayersAandB : WorldMap::kLayerB;
    int32_t qx0 = INT32_MAX, qy0 = INT32_MAX, qx1 = INT32_MIN, qy1 = INT32_MIN;
    for (const TrackPoint& point : p) {
        const int32_t qx = int32_t(point.x * 4.0f), qy = int32_t(point.y * 4.0f);
        gptGameMap->SetSubCellBlocked(qx, qy, 0, layer, 1);
        gptGameMap->SetCellOccupancyBits(point.x, point.y, tunnel ? 4 : 2, 0);
        qx0 = std::min(qx0, qx);
        qy0 = std::min(qy0, qy);
        qx1 = std::max(qx1, qx);
        qy1 = std::max(qy1, qy);
    }
    if (!remark || !gpdTrackDB)
        return;
    // Other pieces may share the quarter cells just cleared, so the database marks the whole
    // enclosing rectangle again, both limits included.
    for (int32_t qx = qx0; qx <= qx1; ++qx)
        for (int32_t qy = qy0; qy <= qy1; ++qy)
            gpdTrackDB->RemarkCells(qx, qy);
}

// ---- Queries.

void TrackPiece::GetEnd0Centre(float& x, float& y) const
{
    float c[4][3];
    section.CopyCorners(c);
    const TrackPoint m = GetMidpoint(CellOf(c[0]), CellOf(c[1]));
    x = m.x;
    y = m.y;
}

void TrackPiece::GetEnd1Centre(float& x, float& y) const
{
    float c[4][3];
    section.CopyCorners(c);
    const TrackPoint m = GetMidpoint(CellOf(c[2]), CellOf(c[3]));
    x = m.x;
    y = m.y;
}

float TrackPiece::GetLength() const
{
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    GetEnd0Centre(x0, y0);
    GetEnd1Centre(x1, y1);
    return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
}

// The angle of the edge from corner 3 to corner 0 (a dx of 0 taken as -0.0001); `beyond` when
// corner 0 lies beyond corner 3 in x, which turns the heading and the direction by a half turn.
float TrackPiece::EdgeAngle(bool& beyond) const
{
    float c[4][3];
    section.CopyCorners(c);
    float dx = c[0][0] - c[3][0];
    const float dz = c[0][2] - c[3][2];
    // The small negative value avoids dividing by zero and agrees with `beyond` being false when
    // the two x are equal.
    if (dx == 0.0f)
        dx = -0.0001f;
    beyond = c[0][0] > c[3][0];
    return std::atan(dz / dx);
}

float TrackPiece::GetHeading(bool forward) const
{
    bool beyond = false;
    // A piece running toward +x has edge angle 0 and gets about 4.712, three quarters of a turn;
    // backward it is half a turn further, before wrapping.
    float h = 6.283f - (EdgeAngle(beyond) + kPi / 2.0f);
    h += beyond ? kPi : 0.0f;
    h += forward ? 0.0f : kPi;
    return TrackLaying::WrapAngle(h);
}

float TrackPiece::GetDirectionAngle(bool forward) const
{
    bool beyond = false;
    float a = EdgeAngle(beyond);
    // atan covers only half a circle, so `beyond` supplies the other half. With corner 0 at x 10
    // and corner 3 at x 5 on the same z, the result is a half turn, toward -x.
    a += beyond ? kPi : 0.0f;
    a += forward ? 0.0f : kPi;
    return TrackLaying::WrapAngle(a);
}

float TrackPiece::GetSlopeAngle(bool flag) const
{
    const float length = GetLength() * TrackGeometry::kCellSize;
    if (length == 0.0f)
        return 0.0f;
    float c[4][3];
    section.CopyCorners(c);
    // Positive when end 1 is higher. Over a full piece of 33.3 world units, a rise of 3.33 gives
    // about 0.1 radians.
    const float rise = (c[2][1] + c[3][1]) / 2.0f - (c[0][1] + c[1][1]) / 2.0f;
    const float angle = std::atan(rise / length);
    return flag ? angle : -angle;
}

float TrackPiece::GetGrade(bool absolute) const
{
    // The sign is opposite to GetSlopeAngle(true): positive when corner 0 is higher than corner 2.
    // A difference of 10 units gives about 0.051.
    const float grade = (section.corners[0][1] - section.corners[2][1]) * TrackGeometry::kGradeFactor;
    return absolute ? std::fabs(grade) : grade;
}

void TrackPiece::GetPointAlong(float distance, float& x, float& y) const
{
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    GetEnd0Centre(x0, y0);
    GetEnd1Centre(x1, y1);
    // The factor is 1 / 0.362, so a distance of 0.181 gives the middle. It assumes the nominal
    // side, not GetLength, and t is not clamped: distances outside the piece extend its line.
    const float t = distance * 2.7624309f;
    x = x0 + (x1 - x0) * t;
    y = y0 + (y1 - y0) * t;
}

bool TrackPiece::IsPointOnLeft(bool forward, float x, float z) const
{
    float c[4][3];
    section.CopyCorners(c);
    float ax = (c[0][0] + c[1][0]) / 2.0f, az = (c[0][2] + c[1][2]) / 2.0f;
    float bx = (c[2][0] + c[3][0]) / 2.0f, bz = (c[2][2] + c[3][2]) / 2.0f;
    if (!forward) {
        std::swap(ax, bx);
        std::swap(az, bz);
    }
    const float dx = bx - ax;
    if (dx != 0.0f) {
        // Height of the axis line, in z, at the point's x. Running from (0, 0) to (10, 0), the
        // point (5, -2) counts as left since 0 > -2; a point exactly on the line does not.
        const float lineZ = az + (x - ax) * (bz - az) / dx;
        return (dx > 0.0f && lineZ > z) || (dx < 0.0f && lineZ < z);
    }
    const bool rises = bz > az;
    return (rises && ax > x) || (!rises && ax < x);
}

bool TrackPiece::IsBelowTerrain(float depth) const
{
    const Ground* ground = GetTerrain();
    if (!ground)
        return false;
    float c[4][3];
    section.CopyCorners(c);
    // One corner is enough. The level tested lies `depth` under the corner: a corner at 20 with
    // depth 5 is compared against ground above 15.
    for (const float* corner : c)
        if (ground->GetHeightAt(corner[0], corner[2]) > corner[1] - depth)
            return true;
    return false;
}

bool TrackPiece::FindOverlappingPiece(int32_t& piece) const
{
    piece = -1;
    if (!gpdTrackDB)
        return false;
    float c[4][3];
    section.CopyCorners(c);
    const TrackPoint k[4] = {CellOf(c[0]), CellOf(c[1]), CellOf(c[2]), CellOf(c[3])};
    // The corners, centre and edge midpoints come first, then eight points 0.4 of a side (about
    // 0.145 cells) past the corners, which catch track lying close beside or ahead.
    const TrackPoint points[17] = {
        k[0], k[1], k[2], k[3], GetMidpoint(k[0], k[2]),
        GetMidpoint(k[0], k[1]), GetMidpoint(k[1], k[2]), GetMidpoint(k[2], k[3]), GetMidpoint(k[3], k[0]),
        Lerp(k[3], k[0], 1.4f), Lerp(k[2], k[1], 1.4f), Lerp(k[1], k[2], 1.4f), Lerp(k[0], k[3], 1.4f),
        Lerp(k[1], k[0], 1.4f), Lerp(k[0], k[1], 1.4f), Lerp(k[3], k[2], 1.4f), Lerp(k[2], k[3], 1.4f),
    };
    // Points 1, 2, 6, 7, 10, 11, 14 and 15 (from 1) lie toward end 0's neighbour.
    constexpr bool kTowardEnd0[17] = {true, true, false, false, false, true, true, false, false,
                                      true, true, false, false, true, true, false, false};
    // The first hit wins. Each point passes this piece's id and the neighbour assigned to it in
    // the table, since a joined neighbour is expected to lie that close.
    for (int32_t i = 0; i < 17; ++i) {
        const int32_t found = gpdTrackDB->FindPieceAtQuarterCell(
            int32_t(points[i].x * 4.0f), int32_t(points[i].y * 4.0f), id, kTowardEnd0[i] ? end0 : end1, true);
        if (found != -1) {
            piece = found;
            return true;
        }
    }
    return false;
}

// ---- Angle and point functions.

TrackPoint GetMidpoint(TrackPoint a, TrackPoint b)
{
    return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
}

float LerpPercent(float p, float a, float b)
{
    // p is in percent and not clamped: 25 between 10 and 20 gives 12.5.
    return a + p * (b - a) * 0.01f;
}

float GetAngleTo(TrackPoint a, TrackPoint b)
{
    // Equal x would divide by zero. Two identical points also land here and give a quarter turn.
    if (a.x == b.x)
        return a.y <= b.y ? kPi / 2.0f : 3.0f * kPi / 2.0f;
    float angle = std::atan((b.y - a.y) / (b.x - a.x));
    // From (0, 0) to (-1, 1) atan gives -0.785; the half turn makes it 2.356.
    if (b.x < a.x)
        angle += kPi;
    return TrackLaying::WrapAngle(angle);
}

float AngleDifference(bool& wrapped, float a, float b)
{
    float d = a - b;
    wrapped = false;
    // Takes the shorter way round: 6.2 - 0.1 is 6.1, which becomes about -0.183. One turn at most
    // is corrected, enough for angles within 0 to a full turn.
    if (d > kPi) {
        d -= kTwoPi;
        wrapped = true;
    } else if (d < -kPi) {
        d += kTwoPi;
        wrapped = true;
    }
    return d;
}

float AngleSum(bool& wrapped, float a, float b)
{
    float s = a + b;
    wrapped = false;
    // Also corrects a single turn: 5 + 2 gives about 0.717, while a sum of exactly one full turn
    // is left as it is.
    if (s < 0.0f) {
        s += kTwoPi;
        wrapped = true;
    } else if (s > kTwoPi) {
        s -= kTwoPi;
        wrapped = true;
    }
    return s;
}

float GetSlopeBetween(const Ground* ground, TrackPoint a0, TrackPoint a1, TrackPoint b0, TrackPoint b1)
{
    const TrackPoint a = GetMidpoint(a0, a1), b = GetMidpoint(b0, b1);
    // Converted to world units, since the ground heights are in them; mixing in cells would make
    // the slope far too steep.
    const float ax = a.x * TrackGeometry::kCellSize, az = a.y * TrackGeometry::kCellSize;
    const float bx = b.x * TrackGeometry::kCellSize, bz = b.y * TrackGeometry::kCellSize;
    const float distance = std::sqrt((bx - ax) * (bx - ax) + (bz - az) * (bz - az));
    if (distance == 0.0f || !ground)
        return 0.0f;
    return std::fabs(std::atan((ground->GetHeightAt(bx, bz) - ground->GetHeightAt(ax, az)) / distance));
}
