#pragma once
// What the multiplayer session asks of the layers above it: the game's state, its players and
// message ticker, the panels that wait for an answer, the lobby's chat list and seats, and the
// handlers of the game's messages. The network layer owns this interface; the application fills
// it in and installs it as the default, and a session may be given its own (tests run several
// sessions in one process). Until then every call does nothing and every question answers no.

#include "Network/SessionRecords.h"

#include <cstdint>

class MultiplayerSession;

// A human player of the game, by position in the player database.
struct SessionPlayer {
    int32_t position;
    char name[64];
};

class SessionHost {
public:
    virtual ~SessionHost() = default;

    // The program's version as the players compare it.
    virtual float GetProgramVersion() { return 0.0f; }
    // The handlers of the game's messages are registered (each session's start).
    virtual void RegisterGameHandlers(MultiplayerSession&) {}

    // A game session exists (the world is built or being built).
    virtual bool IsGameRunning() { return false; }
    // The game has ended (won or lost).
    virtual bool IsGameOver() { return false; }
    // Closes the game window's panel and goes back to the setup screen.
    virtual void ReturnToSetup() {}
    // Every panel that waits for the host's answer to a request stops waiting.
    virtual void EndRequestWaits() {}

    // ---- What the lock-step reads of the game
    // The world's game minutes and speed (0 paused).
    virtual int32_t GetGameMinutes() { return 0; }
    virtual int32_t GetGameSpeed() { return 0; }
    // Around running a tick's commands: the tool previews leave no provisional piece behind.
    virtual void SuspendToolPreviews() {}
    virtual void ResumeToolPreviews() {}
    // The host's tick record: the companies and players in position order, at most the capacity;
    // their counts.
    virtual void WriteTickFigures(SHostTickCompany*, int32_t& companies, SHostTickPlayer*, int32_t& players)
    {
        companies = 0;
        players = 0;
    }
    // A client takes the host's figures of a tick.
    virtual void ApplyTickFigures(const SHostTickCompany*, int32_t, const SHostTickPlayer*, int32_t) {}

    // The active human players in position order; how many were written.
    virtual int32_t ListHumanPlayers(SessionPlayer*, int32_t) { return 0; }
    // The position of the player of that name in the player database, -1 for none.
    virtual int32_t FindPlayerPosition(const char*) { return -1; }
    // Writes the name into the player at the position.
    virtual void SetPlayerName(int32_t, const char*) {}

    // A short in-game message (chat lines kind 5, session notices kind 4).
    virtual void PostTickerMessage(const char*, int32_t) {}
    // The lobby's chat list: a line added, the list emptied.
    virtual void AddLobbyChatLine(const char*) {}
    virtual void ClearLobbyChat() {}
    // A player left while the lobby shows the room: its seats are counted again.
    virtual void PlayerLeftLobby() {}
    // What the internet lobby reports of a hosted game: the program's version text, the chosen
    // map's title (false without a chosen map) and its most players (4 without one).
    virtual void GetVersionText(char* text, int32_t capacity)
    {
        if (capacity > 0)
            text[0] = 0;
    }
    virtual bool GetChosenMapTitle(char*, int32_t) { return false; }
    virtual int32_t GetChosenMapMaxPlayers() { return 4; }

    // Shows a message box of the kind (time-out 0: none) and returns the pressed button's id. The
    // default shows the shared message dialog.
    virtual int32_t ShowDialog(const char* text, int32_t kind, int32_t timeoutMs);
};

// The installed default host, or one that does nothing.
SessionHost& GetDefaultSessionHost();
// Installs the default host (null: none); the caller keeps it alive while it is installed.
void SetDefaultSessionHost(SessionHost* host);
