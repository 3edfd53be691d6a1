// Stand-ins: the game commands whose apply functions belong to panels and databases not built yet
// (building placing, train purchase and schedules, electrification and the computer's trains).
// Each checks its command as the real one will, ends the requester's wait and shows its refusal
// text; none changes the world. Where the host's command fails (placing, trains), the host cancels
// it everywhere, as the real ones do on failure.
#include "World/GameMessages.h"

#include "Engine/Core/DebugLog.h"
#include "Network/MessageRules.h"
#include "Network/MultiplayerSession.h"
#include "Rail/TrainDB.h"
#include "World/GameHost.h"

namespace {

using namespace GameCommands;

void LogNotApplied(int32_t id)
{
    LogLine("Multiplayer: this command is not applied yet", id);
}

int32_t OnPlaceBuilding(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SPlaceBuildingRequest request;
    if (!CopyPayload(message.payload, message.length, request)) {
        EndLocalWait();
        GetGameHost().EndPlaceRequestWait();
        QueueRefusal(session, 2940);
        return 1;
    }
    if (IsLocalNetId(request.requester)) {
        EndLocalWait();
        GetGameHost().EndPlaceRequestWait();
    }
    if (!PassesCompanyCheck(request.companyId, request.requester))
        return 1;
    LogNotApplied(message.header.id);
    if (session.IsHost())
        session.BroadcastCancel(message.payload, kCancelBytesBuilding);
    return 1;
}

int32_t OnBuyTrain(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    MessageView view;
    if (message.length == 0 || !DecodeMessage(message.header.id, message.payload, message.length, view)) {
        EndLocalWait();
        QueueRefusal(session, 2942);
        return 1;
    }
    STrainPurchaseHead head;
    std::memcpy(&head, message.payload, sizeof head);
    if (IsLocalNetId(head.requester))
        EndLocalWait();
    if (!PassesCompanyCheck(head.companyId, head.requester))
        return 1;
    LogNotApplied(message.header.id);
    if (session.IsHost())
        session.BroadcastCancel(message.payload, kCancelBytesTrain);
    return 1;
}

// The schedule commands act on a train that exists; others are dropped.
int32_t OnTrainSchedule(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    if (message.length < 8) {
        EndLocalWait();
        return 1;
    }
    uint32_t requester = 0;
    int32_t trainId = 0;
    std::memcpy(&requester, message.payload, 4);
    std::memcpy(&trainId, message.payload + 4, 4);
    if (IsLocalNetId(requester))
        EndLocalWait();
    if (!gpdTrainDB || !gpdTrainDB->GetTrain(trainId))
        return 1;
    LogNotApplied(message.header.id);
    return 1;
}

int32_t OnNotApplied(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    if (message.length > 0)
        LogNotApplied(message.header.id);
    return 1;
}

} // namespace

void RegisterGameCommandStandIns(MultiplayerSession& session)
{
    session.RegisterHandler(PerformOf(kMessagePlaceBuilding), OnPlaceBuilding);
    session.RegisterHandler(PerformOf(kMessageBuyTrain), OnBuyTrain);
    for (int32_t request : {kMessageTrainRunMode, kMessageTrainCurrentStop, kMessageTrainRemoveStop,
                            kMessageTrainAddStop, kMessageTrainStopCargo})
        session.RegisterHandler(PerformOf(request), OnTrainSchedule);
    for (int32_t id : {PerformOf(kMessageElectrify), kMessageTrainPlacement, PerformOf(kMessageComputerBuysTrain)})
        session.RegisterHandler(id, OnNotApplied);
}
