#pragma once
// What the lobby window asks of the application: the saved player name and portrait, the
// launcher's switches (-C, -H, -N, -P), the settings block the host sends when the game starts and
// the lobby mark. The interface layer owns this slot; the application fills it in. Until then the
// name is empty, the portrait 1, and no launcher is there.

#include <cstdint>

class MultiplayerSession;

struct LauncherOptions {
    bool active = false; // -C or -H was given
    bool host = false;   // -H
    char address[128] = {};
    char playerName[64] = {};
    char password[28] = {};
};

class LobbyHost {
public:
    virtual ~LobbyHost() = default;
    // The application's player name (empty when none was saved), and a new one taken and saved.
    virtual void GetPlayerName(char* name, int32_t capacity)
    {
        if (capacity > 0)
            name[0] = 0;
    }
    virtual void SetPlayerName(const char*) {}
    // The saved portrait number, and a new one saved.
    virtual int32_t GetPortrait() { return 1; }
    virtual void SetPortrait(int32_t) {}
    virtual LauncherOptions GetLauncherOptions() { return {}; }
    // The host's settings block (message 4) to everybody.
    virtual void SendSettings(MultiplayerSession&) {}
    // The application shows the lobby (or no longer does).
    virtual void SetInLobby(bool) {}
};

LobbyHost& GetLobbyHost();
// Installs the application's host (null: none); the caller keeps it alive while it is installed.
void SetLobbyHost(LobbyHost* host);
