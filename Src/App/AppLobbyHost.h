#pragma once
// The application's answer to what the lobby window asks: the saved player name, the portrait,
// the launcher's switches and the settings block the host sends.

#include "Interface/LobbyHost.h"

class AppLobbyHost : public LobbyHost {
public:
    void GetPlayerName(char* name, int32_t capacity) override;
    void SetPlayerName(const char* name) override;
    int32_t GetPortrait() override { return mPortrait; }
    void SetPortrait(int32_t portrait) override { mPortrait = portrait; }
    LauncherOptions GetLauncherOptions() override;
    void SendSettings(MultiplayerSession& session) override;
    void SetInLobby(bool in) override { mInLobby = in; }
    bool IsInLobby() const { return mInLobby; }

private:
    int32_t mPortrait = 1;
    bool mInLobby = false;
};
