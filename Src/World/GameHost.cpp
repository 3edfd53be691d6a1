#include "World/GameHost.h"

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
