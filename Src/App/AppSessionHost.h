#pragma once
// The application's answer to what the multiplayer session asks of the layers above it: the game
// session, its players and message ticker, the game window and the screens.

#include "Network/SessionHost.h"

class AppSessionHost : public SessionHost {
public:
    float GetProgramVersion() override;
    bool IsGameRunning() override;
    bool IsGameOver() override;
    void ReturnToSetup() override;
    int32_t ListHumanPlayers(SessionPlayer* out, int32_t capacity) override;
    int32_t FindPlayerPosition(const char* name) override;
    void SetPlayerName(int32_t position, const char* name) override;
    void PostTickerMessage(const char* text, int32_t kind) override;
};
