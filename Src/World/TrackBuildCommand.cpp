// The track build of a multiplayer game at its tick: every machine lays the request as the
// requester's machine would have (his options, his eye); the host charges the company, tells the
// others the cost (message 107) or, when nothing was laid, cancels the command everywhere.
#include "World/TrackBuildCommand.h"

#include "World/GameHost.h"
#include "World/GameMessages.h"
#include "World/GameSession.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Shell/MouseCursor.h"
#include "Network/CommandRecords.h"
#include "Network/MessageRules.h"
#include "Network/MultiplayerSession.h"
#include "Rail/TrackBuildRequest.h"
#include "Rail/TrackDB.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace GameCommands;

constexpr int32_t kTrackWaitCursor = 4;
constexpr int32_t kTrackRefusedText = 3637;
// The weight of a track build in the host's tick figure.
constexpr int32_t kTrackBuildWeight = 112;

// The requester's panel stops waiting; the cursor is the laying tool's again.
void EndTrackWait()
{
    GetGameHost().EndTrackRequestWait();
    if (gptMouseCursor)
        gptMouseCursor->SetKind(kTrackWaitCursor, 0, 0);
}

int32_t OnLayTrack(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    STrackRequest request;
    if (!CopyPayload(message.payload, message.length, request)) {
        // A refusal (no data): only the requester receives it.
        EndTrackWait();
        QueueRefusal(session, kTrackRefusedText);
        return 1;
    }
    if (IsLocalNetId(request.requester))
        EndTrackWait();
    // A build the host cancelled laid nothing there. It is run here too and taken back, so that
    // every machine goes through the same steps and keeps the same track.
    const bool cancelled = MultiplayerSession::IsCancelled(message);
    bool laid = false;
    float cost = 0.0f;
    if (PassesCompanyCheck(request.companyId, request.requester))
        laid = LayTrackRequest(request, !cancelled, cost);
    if (!session.IsHost())
        return 1;
    if (!laid) {
        session.BroadcastCancel(message.payload, kCancelBytesTrack);
        return 1;
    }
    session.CountFollowUp(kTrackBuildWeight);
    ChargeTrackBuild(request.companyId, cost);
    const STrackCost paid{cost, request.companyId};
    session.SendFollowUp(kMessageTrackCost, &paid, int32_t(sizeof paid));
    return 1;
}

// Every other machine pays for a track build that succeeded on the host, as the host did.
int32_t OnTrackCost(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    STrackCost cost;
    if (CopyPayload(message.payload, message.length, cost))
        ChargeTrackBuild(cost.companyId, cost.cost);
    return 1;
}

} // namespace

bool TrackBuildRequestOf(const STrackRequest& request, TrackBuildRequestRecord& out)
{
    if (request.startGiven == 0)
        return false;
    out = {};
    out.laying = 1;
    out.startProvisional = uint8_t(request.startProvisional != 0 ? 1 : 0);
    // The panel's laying mode is the style it asks for; the rail layer refuses any other.
    out.style = request.layingMode;
    out.bridgeKind = request.layingOptions[kTrackOptionBridgeKind];
    out.bridgeReadiness = request.layingOptions[kTrackOptionBridgeReadiness];
    out.tunnelReadiness = request.layingOptions[kTrackOptionTunnelReadiness];
    out.overpasses = request.layingOptions[kTrackOptionOverpasses];
    out.company = request.companyId;
    out.startPiece = request.startPieceId;
    out.startX = request.startX;
    out.startY = request.startY;
    out.pointerX = request.endX;
    out.pointerY = request.endY;
    const float eye[3] = {request.eyeX, request.eyeHeight, request.eyeZ};
    std::memcpy(out.eye, eye, sizeof eye);
    return true;
}

bool LayTrackRequest(const STrackRequest& request, bool keep, float& cost)
{
    cost = 0.0f;
    TrackBuildRequestRecord record;
    if (!gpdTrackDB || !gptGameSession || !TrackBuildRequestOf(request, record)) {
        LogLine("Multiplayer: a track request without a start lays nothing", request.companyId);
        return false;
    }
    TrackDB& db = *gpdTrackDB;
    GameSession& game = *gptGameSession;
    const TrackLayingOptions ownOptions = db.laying.options;
    const int32_t ownElectrify = game.electrifyNewTrack;
    const int32_t unconnectedRule = game.singleNetworkTrack;
    game.electrifyNewTrack = request.sessionTrackOption != 0 ? 1 : 0;
    game.singleNetworkTrack = 0;
    const int32_t result = db.ApplyBuildRequest(record, keep);
    game.singleNetworkTrack = unconnectedRule;
    game.electrifyNewTrack = ownElectrify;
    db.laying.options = ownOptions;
    if (result != 1)
        return false;
    const float charged = db.laying.chargedInBuild;
    cost = std::isfinite(charged) ? charged : 0.0f;
    return true;
}

void ChargeTrackBuild(int32_t companyId, float cost)
{
    Company* company = gpdCompanyDB && companyId > 0 ? gpdCompanyDB->GetCompany(companyId) : nullptr;
    if (!company || !company->HasHumanChairman() || !std::isfinite(cost))
        return;
    const float whole = std::trunc(std::clamp(cost, -2.0e9f, 2.0e9f));
    company->AddToStatistic(kStatTrackValue, whole);
    company->AddToStatistic(kStatCash, -whole);
}

void RegisterTrackCommandHandlers(MultiplayerSession& session)
{
    session.RegisterHandler(PerformOf(kMessageLayTrack), OnLayTrack);
    session.RegisterHandler(kMessageTrackCost, OnTrackCost);
}
