#include "Rail/TrackBuildRequest.h"

#include "Rail/TrackDB.h"
#include "Rail/TrackStructureModels.h"

#include "Engine/Core/DebugLog.h"

#include <cmath>
#include <cstring>

namespace {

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
    return nullptr;
}

int32_t TrackDB::ApplyBuildRequest(const TrackBuildRequestRecord& request)
{
    if (const char* reason = CheckTrackBuildRequest(request, mCellsX, mCellsY)) {
        LogLine(reason);
        LogLine("Track build request refused", request.company);
        return -1;
    }
    laying.options.bridgeKind = request.bridgeKind;
    laying.options.bridgeReadiness = request.bridgeReadiness;
    laying.options.tunnelReadiness = request.tunnelReadiness;
    laying.options.overpasses = request.overpasses;
    const float eye[3] = {request.eye[0], request.eye[1], request.eye[2]};
    if (std::isfinite(eye[0]) && std::isfinite(eye[1]) && std::isfinite(eye[2]))
        std::memcpy(pickEye, eye, sizeof pickEye);
    // A start piece that no longer lives here (or never did) is missing: the run starts anew at
    // the start point.
    const int32_t startPiece = request.startProvisional || !GetPiece(request.startPiece) ? -1 : request.startPiece;
    TrackRunRequest run = {request.startX,  request.startY, request.pointerX, request.pointerY,
                           request.company, kRunBuild,      uint8_t(request.style == kTrackStyleDouble ? 1 : 0),
                           startPiece,      -1,             1};
    laying.chargedInBuild = 0.0f;
    const int32_t before = serialCounter;
    LayRun(run);
    pickEye[0] = kNoFixedEye;
    if (serialCounter == before)
        return 0;
    PushUndo(laying.chargedInBuild, request.company);
    CommitBuildAction();
    return 1;
}
