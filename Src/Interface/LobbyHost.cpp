/*
 * Keeps one replaceable host pointer and falls back to a do-nothing default.
 */
#include "Interface/LobbyHost.h"

namespace {

LobbyHost gNoHost;
LobbyHost* gHost = nullptr;

} // namespace

LobbyHost& GetLobbyHost()
{
    return gHost ? *gHost : gNoHost;
}

void SetLobbyHost(LobbyHost* host)
{
    gHost = host;
}
