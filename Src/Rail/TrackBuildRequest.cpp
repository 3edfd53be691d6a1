#include "Rail/TrackBuildRequest.h"

#include "Rail/TrackDB.h"
#include "Rail/TrackStructureModels.h"

#include "Engine/Core/DebugLog.h"

#include <cmath>
#include <cstring>

namespace {

// The search radius of a pick, as a share of the pick scale.
constexpr float kPickSearchRadius = 0.905f;

bool OnMap(float x, float y, int32_t cellsX, int32_t cellsY)
{
    return x >= 0.0f && x <= float(cellsX) && y >= 0.0f && y <= float(cellsY);
}

} // namespace

bool DecodeTrackBuildRequest(const uint8_t* data, size_t size, TrackBuildRequestRecord& out)
{
    if (!data || size != sizeof out)
        return false;
    std::memcpy(&out, data, sizeof out);
    return true;
}

const char* CheckTrackBuildRequest(const TrackBuildRequestRecord& request, int32_t cellsX, int32_t cellsY)
{
    if (request.bridgeKind >= TrackStructures::kBridgeKinds)
        return "bridge kind out of range";
    if (request.bridgeReadiness >= TrackStructures::kReadinessLevels ||
        request.tunnelReadiness >= TrackStructures::kReadinessLevels)
        return "readiness out of range";
    if (request.overpasses > 1)
        return "overpass option out of range";
    if (request.style != kTrackStyleSingle && request.style != kTrackStyleDouble)
        return "style out of range";
    const float startX = request.startX, startY = request.startY;
    const float pointerX = request.pointerX, pointerY = request.pointerY;
    if (!OnMap(startX, startY, cellsX, cellsY) || !OnMap(pointerX, pointerY, cellsX, cellsY))
        return "point off the map";
    // Every machine picks with the sender's eye, so it must be a place.
    const float eye[3] = {request.eye[0], request.eye[1], request.eye[2]};
    if (!std::isfinite(eye[0]) || !std::isfinite(eye[1]) || !std::isfinite(eye[2]))
        return "eye no number";
    return nullptr;
}

// A build that laid nothing leaves no trace: the serials it drew are drawn again by the next build,
// as on the machines that never ran it (the host cancels such a build everywhere else).
void TrackDB::ForgetSerialsSince(int32_t serial)
{
    for (int32_t n = 0; n < Count(); ++n)
        if (const TrackPiece* piece = GetPiece(IdAt(n, 0)); piece && piece->buildSerial > serial)
            return;
    serialCounter = serial;
}

int32_t TrackDB::ApplyBuildRequest(const TrackBuildRequestRecord& request, bool keep)
{
    if (const char* reason = CheckTrackBuildRequest(request, mCellsX, mCellsY)) {
        LogLine(reason);
        LogLine("Track build request refused", request.company);
        return -1;
    }
    TrackLayingState& s = laying;
    const int32_t serialsBefore = serialCounter;
    // A drag of this machine's player gives way: its provisional pieces would stand in the way
    // here and nowhere else.
    if (s.active)
        CancelLaying();
    s.options.bridgeKind = request.bridgeKind;
    s.options.bridgeReadiness = request.bridgeReadiness;
    s.options.tunnelReadiness = request.tunnelReadiness;
    s.options.overpasses = request.overpasses;
    const float eye[3] = {request.eye[0], request.eye[1], request.eye[2]};
    std::memcpy(pickEye, eye, sizeof pickEye);
    const float startX = request.startX, startY = request.startY;
    const float pointerX = request.pointerX, pointerY = request.pointerY;
    // Every machine starts from the same laying state: the request's start, nothing else.
    ResetLayingState();
    s.startX = startX;
    s.startY = startY;
    // A start piece that no longer lives here (or never did), or was the sender's provisional
    // one, is found or made again at the start point.
    int32_t startPiece = request.startPiece;
    int32_t created = 0;
    if (request.startProvisional || !GetPiece(startPiece))
        startPiece = FindOrAddPieceAt(startX, startY, GetPickScaleAt(startX, startY) * kPickSearchRadius,
                                      request.style, created, true, request.company);
    const TrackPiece* start = GetPiece(startPiece);
    // The start kind the sender's previews found: from the piece's links.
    s.startKind = !start || created                   ? kStartFree
                  : start->end0 != -1 && start->end1 != -1 ? kStartBranch
                  : start->end0 != -1 || start->end1 != -1 ? kStartOpenEnd
                  : start->buildState != kTrackProvisional ? kStartIsolated
                                                           : kStartFree;
    s.startPiece = startPiece;
    s.active = 1;
    SavePreviewCorners(startPiece);
    s.chargedInBuild = 0.0f;
    const int32_t before = serialCounter;
    int32_t reached = 0;
    const int32_t last = UpdateLayingPreview(pointerX, pointerY, kRunBuild, request.company, request.style,
                                             GetPickScaleAt(pointerX, pointerY), reached);
    EndLayingCloseViews();
    s.startKind = kStartFree;
    s.active = 0;
    ApplyPendingStates();
    FreeLayingScratch();
    pickEye[0] = kNoFixedEye;
    const bool laid = last != -1 && serialCounter != before;
    if (!laid || !keep) {
        // Nothing built (or nothing to keep): the start piece made for it goes again, and what the
        // run laid, bent or lifted on the way is taken back, so that the track is as it was.
        DeletePiece(s.startPiece, 1, -1);
        PushUndo(0.0f, 0);
        UndoBuildAction(-1);
        ResetLayingState();
        ForgetSerialsSince(serialsBefore);
        return 0;
    }
    PushUndo(s.chargedInBuild, request.company);
    CommitBuildAction();
    ResetLayingState();
    return 1;
}
