// Build actions of the track: every piece carries a serial, an action is the pieces at or above
// its first serial. The undo stack takes actions back with a refund; a commit makes their pieces
// permanent. A computer player's trials put the player's stack aside meanwhile.
#include "Rail/TrackDB.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/MicroLoadDB.h"
#include "Engine/UI/WindowManager.h"
#include "Rail/TrackPieceSection.h"
#include "World/EventDB.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"

namespace {

constexpr int32_t kStatConstruction = 15;
// Restores of one piece in one undo while a computer player lays.
constexpr int32_t kComputerRestoreLimit = 51;
constexpr int32_t kQuickBuildOption = 36;

bool IsSandboxGame()
{
    return gptGameSession && gptGameSession->IsSandbox();
}

void PostTrackEvent(int32_t code, const TrackDB& db)
{
    if (gptWindowManager && !db.laying.quiet)
        gptWindowManager->PostEvent(code, kControlTrackEvents, 0, 0, 0);
}

// The piece's end neighbours both exist and show it different styles.
bool NeighbourStylesDiffer(const TrackPiece& piece)
{
    const TrackPiece* a = piece.GetEnd0Piece();
    const TrackPiece* b = piece.GetEnd1Piece();
    return a && b && a->style != b->style;
}

} // namespace

int32_t TrackDB::PushUndo(float amount, int32_t companyId)
{
    int32_t serial = firstActionSerial;
    if (serial == -1) {
        serial = serialCounter + 1;
        serialCounter += 2;
    }
    laying.undo.push_back({serial, amount, companyId});
    firstActionSerial = -1;
    return serial;
}

void TrackDB::UndoBuildAction(int32_t serial)
{
    if (laying.undo.empty())
        return;
    // The pieces a preview bent are taken back to what the action left.
    RestorePreviewCorners();
    ++laying.undoRunning;
    const TrackUndoEntry entry = laying.undo.back();
    if (serial == -1)
        serial = entry.actionSerial;
    // Highest id first: pieces laid later in the action go before those they hang off.
    for (int32_t n = Count() - 1; n >= 0; --n) {
        const int32_t id = IdAt(n, 0);
        TrackPiece* piece = GetPiece(id);
        // Changed by the action: every change at or above the action's serial goes back, so the
        // undo takes back all that the refund pays for (a computer player's trial keeps its bound
        // on the restores of one piece). What is left at or above the serial was laid by it.
        for (int32_t restores = 0; piece && piece->buildSerial >= serial && piece->HasSnapshot(); ++restores) {
            if (laying.computerLaying && restores >= kComputerRestoreLimit)
                break;
            piece->PopSnapshot();
            for (int32_t end = 0; end < 2; ++end)
                if (piece->GetEndNeighbour(end) == -1 && piece->IsConnected(false)) {
                    piece->ClearRampMark();
                    piece->AddTrackCap(end == 0);
                }
        }
        if (!piece || piece->buildSerial < serial || piece->HasSnapshot() || piece->buildState == kTrackCommitted)
            continue;
        if (piece->rampPass != 0) {
            bool olderNeighbour = false;
            for (const TrackPiece* next : {piece->GetEnd0Piece(), piece->GetEnd1Piece()})
                olderNeighbour = olderNeighbour || (next && next->buildSerial < serial);
            if (olderNeighbour) {
                DissolveStructureGroup(id);
                piece->ClearRampMark();
            }
        }
        RemovePiece(id, 1);
    }
    for (int32_t n = 0; n < Count(); ++n)
        if (TrackPiece* piece = GetPiece(IdAt(n, 0)))
            if (piece->style == kTrackStyleTransition || NeighbourStylesDiffer(*piece))
                piece->ResolveTransition(false);
    if (!IsSandboxGame() && entry.company)
        if (Company* company = FindCompany(entry.company)) {
            company->AddToStatistic(kStatConstruction, -entry.amount);
            company->AddToStatistic(kStatCash, entry.amount);
        }
    laying.undo.pop_back();
    if (laying.undo.empty())
        ResetLayingState();
    firstActionSerial = -1;
    PostTrackEvent(kEventTrackUndone, *this);
    --laying.undoRunning;
    UpdateAllTints();
}

int32_t TrackDB::CommitBuildAction()
{
    serialAtCommit = serialCounter;
    bool changed = laying.quiet != 0;
    if (ReadGameOption(kQuickBuildOption)) {
        for (int32_t n = Count() - 1; n >= 0; --n) {
            TrackPiece* piece = GetPiece(IdAt(n, 0));
            if (!piece)
                continue;
            if (piece->buildSerial > laying.putAsideSerial && piece->buildState == kTrackLaid) {
                piece->SetBuildState(kTrackCommitted);
                changed = true;
            }
            piece->FreeSnapshots();
        }
    }
    laying.undo.clear();
    firstActionSerial = -1;
    PostTrackEvent(kEventTrackCommitted, *this);
    if (changed && gptGameSession) {
        gptGameSession->AwardCityBonuses();
        if (gpdEventDB)
            gpdEventDB->FireTrigger(kTriggerBuilt);
    }
    return gpdMicroLoadDB ? gpdMicroLoadDB->ReplanRoutes() : 0;
}

void TrackDB::ClearUndoStack()
{
    laying.undo.clear();
    laying.undo.shrink_to_fit();
    firstActionSerial = -1;
}

void TrackDB::SuspendUndoStack()
{
    laying.putAsideUndo.swap(laying.undo);
    laying.undo.clear();
    laying.putAsideSerial = serialCounter;
}

void TrackDB::ResumeUndoStack()
{
    laying.undo.swap(laying.putAsideUndo);
    laying.putAsideUndo.clear();
    laying.putAsideSerial = 0;
}
