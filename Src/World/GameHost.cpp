/*
 * Holds the installed host and falls back to a plain static GameHost, so GetGameHost can return a
 * reference. That base class still performs share trades for players it finds.
 */
#include "World/GameHost.h"

#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "World/ShareTrades.h"

namespace {
GameHost gSilentHost;
GameHost* gpInstalledHost = nullptr;
} // namespace

GameHost& GetGameHost()
{
    return gpInstalledHost ? *gpInstalledHost : gSilentHost;
}

void SetGameHost(GameHost* host)
{
    gpInstalledHost = host;
}

void GameHost::ApplyShareTrade(int32_t playerId, int32_t companyId, bool buying)
{
    if (Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(playerId) : nullptr)
        PerformShareTrade(*player, companyId, buying);
}
