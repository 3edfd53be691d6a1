// Whole-network views of the track: tints by owner, grade and traffic, the close views that label
// pieces with their grade or cost while the camera is near, the pick scale that widens picking
// tolerances with the eye's distance, the side a switch turns to, and the electrification of a
// company's track with its estimate.
#include "Rail/TrackCloseViews.h"
#include "Rail/TrackDB.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Rail/TrackPieceSection.h"
#include "World/GameCamera.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>

namespace {

// Colours the track for the map views, tells which pieces show labels, scales picking by eye
// distance and electrifies a company's track. The close views form two pairs, 1 with 2 and 3 with
// 4; each pair shares one near flag, and each view has its own count of open requests, so begin
// and end calls must balance. ActiveCloseViews asks IsCloseView, which refreshes the flags when
// the camera height has changed. The tints and the electrification walk the whole piece collection
// and skip ids without a piece.
constexpr float kNearHeight = 2000.0f;
// Keeps the scale from shrinking on a quiet network: with a busiest piece of 3, traffic is still
// measured against 12.
constexpr float kLeastBusiest = 12.0f;

// The camera's eye height above the ground, against which the close views are judged.
float CameraHeight()
{
    return gptGameCamera ? gptGameCamera->GetEyeHeightAboveGround() : 0.0f;
}

struct PickStep {
    float upTo;
    float factor;
};
// Kept in ascending order, because the first row that reaches the distance wins.
constexpr PickStep kPickSteps[] = {
    {500.0f, 0.7f},   {700.0f, 0.8f},   {1000.0f, 0.9f}, {1300.0f, 1.0f},  {1600.0f, 1.1f},
    {2100.0f, 1.25f}, {2600.0f, 1.45f}, {3100.0f, 1.7f}, {4000.0f, 1.95f}, {5000.0f, 2.3f},
    {6500.0f, 2.6f},  {8000.0f, 3.0f},  {12000.0f, 3.5f},
};
constexpr float kPickFarFactor = 4.2f;

} // namespace

// ---- Tints.

void TrackDB::TintCompanyTrack(int32_t companyId)
{
    // Pieces of other owners keep the tint they have.
    for (int32_t n = 0; n < Count(); ++n)
        if (TrackPiece* piece = GetPiece(IdAt(n, 0)); piece && piece->owner == companyId)
            if (TrackPieceSection* live = piece->Live())
                live->SetColorRgb(0, 255, 0);
}

void TrackDB::TintAllByGrade()
{
    for (int32_t n = 0; n < Count(); ++n)
        if (TrackPiece* piece = GetPiece(IdAt(n, 0)))
            piece->TintByGrade();
}

void TrackDB::TintByTraffic()
{
    const float busiest = std::max(GetBusiestTraffic(), kLeastBusiest);
    for (int32_t n = 0; n < Count(); ++n)
        if (TrackPiece* piece = GetPiece(IdAt(n, 0)))
            piece->TintByTraffic(busiest);
}

// ---- Close views.

int32_t TrackDB::NearByHysteresis(int32_t wasNear, float height, float stayFactor, float comeFactor)
{
    // The gap between the factors stops flicker at the limit. With 1.05 and 0.95 a near view lasts
    // below 2100 and a far one turns near below 1900, so at 1950 either state stays.
    return wasNear ? height < kNearHeight * stayFactor : height < kNearHeight * comeFactor;
}

int32_t TrackDB::BeginCloseView()
{
    const int32_t before1 = closeViewRequests[0], before2 = closeViewRequests[1];
    // The first request of the pair decides by the plain limit; later ones keep the state the
    // hysteresis has reached.
    if (!before1 && !before2)
        closeViewNear[0] = CameraHeight() < kNearHeight;
    // IsCloseView recomputes the flags only when the eye height differs from this one.
    closeViewDistance = CameraHeight();
    ++closeViewRequests[0];
    // The count from before this call, of view 1 or else of view 2; with neither open, the fresh
    // near flag.
    return before1 ? before1 : before2 ? before2 : closeViewNear[0];
}

void TrackDB::BeginCloseView2()
{
    if (!closeViewRequests[0] && !closeViewRequests[1])
        closeViewNear[0] = CameraHeight() < kNearHeight;
    closeViewDistance = CameraHeight();
    ++closeViewRequests[1];
}

void TrackDB::BeginCloseView4()
{
    if (!closeViewRequests[2] && !closeViewRequests[3])
        closeViewNear[1] = CameraHeight() < kNearHeight;
    closeViewDistance = CameraHeight();
    ++closeViewRequests[3];
}

void TrackDB::EndCloseView()
{
    // Held at 0, since a negative count would pass for an open request in the tests for nonzero.
    closeViewRequests[0] = std::max(closeViewRequests[0] - 1, 0);
}

void TrackDB::EndCloseView2()
{
    closeViewRequests[1] = std::max(closeViewRequests[1] - 1, 0);
}

void TrackDB::EndCloseView4()
{
    closeViewRequests[3] = std::max(closeViewRequests[3] - 1, 0);
}

// Views are numbered from 1 and the arrays from 0: view 3 reads request count 2 and near flag 1.
bool TrackDB::IsCloseView(int32_t view)
{
    if (view < 1 || view > 4 || closeViewRequests[view - 1] <= 0)
        return false;
    if (CameraHeight() != closeViewDistance)
        UpdateCloseViewFlags();
    return closeViewNear[view <= 2 ? 0 : 1] != 0;
}

void TrackDB::UpdateCloseViewFlags()
{
    const float height = CameraHeight();
    // A pair without requests keeps its old flag; its next first request sets it anew.
    if (closeViewRequests[0] || closeViewRequests[1])
        closeViewNear[0] = NearByHysteresis(closeViewNear[0], height, 1.05f, 0.95f);
    // This pair has the wider band: near lasts below 2200 and returns below 1800.
    if (closeViewRequests[2] || closeViewRequests[3])
        closeViewNear[1] = NearByHysteresis(closeViewNear[1], height, 1.1f, 0.9f);
    closeViewDistance = height;
}

// Views 1 and 3 label any piece, views 2 and 4 only provisional ones; the result combines the
// grade and cost bits.
int32_t ActiveCloseViews(TrackDB& db, const TrackPiece& piece)
{
    const bool provisional = piece.buildState == kTrackProvisional;
    int32_t views = 0;
    if (db.IsCloseView1() || (provisional && db.IsCloseView2()))
        views |= kCloseViewGrade;
    if (db.IsCloseView3() || (provisional && db.IsCloseView4()))
        views |= kCloseViewCost;
    return views;
}

// ---- Pick scale.

float GetPickScale(float x, float y, float eyeX, float eyeY, float eyeZ)
{
    // The point comes in cells and the eye in world units, with eyeY as its height, so the map's y
    // pairs with eyeZ.
    const float dx = x * TrackGeometry::kCellSize - eyeX;
    const float dz = y * TrackGeometry::kCellSize - eyeZ;
    const float ground = gptGameMap ? gptGameMap->GetHeightAtCell(x, y) : 0.0f;
    const float dh = eyeY - ground;
    const float distance = std::sqrt(dx * dx + dz * dz + dh * dh);
    // The limits are inclusive: a distance of 1600 gives 1.1, and 1601 falls to the next row,
    // 1.25.
    for (const PickStep& step : kPickSteps)
        if (distance <= step.upTo)
            return step.factor;
    return kPickFarFactor;
}

float GetPickScaleAt(float x, float y)
{
    // A fixed eye, when set, takes the place of the camera; the first coordinate alone marks it as
    // unset.
    if (gpdTrackDB && gpdTrackDB->pickEye[0] != kNoFixedEye)
        return GetPickScale(x, y, gpdTrackDB->pickEye[0], gpdTrackDB->pickEye[1], gpdTrackDB->pickEye[2]);
    float ex = 0.0f, ey = 0.0f, ez = 0.0f;
    if (gptGameCamera)
        gptGameCamera->GetEye(ex, ey, ez);
    return GetPickScale(x, y, ex, ey, ez);
}

// ---- Switches.

bool TrackDB::IsBranchAngleNegative(int32_t pieceId) const
{
    const TrackPiece* piece = GetPiece(pieceId);
    if (!piece)
        return false;
    const TrackPiece* branch = piece->GetBranchPiece();
    if (!branch)
        return true;
    // The neighbour at the end the branch shares. Both directions are taken from its centre, one
    // to the switch and one to the branch piece, and the sign of their difference is the answer.
    const TrackPiece* through = piece->IsBranchAtEnd0() ? piece->GetEnd0Piece() : piece->GetEnd1Piece();
    if (!through)
        return false;
    const TrackPoint t = {through->GetCenterX(), through->GetCenterY()};
    bool wrapped = false;
    return AngleDifference(wrapped, GetAngleTo(t, {piece->GetCenterX(), piece->GetCenterY()}),
                           GetAngleTo(t, {branch->GetCenterX(), branch->GetCenterY()})) < 0.0f;
}

// ---- Electrification.

void TrackDB::ElectrifyCompanyTrack(int32_t companyId, bool estimateOnly, float& cost, float& share)
{
    // Cleared first, so an unknown company gets zero for both.
    cost = 0.0f;
    share = 0.0f;
    if (!FindCompany(companyId))
        return;
    int32_t pieces = 0, done = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        TrackPiece* piece = GetPiece(IdAt(n, 0));
        if (!piece || piece->owner != companyId)
            continue;
        ++pieces;
        if (piece->IsElectrified()) {
            ++done;
            continue;
        }
        // The price with the piece marked electrified for a moment (the upgrade rule applies).
        const uint8_t wire = piece->section.wireStyle;
        piece->section.wireStyle = 1;
        cost += float(piece->GetCostFor(companyId));
        // Put back before anything else happens, so an estimate leaves the piece unchanged and
        // Electrify meets its real wire state.
        piece->section.wireStyle = wire;
        if (!estimateOnly)
            piece->Electrify(false, true, false);
    }
    if (!estimateOnly) {
        ChargeRun(companyId, int32_t(cost));
        // A second pass, because masts depend on the neighbours: during the first, a piece later
        // in the order may not be wired yet.
        for (int32_t n = 0; n < Count(); ++n) {
            TrackPiece* piece = GetPiece(IdAt(n, 0));
            if (!piece || piece->owner != companyId || !piece->IsElectrified())
                continue;
            const TrackPiece* a = piece->GetEnd0Piece();
            const TrackPiece* b = piece->GetEnd1Piece();
            const bool structure = piece->structureKind >= kTrackBridge && piece->structureKind <= kTrackOverpass;
            // A wire that stops at end 0 gets its mast there, or else at end 1; between them,
            // plain pieces whose id divides by 6 get one, such as 12 but not 13.
            if (!a || !a->IsElectrified())
                piece->AddCatenaryMast(false);
            else if (!b || !b->IsElectrified())
                piece->AddCatenaryMast(true);
            else if (!structure && piece->id % 6 == 0)
                piece->AddCatenaryMast(true);
        }
    }
    // The part that was not yet electrified before this call: 60 of 100 done gives 0.4. Any
    // remainder shows as at least 0.01, and a company without pieces gets 0.
    share = done == pieces ? 0.0f : std::max(0.01f, 1.0f - float(done) / float(std::max(pieces, 1)));
}
