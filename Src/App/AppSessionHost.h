#pragma once
// The application's answer to what the multiplayer session asks of the layers above it: the game
// session, its players and message ticker, the game window and the screens.

#include "Network/SessionHost.h"

class AppSessionHost : public SessionHost {
public:
    float GetProgramVersion() override;
    void RegisterGameHandlers(MultiplayerSession& session) override;
    int32_t GetGameMinutes() override;
    int32_t GetGameSpeed() override;
    void SuspendToolPreviews() override;
    void ResumeToolPreviews() override;
    void WriteTickFigures(SHostTickCompany* companies, int32_t& companyCount, SHostTickPlayer* players,
                          int32_t& playerCount) override;
    void ApplyTickFigures(const SHostTickCompany* companies, int32_t companyCount, const SHostTickPlayer* players,
                          int32_t playerCount) override;
    bool IsGameRunning() override;
    bool IsGameOver() override;
    void ReturnToSetup() override;
    int32_t ListHumanPlayers(SessionPlayer* out, int32_t capacity) override;
    int32_t FindPlayerPosition(const char* name) override;
    void SetPlayerName(int32_t position, const char* name) override;
    void PostTickerMessage(const char* text, int32_t kind) override;
    void AddLobbyChatLine(const char* text) override;
    void ClearLobbyChat() override;
    void PlayerLeftLobby() override;
    void GetVersionText(char* text, int32_t capacity) override;
    bool GetChosenMapTitle(char* title, int32_t capacity) override;
    int32_t GetChosenMapMaxPlayers() override;
};
