/*
 * Gives a multiplayer session its view of the running game and carries its requests to the game,
 * the player database and the windows. Players are named by their position in the database, not by
 * id, and PlayerAt turns one into the other. Game objects and windows may be missing, as in the
 * lobby before a game starts; queries then return 0, false or another fallback, and requests are
 * dropped.
 */
#include "App/AppSessionHost.h"

#include "App/SettingsMessage.h"
#include "App/Version.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/UIEvent.h"
#include "Interface/GameWindow.h"
#include "Interface/LobbyMessages.h"
#include "Interface/MultiplayerWindow.h"
#include "Interface/VoteMessages.h"
#include "World/GameHost.h"
#include "World/GameMessages.h"
#include "World/GameSetup.h"
#include "World/GameSession.h"
#include "World/MessageTicker.h"

namespace {

constexpr int32_t kSetupScreen = 2;

// Accepts any position, including the -1 that FindPlayerPosition returns for no match, and gives
// null when it is out of range. Callers can therefore pass a position on unchecked but must test
// the result.
Player* PlayerAt(int32_t position)
{
    if (!gpdPlayerDB || position < 0 || position >= gpdPlayerDB->Count())
        return nullptr;
    return gpdPlayerDB->GetPlayer(gpdPlayerDB->IdAt(position, 0));
}

} // namespace

float AppSessionHost::GetProgramVersion()
{
    return ::GetProgramVersion();
}

// Every layer registers the handlers of the messages that touch it.
void AppSessionHost::RegisterGameHandlers(MultiplayerSession& session)
{
    RegisterWorldMessages(session);
    RegisterLobbyMessages(session);
    RegisterVoteMessages(session);
    RegisterSettingsMessage(session);
}

int32_t AppSessionHost::GetGameMinutes()
{
    return gptGameSession ? gptGameSession->block.minutes : 0;
}

int32_t AppSessionHost::GetGameSpeed()
{
    return gptGameSession ? gptGameSession->GetSpeed() : 0;
}

void AppSessionHost::SuspendToolPreviews()
{
    GetGameHost().SuspendToolPreviews();
}

void AppSessionHost::ResumeToolPreviews()
{
    GetGameHost().ResumeToolPreviews();
}

void AppSessionHost::WriteTickFigures(SHostTickCompany* companies, int32_t& companyCount, SHostTickPlayer* players,
                                      int32_t& playerCount)
{
    ::WriteTickFigures(companies, companyCount, players, playerCount);
}

void AppSessionHost::ApplyTickFigures(const SHostTickCompany* companies, int32_t companyCount,
                                      const SHostTickPlayer* players, int32_t playerCount)
{
    ::ApplyTickFigures(companies, companyCount, players, playerCount);
}

bool AppSessionHost::IsGameRunning()
{
    return gptGameSession != nullptr;
}

// False also when no game exists, so IsGameRunning is needed to tell a game in progress from none.
bool AppSessionHost::IsGameOver()
{
    return gptGameSession && gptGameSession->block.outcome != 0;
}

void AppSessionHost::ReturnToSetup()
{
    if (gptGameWindow)
        gptGameWindow->ClosePanel();
    // The panel is closed at once, but the screen switch is only queued and happens after this
    // call returns.
    if (gptInputManager)
        gptInputManager->PostEvent(kEventSwitchScreen, 0, kSetupScreen, 0, 0);
}

// Each entry keeps the database position, which can differ from its index in out. With a computer
// player at 0 and active humans at 1 and 3, the entries hold 1 and 3 and the result is 2. Humans
// beyond the capacity are left out without notice.
int32_t AppSessionHost::ListHumanPlayers(SessionPlayer* out, int32_t capacity)
{
    int32_t written = 0;
    const int32_t count = gpdPlayerDB ? gpdPlayerDB->Count() : 0;
    for (int32_t position = 0; position < count && written < capacity; ++position) {
        const Player* player = PlayerAt(position);
        if (!player || !player->active || !player->human)
            continue;
        out[written].position = position;
        CopyTextBounded(out[written].name, player->name, int32_t(sizeof out[written].name) - 1);
        ++written;
    }
    return written;
}

// Ignores case and returns the first match, so of "Anna" and "ANNA" the lower position wins.
// Unlike ListHumanPlayers, it also considers inactive and computer players. A null name skips the
// loop and gives -1.
int32_t AppSessionHost::FindPlayerPosition(const char* name)
{
    const int32_t count = gpdPlayerDB ? gpdPlayerDB->Count() : 0;
    for (int32_t position = 0; position < count && name; ++position)
        if (const Player* player = PlayerAt(position); player && CompareTextIgnoringCase(player->name, name) == 0)
            return position;
    return -1;
}

void AppSessionHost::SetPlayerName(int32_t position, const char* name)
{
    if (Player* player = PlayerAt(position))
        CopyTextBounded(player->name, name ? name : "", kPlayerNameLength);
}

void AppSessionHost::PostTickerMessage(const char* text, int32_t kind)
{
    if (gptMessageTicker)
        gptMessageTicker->Post(text, kind, 0, 0);
}

void AppSessionHost::AddLobbyChatLine(const char* text)
{
    if (MultiplayerWindow* window = MultiplayerWindow::GetOpen())
        window->AddChatLine(text);
}

void AppSessionHost::ClearLobbyChat()
{
    if (MultiplayerWindow* window = MultiplayerWindow::GetOpen())
        window->ClearChat();
}

void AppSessionHost::PlayerLeftLobby()
{
    if (MultiplayerWindow* window = MultiplayerWindow::GetOpen())
        window->PlayerLeft();
}

void AppSessionHost::GetVersionText(char* text, int32_t capacity)
{
    CopyTextBounded(text, ::GetVersionText(), capacity - 1);
}

bool AppSessionHost::GetChosenMapTitle(char* title, int32_t capacity)
{
    return ReadChosenMapTitle(title, capacity);
}

int32_t AppSessionHost::GetChosenMapMaxPlayers()
{
    const MultiplayerWindow* window = MultiplayerWindow::GetOpen();
    // Falls back to 4 when the window is closed or no map has been chosen yet.
    return window && window->IsMapChosen() ? window->GetMostPlayers() : 4;
}
