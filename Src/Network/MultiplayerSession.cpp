// Stand-in: multiplayer comes with its own subsystem; no session is ever made yet.
#include "Network/MultiplayerSession.h"

MultiplayerSession* gptMultiplayerSession = nullptr;

int32_t MultiplayerSession::Send(const GameMessage&)
{
    return 0;
}

int32_t MultiplayerSession::Tick()
{
    return 1;
}

void MultiplayerSession::Shutdown() {}

void MultiplayerSession::DrawLatencyOverlay() {}

void StopLanListener() {}
