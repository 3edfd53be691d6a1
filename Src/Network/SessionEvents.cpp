// The transport's events as the session takes them: the connect status, the host's name and its
// change, players leaving during a game and the departures the host hands to the computer.
#include "Network/MultiplayerSession.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/MessageDialog.h"
#include "Network/SessionHost.h"

namespace {

constexpr int32_t kNormalCursor = 1;
constexpr int32_t kTickerSessionKind = 4;

} // namespace

void MultiplayerSession::OnTransportEvent(const NetReceiveRecord& record)
{
    switch (record.kind) {
    case kNetEventConnectStarted: mConnectStatus = kConnecting; break;
    case kNetEventConnectFailed: mConnectStatus = kConnectFailed; break;
    case kNetEventConnected: mConnectStatus = kConnected; break;
    case kNetEventWrongPassword: mConnectStatus = kConnectWrongPassword; break;
    case kNetEventNameInUse: mConnectStatus = kConnectNameInUse; break;
    case kNetEventSessionFull: mConnectStatus = kConnectSessionFull; break;
    case kNetEventHost: OnHostChanged(record.player); break;
    case kNetEventPlayerCreated: {
        // The host's record; an old host that is leaving still carries the flag.
        int32_t count = 0;
        for (const NetPlayer* player = mTransport->LockPlayers(count); player; player = player->next) {
            if (player->host && player->pendingEvents == 0) {
                CopyTextBounded(mHostName, player->name, int32_t(sizeof mHostName) - 1);
                break;
            }
        }
        mTransport->UnlockPlayers();
        break;
    }
    case kNetEventPlayerDestroyed: OnPlayerDestroyed(record.player); break;
    default: break;
    }
}

void MultiplayerSession::OnHostChanged(const NetPlayer* player)
{
    if (player)
        CopyTextBounded(mHostName, player->name, int32_t(sizeof mHostName) - 1);
    mHostTakenOver = player && player->id == mTransport->GetLocalPlayerId();
    // Requests kept for the old host, and requests held in its order, are stale now: their
    // windows stop waiting below, and the new host hands out its own sequences.
    DropKeptRequests();
    DropOrderedQueue();
    // The old host's checksums are gone with it.
    mHostSyncCount = 0;
    if (!InGame())
        return;
    DropTicksAfter(mHighestAnnounced);
    Upper().EndRequestWaits();
    if (gptMouseCursor)
        gptMouseCursor->SetKind(kNormalCursor, 0, 0);
    char text[512];
    if (player && player->id == mTransport->GetLocalPlayerId()) {
        ShowSessionText(GetText(2935));
        if (IsHost())
            BroadcastDepartures();
    } else {
        FormatText(text, int32_t(sizeof text), GetText(2936), player ? player->name : mHostName);
        ShowSessionText(text);
    }
}

void MultiplayerSession::OnPlayerDestroyed(const NetPlayer* player)
{
    Upper().PlayerLeftLobby();
    if (!player)
        return;
    // Sequences handed to the leaver would stall the host's order.
    SkipSequencesOf(player->id);
    if (InGame()) {
        if (player->id == mTransport->GetLocalPlayerId()) {
            Upper().PostTickerMessage(player->leaveReason, kTickerSessionKind);
        } else {
            char text[512];
            FormatText(text, int32_t(sizeof text), GetText(2934), player->name);
            ShowSessionText(text);
            const int32_t position = Upper().FindPlayerPosition(player->name);
            if (position >= 0 && position < kNoDeparture) {
                for (uint8_t& slot : mDeparted) {
                    if (slot == kNoDeparture) {
                        slot = uint8_t(position);
                        break;
                    }
                }
            }
            if (IsHost())
                BroadcastDepartures();
        }
    }
    if (player->id == mTransport->GetLocalPlayerId())
        FlushTickMap();
}

void MultiplayerSession::ShowSessionText(const char* text)
{
    if (Upper().IsGameOver())
        Upper().PostTickerMessage(text, kTickerSessionKind);
    else
        QueueDialog(text, kDialogOk, 0);
}

// At the stamp every machine hands the departed players to the computer.
void MultiplayerSession::BroadcastDepartures()
{
    SetSendStamp(GetStampDate(1));
    GameMessage message;
    message.id = kMessageDepartures;
    message.flags = kMessageFlagGuaranteed | kMessageFlagStamp;
    Send(message);
}
