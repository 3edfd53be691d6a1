// Laying a run of track between two points: the request of the computer players and stations,
// the laying state's reset and scratch lists, the cost of the open action and its charge, the
// style rule of wooden bridges, the close views of the laying tool, and what every run does to
// its pieces when it is finished.
#include "Rail/TrackDB.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Rail/TrackLayingGeometry.h"
#include "Rail/TrackStructureModels.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrackPieceSection.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/GameSessionBlock.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstring>

namespace {

// Lays a requested run from start to end, prices and charges the open action, and holds the shared
// laying state that runs and previews work on. LayRun checks the points, finds or makes a start
// piece, resets that state and hands over to BuildRun, then drops the waypoints and restores
// pending build states. Cost and charging go over the whole piece table instead of a list kept by
// the run. The remaining helpers choose a style, add single pieces and finish textures and
// structures along a chain.
constexpr int32_t kStatConstruction = 15;
constexpr float kTwoPi = 6.28318531f;
constexpr int32_t kGradeViewOption = 491;
constexpr int32_t kCostViewOption = 487;


// Without a session this is false, so charges are made.
bool ChargesNothing()
{
    return gptGameSession && (gptGameSession->IsSandbox() || gptGameSession->GetScenarioFlag(kFlagFreeBuild));
}

} // namespace

// Returns what BuildRun reports in reached, and 0 when the points are off the map, on water or
// shore, or when no start piece could be added. The request's piece ids are rewritten only on
// success, so after a failure the caller still holds what it asked for.
int32_t TrackDB::LayRun(TrackRunRequest& request)
{
    float sx = request.startX, sy = request.startY, ex = request.endX, ey = request.endY;
    // A damaged request's points (off the map, or no numbers) lay nothing, not even a start.
    if (!IsOnMap(sx, sy) || !IsOnMap(ex, ey))
        return 0;
    // Every machine lays this run on the track as it is, not as this machine's preview bent it.
    RestorePreviewCorners();
    // An existing piece overrides the requested point with its own centre, so the run joins it
    // exactly. The water test below therefore sees the points really used.
    if (const TrackPiece* start = GetPiece(request.startPiece))
        start->GetCenter(sx, sy);
    if (const TrackPiece* end = GetPiece(request.endPiece))
        end->GetCenter(ex, ey);
    if (TrackLaying::IsOnWaterOrShore({sx, sy}) || TrackLaying::IsOnWaterOrShore({ex, ey}))
        return 0;
    const int32_t style = request.doubleTrack ? kTrackStyleDouble : kTrackStyleSingle;
    const int32_t mode = request.mode;
    int32_t startPiece = GetPiece(request.startPiece) ? request.startPiece : -1;
    const bool newStart = startPiece == -1;
    if (newStart) {
        const float angle = kTwoPi - GetAngleTo({ex, ey}, {sx, sy});
        startPiece = AddPiece(sx, sy, angle, kTrackProvisional, request.company, style, 0);
        if (startPiece == -1) {
            FreeLayingScratch();
            ApplyPendingStates();
            return 0;
        }
    }
    TrackPiece* start = GetPiece(startPiece);
    std::memcpy(laying.startQuad, start->section.corners, sizeof laying.startQuad);
    laying.startX = sx;
    laying.startY = sy;
    if (newStart && (mode == kRunBuild || mode == kRunCommitted) && gpdTrackLineDB) {
        const int32_t lineId = gpdTrackLineDB->CreateLine();
        if (TrackLine* line = gpdTrackLineDB->GetLine(lineId)) {
            start->SetLine(lineId);
            // A line of one piece has that piece as both of its ends, hence the two calls.
            line->AddEndPiece(startPiece);
            line->AddEndPiece(startPiece);
            gpdTrackLineDB->AddPieceCount(lineId, 1);
            start->MarkWorldCells();
        }
    }
    // Clears startPiece and active, so both are set after it. startQuad, startX and startY are not
    // touched by it and keep the values stored above.
    ResetLayingState();
    laying.startPiece = startPiece;
    laying.active = 1;
    int32_t reached = 0;
    const int32_t endPiece = GetPiece(request.endPiece) ? request.endPiece : -1;
    const int32_t last = BuildRun(sx, sy, startPiece, ex, ey, mode, request.company, style, 0,
                                  request.searchEnd ? 1.0f : -1.0f, endPiece, reached);
    if (reached) {
        // A free-standing start piece gives way to the run's own first piece.
        request.startPiece = GetPiece(startPiece) ? startPiece : laying.startPiece;
        request.endPiece = last;
    }
    FreeLayingScratch();
    ApplyPendingStates();
    return reached;
}

// Adds up the cost of pieces whose serial is at least firstActionSerial - 1 and that are not yet
// committed. With a first serial of 12, pieces from 11 upward count.
float TrackDB::GetRunCost(int32_t companyId)
{
    // Unsigned: with no open action (-1) the threshold lies above every serial.
    const uint32_t threshold = uint32_t(firstActionSerial) - 1u;
    float cost = 0.0f;
    for (int32_t n = 0; n < Count(); ++n) {
        const TrackPiece* piece = GetPiece(IdAt(n, 0));
        if (piece && uint32_t(piece->buildSerial) >= threshold && piece->buildState != kTrackCommitted)
            cost += float(piece->GetCost(companyId, false));
    }
    return cost;
}

// Books the amount and brings each piece's record of what has been paid for up to date. An amount
// of 500 adds 500 to construction and takes 500 from cash, but in multiplayer only chargedInBuild
// changes here. With free building or company 0 nothing happens, not even to the pieces.
void TrackDB::ChargeRun(int32_t companyId, int32_t amount)
{
    if (ChargesNothing() || companyId == 0)
        return;
    laying.chargedInBuild += float(amount);
    Company* company = FindCompany(companyId);
    if (company && !(gptGameSession && gptGameSession->IsMultiplayer())) {
        company->AddToStatistic(kStatConstruction, float(amount));
        company->AddToStatistic(kStatCash, -float(amount));
    }
    for (int32_t n = 0; n < Count(); ++n) {
        TrackPiece* piece = GetPiece(IdAt(n, 0));
        if (!piece)
            continue;
        const bool wasElectrified = (piece->stateFlags & TrackPiece::kStateElectrifiedBefore) != 0;
        // Only a piece whose style or wiring differs from the recorded one gains build cost. The
        // record is then brought level, so a second call without further changes adds nothing.
        if (piece->styleBefore == piece->style && wasElectrified == piece->IsElectrified())
            continue;
        // Added as unsigned because signed overflow would be undefined.
        piece->buildCost = int32_t(uint32_t(piece->buildCost) + uint32_t(piece->GetCost(companyId, false)));
        piece->styleBefore = piece->style;
        piece->stateFlags = uint8_t(piece->IsElectrified() ? piece->stateFlags | TrackPiece::kStateElectrifiedBefore
                                                           : piece->stateFlags & ~TrackPiece::kStateElectrifiedBefore);
    }
}

// Runs the finishing steps once toward each end of the piece. Textures come last, after the steps
// that build on the chain and change its heights.
void TrackDB::FinishRunStructures(int32_t pieceId, int32_t mode)
{
    for (int32_t direction = 0; direction < 2; ++direction) {
        BuildOverpasses(pieceId, direction, mode);
        BuildBallastCaps(pieceId, direction, mode);
        SmoothChainHeights(pieceId, direction, false, mode != kRunPreview);
        RefreshRunTextures(pieceId, direction);
    }
}

// Refreshes pieces from this run only, told by their serial, but walks on through older ones,
// since new pieces may lie beyond them.
void TrackDB::RefreshRunTextures(int32_t pieceId, int32_t direction)
{
    TrackPiece* piece = GetPiece(pieceId);
    int32_t cameFrom = pieceId;
    int32_t next = piece ? piece->GetEndNeighbour(direction) : -1;
    if (piece && piece->buildSerial >= laying.runStartSerial)
        piece->UpdateTextureVariant();
    for (int32_t guard = 0; guard < Count(); ++guard) {
        TrackPiece* at = GetPiece(next);
        // Stops at a missing piece, on coming round to the start, or on entering a switch by its
        // branch, where neither end is clearly the way on.
        if (!at || next == pieceId || at->branch == cameFrom || (at->end0 != cameFrom && at->end1 != cameFrom))
            break;
        if (at->buildSerial >= laying.runStartSerial)
            at->UpdateTextureVariant();
        // The switch itself has been refreshed by now; the walk just does not choose a way past
        // it.
        if (at->branch != -1)
            break;
        const int32_t out = at->end0 == cameFrom ? at->end1 : at->end0;
        cameFrom = next;
        next = out;
    }
}

// Returns the per-run fields to their idle values. For ids, heights and the first end corner that
// is -1, not 0; ChooseLayingStyle, for one, reads a deck height of -1 as no bridge.
void TrackDB::ResetLayingState()
{
    TrackLayingState& s = laying;
    s.active = 0;
    s.startKind = kStartFree;
    s.startPiece = s.junctionPiece = s.endPiece = s.previousEndPiece = -1;
    s.runBlocked = 0;
    s.endQuad[0][0] = -1.0f;
    s.waypoints.clear();
    s.pending.clear();
    s.runCost = 0.0f;
    s.tunnelLevel = -1.0f;
    s.bridgeDeckHeight = -1.0f;
    s.tunnelSlope = 0.0f;
    s.structurePieceCount = 0;
    s.onWater = 0;
    s.latestTowerPiece = s.previousTowerPiece = -1;
    s.spanReached = s.spanPieces = 0;
    s.pointerX = s.pointerY = 0.0f;
    std::memset(s.crossing, 0, sizeof s.crossing);
}

void TrackDB::FreeLayingScratch()
{
    laying.waypoints.clear();
}

// Works from the newest entry to the oldest. If piece 7 was recorded first with state A and later
// with B, B is set first and A last, so it ends in its earliest state. Entries for pieces that are
// gone are dropped.
void TrackDB::ApplyPendingStates()
{
    while (!laying.pending.empty()) {
        const PendingStateEntry entry = laying.pending.back();
        laying.pending.pop_back();
        if (TrackPiece* piece = GetPiece(entry.pieceId))
            piece->SetBuildState(entry.buildState);
    }
}

// Shares startQuad with LayRun, so whichever ran last decides its contents. A missing piece leaves
// them as they were.
void TrackDB::SavePreviewCorners(int32_t pieceId)
{
    if (const TrackPiece* piece = GetPiece(pieceId))
        std::memcpy(laying.startQuad, piece->section.corners, sizeof laying.startQuad);
}

// Any style other than single, a transition included, comes out as double unless a wooden bridge
// is being laid.
uint8_t TrackDB::ChooseLayingStyle(int32_t asked) const
{
    if (asked == kTrackStyleSingle || (laying.bridgeDeckHeight != -1.0f && laying.bridgeKind == TrackStructures::kBridgeWood))
        return kTrackStyleSingle;
    return kTrackStyleDouble;
}

// Tests the same two options as BeginLayingCloseViews, so the two have to be changed together.
void TrackDB::EndLayingCloseViews()
{
    if (ReadGameOption(kGradeViewOption))
        EndCloseView2();
    if (ReadGameOption(kCostViewOption))
        EndCloseView4();
}

void TrackDB::BeginLayingCloseViews()
{
    if (ReadGameOption(kGradeViewOption))
        BeginCloseView2();
    if (ReadGameOption(kCostViewOption))
        BeginCloseView4();
}

// Adds a provisional piece and returns its id, or -1 if refused. Under singleNetworkTrack it
// refuses once the company owns track of any style, and also while an action can still be undone.
// That keeps a second, separate network from being started.
int32_t TrackDB::AddPieceChecked(float x, float y, float angle, int32_t companyId, int32_t style)
{
    if (gptGameSession && gptGameSession->singleNetworkTrack) {
        const Company* company = FindCompany(companyId);
        if ((company && company->trackSingle + company->trackDouble + company->trackTransition > 0) || CanUndo())
            return -1;
    }
    const int32_t id = AddPiece(x, y, angle, kTrackProvisional, companyId, style, 0);
    TrackPiece* piece = GetPiece(id);
    if (piece && TrackLaying::ElectrifyOption())
        piece->Electrify(false, false, false);
    return id;
}

// An existing piece within the radius wins, whatever its style, and created stays 0. Otherwise -1
// comes back unless creation is allowed.
int32_t TrackDB::FindOrAddPieceAt(float x, float y, float radius, int32_t style, int32_t& created, bool allowCreate,
                                  int32_t companyId)
{
    created = 0;
    const int32_t found = FindPieceNear(x, y, -1, radius, 0, 0, 0);
    if (found != -1 || !allowCreate)
        return found;
    const int32_t id = AddPieceChecked(x, y, 0.0f, companyId, ChooseLayingStyle(style));
    // Stays 0 when AddPieceChecked refuses, so created is 1 only together with a valid id.
    created = id != -1;
    return id;
}
