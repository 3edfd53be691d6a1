// Stand-in: the transport comes with multiplayer; this one holds its player table only.
#include "Network/NetTransport.h"

NetPlayer* NetTransport::GetFirstPlayer()
{
    return playerCount > 0 ? &players[0] : nullptr;
}

NetPlayer* NetTransport::LockPlayers(int32_t& count)
{
    count = playerCount < 0 ? 0 : (playerCount > kMaxPlayers ? kMaxPlayers : playerCount);
    return players;
}

void NetTransport::UnlockPlayers() {}
