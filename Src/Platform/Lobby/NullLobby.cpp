// The null lobby: no service is set, so the title is refused and nothing is ever connected.
#include "Platform/Lobby/Lobby.h"

namespace {

class NullLobby final : public Lobby {
public:
    bool SetTitle(const LobbyTitle&) override { return false; }
    bool Connect(const char*) override { return false; }
    bool JoinRoom() override { return false; }
    void StartListing(const int32_t*, int32_t) override {}
    void EnumerateRoomPlayers() override {}
    void SendRoomMessage(const char*) override {}
    void ChangeNick(const char*) override {}
    void StateChanged() override {}
    void StartReporting(const char*, int32_t) override {}
    void Think() override {}
    void GameStarted() override {}
    void Disconnect() override {}
};

} // namespace

std::unique_ptr<Lobby> CreateNullLobby()
{
    return std::make_unique<NullLobby>();
}
