// Stand-in: the internet lobby comes with its own layer. Until then no lobby service can be
// reached, so a session started for the internet lobby fails to start.
#include "Network/MultiplayerSession.h"

#include "Engine/Core/DebugLog.h"

int32_t MultiplayerSession::ConnectInternetLobby(const char* playerName)
{
    (void)playerName;
    LogLine("Multiplayer: no internet lobby service can be reached");
    return 0;
}
