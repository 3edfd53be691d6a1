// Stand-in: multiplayer comes with its own subsystem; no session is made by the program yet. The
// lock-step answers come from plain fields, and sending only remembers the message id.
#include "Network/MultiplayerSession.h"

MultiplayerSession* gptMultiplayerSession = nullptr;

int32_t MultiplayerSession::Tick()
{
    return 1;
}

void MultiplayerSession::Shutdown() {}

void MultiplayerSession::DrawLatencyOverlay() {}

int32_t MultiplayerSession::Send(const GameMessage& message)
{
    lastMessageId = message.id;
    return 0;
}

int32_t MultiplayerSession::SendToHost(int32_t messageId, int32_t length, const void* data)
{
    GameMessage message;
    message.target = hostName;
    message.id = messageId;
    message.length = length;
    message.data = data;
    message.flags = kMessageFlagGuaranteed | kMessageFlagLockStep;
    return Send(message);
}

void MultiplayerSession::QueueDialog(const char*, int32_t, int32_t)
{
    ++queuedDialogs;
}

bool MultiplayerSession::AllPlayersReady()
{
    return true;
}

bool MultiplayerSession::CanHostAdvanceDay()
{
    return hostDayConfirmed != 0;
}

void MultiplayerSession::ExecuteDueMessages()
{
    ++dueMessageRuns;
}

void MultiplayerSession::SendSyncChecksums() {}

void MultiplayerSession::SendCityGrowth() {}
