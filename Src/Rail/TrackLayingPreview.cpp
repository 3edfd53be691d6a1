// The player's drag with the laying tool: the provisional run that follows the pointer, laid
// again whenever the pointer moves and built on release; the corners of the pieces it bends
// given back when it moves on or is cancelled; and the build request of a multiplayer release,
// laid through the same preview on every machine.
#include "Rail/TrackDB.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/WindowManager.h"
#include "Rail/TrackBuildRequest.h"
#include "Rail/TrackLayingGeometry.h"
#include "Rail/TrackPieceSection.h"

#include <cmath>
#include <cstring>

namespace {


constexpr float kSearchRadius = 0.905f;
constexpr float kTwoPi = 6.28318531f;
// How far along the track a piece still counts as the start's own.
constexpr int32_t kNearLinks = 200;

bool HasCorners(const float (&quad)[4][3])
{
    return quad[0][0] != -1.0f;
}

// The run's provisional start piece anew at the start point, turned toward the pointer.
int32_t RemakeStart(TrackDB& db, int32_t companyId, int32_t style)
{
    TrackLayingState& s = db.laying;
    const float angle = kTwoPi - GetAngleTo({s.pointerX, s.pointerY}, {s.startX, s.startY});
    return db.AddPieceChecked(s.startX, s.startY, angle, companyId, db.ChooseLayingStyle(style));
}

} // namespace

void TrackDB::KeepPreviewCorners(const TrackPiece& piece)
{
    for (const PreviewCornerEntry& entry : laying.previewCorners)
        if (entry.pieceId == piece.id)
            return;
    PreviewCornerEntry entry;
    entry.pieceId = piece.id;
    entry.buildSerial = piece.buildSerial;
    piece.section.CopyCorners(entry.corners);
    laying.previewCorners.push_back(entry);
}

void TrackDB::RestorePreviewCorners()
{
    const int32_t recording = laying.previewing;
    laying.previewing = 0;
    while (!laying.previewCorners.empty()) {
        const PreviewCornerEntry entry = laying.previewCorners.back();
        laying.previewCorners.pop_back();
        TrackPiece* piece = GetPiece(entry.pieceId);
        if (piece && piece->buildSerial == entry.buildSerial)
            piece->SetCorners(entry.corners, false, true, false);
    }
    laying.previewing = recording;
}

int32_t TrackDB::BuildPreviewRun(float startX, float startY, int32_t startPiece, float endX, float endY, uint8_t mode,
                                 int32_t companyId, int32_t style, int32_t continuation, float pickScale,
                                 int32_t endPiece, int32_t& reached)
{
    // Only what a preview does to track that was there before is recorded; a build is undone
    // through its action instead.
    laying.previewing = mode == kRunPreview ? 1 : 0;
    const int32_t last = BuildRun(startX, startY, startPiece, endX, endY, mode, companyId, style, continuation,
                                  pickScale, endPiece, reached);
    laying.previewing = 0;
    if (mode != kRunPreview)
        laying.previewCorners.clear();
    return last;
}

void TrackDB::RestoreEndCorners()
{
    TrackLayingState& s = laying;
    TrackPiece* end = GetPiece(s.endPiece);
    if (!end || !HasCorners(s.endQuad))
        return;
    TrackPiece* junction = GetPiece(s.junctionPiece);
    if (junction && !end->HasOpenEnd(false)) {
        junction->SetCorners(s.junctionQuad, true, false, false);
        return;
    }
    TrackPiece* previous = GetPiece(s.previousEndPiece);
    (previous ? previous : end)->SetCorners(s.endQuad, true, false, false);
}

void TrackDB::RestoreJunctionCorners(int32_t pieceId)
{
    TrackPiece* piece = GetPiece(pieceId);
    if (!piece)
        return;
    TrackPiece* junction = GetPiece(laying.junctionPiece);
    if (!junction || piece->HasOpenEnd(false))
        piece->SetCorners(laying.startQuad, true, false, false);
    else
        junction->SetCorners(laying.junctionQuad, true, false, false);
}

void TrackDB::DropJunctionPiece()
{
    if (TrackPiece* junction = GetPiece(laying.junctionPiece)) {
        junction->SetCorners(laying.junctionQuad, true, false, false);
        if (junction->buildState == kTrackProvisional)
            DeletePiece(laying.junctionPiece, 1, -1);
    }
    laying.junctionPiece = -1;
}

int32_t TrackDB::UpdateLayingPreview(float x, float y, uint8_t mode, int32_t companyId, int32_t style,
                                     float pickScale, int32_t& reached)
{
    TrackLayingState& s = laying;
    reached = 0;
    if (!IsOnMap(x, y))
        return GetPiece(s.startPiece) ? s.startPiece : -1;
    const float radius = pickScale * kSearchRadius;
    s.pointerX = x;
    s.pointerY = y;
    const int32_t before = s.endPiece;
    s.previousEndPiece = s.endPiece;
    std::memset(s.crossing, 0, sizeof s.crossing);
    s.endPiece = FindPieceNear(x, y, s.startKind != kStartFree ? s.startPiece : -1, radius, 0, 0, 0);
    if (s.endPiece == s.startPiece)
        s.endPiece = -1;

    if (s.endPiece == -1) {
        DropJunctionPiece();
        if (!GetPiece(s.startPiece))
            s.startPiece = RemakeStart(*this, companyId, style);
        DeletePiece(s.startPiece, 0, -1);
        if (GetPiece(s.previousEndPiece) && s.previousEndPiece != s.startPiece && HasCorners(s.endQuad)) {
            GetPiece(s.previousEndPiece)->SetCorners(s.endQuad, true, false, false);
            s.endQuad[0][0] = -1.0f;
            DeletePiece(s.startPiece, 1, -1);
            if (!GetPiece(s.startPiece))
                s.startPiece = RemakeStart(*this, companyId, style);
        }
        RestorePreviewCorners();
        TrackPiece* start = GetPiece(s.startPiece);
        float saved[4][3] = {};
        if (start)
            start->section.CopyCorners(saved);
        float endX = x, endY = y;
        int32_t parallel = -1;
        if (FindParallelPiece(s.startX, s.startY, x, y, companyId, s.startPiece, parallel) &&
            !(start && start->IsWithinLinks(parallel, kNearLinks, -1))) {
            GetPiece(parallel)->GetCenter(endX, endY);
        } else if (!start) {
            return -1;
        }
        const int32_t startPiece = s.startPiece;
        const int32_t last =
            BuildPreviewRun(s.startX, s.startY, startPiece, endX, endY, mode, companyId, style, 0, pickScale, -1, reached);
        if (last == startPiece)
            if (TrackPiece* again = GetPiece(startPiece))
                again->SetCorners(saved, true, false, false);
        return last;
    }

    if ((s.endPiece == before && mode == kRunPreview) || s.endPiece == s.startPiece)
        return s.startPiece;
    TrackPiece* end = GetPiece(s.endPiece);
    if (mode == kRunPreview && !end->HasOpenEnd(true)) {
        s.endPiece = -1;
        return s.startPiece;
    }
    float endX = 0.0f, endY = 0.0f;
    end->GetCenter(endX, endY);

    if (s.startKind != kStartFree) {
        // From existing track onto the piece under the pointer.
        DeletePiece(s.startPiece, 0, -1);
        RestorePreviewCorners();
        const TrackPiece* start = GetPiece(s.startPiece);
        if (start && start->IsWithinLinks(s.endPiece, kNearLinks, -1)) {
            reached = 0;
            return s.startPiece;
        }
        DropJunctionPiece();
        return BuildPreviewRun(s.startX, s.startY, s.startPiece, endX, endY, mode, companyId, style, 0, pickScale,
                               s.endPiece, reached);
    }

    // A free-standing start ending on a piece: the run is built from that piece back toward the
    // start point.
    if (TrackPiece* previous = GetPiece(s.previousEndPiece);
        previous && s.previousEndPiece != s.startPiece && HasCorners(s.endQuad)) {
        previous->SetCorners(s.endQuad, true, false, false);
        s.endQuad[0][0] = -1.0f;
    }
    if (const TrackPiece* start = GetPiece(s.startPiece); start && start->buildState == kTrackProvisional) {
        DeletePiece(s.startPiece, 1, -1);
        if (!GetPiece(s.startPiece))
            s.startPiece = -1;
    }
    RestorePreviewCorners();
    float savedStart[4][3];
    std::memcpy(savedStart, s.startQuad, sizeof savedStart);
    end->section.CopyCorners(s.endQuad);
    std::memcpy(s.startQuad, s.endQuad, sizeof s.startQuad);
    s.previousEndPiece = -1;
    const int32_t endPiece = s.endPiece;
    const int32_t last =
        BuildPreviewRun(endX, endY, endPiece, s.startX, s.startY, mode, companyId, style, 1, pickScale, -1, reached);
    // The run took the end piece's links for its start kind; the drag itself still starts
    // free-standing, so the next preview (or the release) over this piece is laid back again.
    s.startKind = kStartFree;
    int32_t result = last;
    if (last == endPiece) {
        if (TrackPiece* again = GetPiece(endPiece))
            again->SetCorners(s.endQuad, true, false, false);
        s.endQuad[0][0] = -1.0f;
        result = -1;
    }
    std::memcpy(s.startQuad, savedStart, sizeof s.startQuad);
    return result;
}

void TrackDB::CancelLaying()
{
    TrackLayingState& s = laying;
    if (!GetPiece(s.startPiece)) {
        s.startPiece = -1;
        s.active = 0;
    }
    RestoreEndCorners();
    DeletePiece(s.startPiece, 1, -1);
    s.startPiece = -1;
    DropJunctionPiece();
    // The laid pieces the preview bent or lifted, the start piece among them, as they were.
    RestorePreviewCorners();
    s.startKind = kStartFree;
    if (s.active)
        EndLayingCloseViews();
    s.active = 0;
    if (gptMouseCursor)
        gptMouseCursor->SetTooltip(nullptr, -1);
    FreeLayingScratch();
    s.endQuad[0][0] = -1.0f;
    s.previousEndPiece = -1;
    if (gptWindowManager)
        gptWindowManager->SetHelpText("", 1, 0);
}

void TrackDB::FillLayingStatus(TrackBuildRequestRecord& request) const
{
    request.laying = uint8_t(laying.active ? 1 : 0);
    request.startX = laying.startX;
    request.startY = laying.startY;
    request.startPiece = laying.startPiece;
    const TrackPiece* start = GetPiece(laying.startPiece);
    request.startProvisional = uint8_t(start && start->buildState == kTrackProvisional ? 1 : 0);
}
