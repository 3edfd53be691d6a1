#pragma once
// The lobby's messages: the game setup (2), the launch (3), a setup asked for (17), a joiner's
// connect info (81) and the host's answer (82), and the map check (89, 90). What they leave for the
// lobby window and its worker is kept in the lobby state, under its lock.

#include "World/GameHeader.h"

#include <cstdint>
#include <mutex>

class MultiplayerSession;

// The lobby's results (the worker's, shown by the lobby window).
constexpr int32_t kLobbyResultRefused = 3;    // the host's answer to a joiner, with its code
constexpr int32_t kLobbyResultJoined = 4;
constexpr int32_t kLobbyResultMapMissing = 8; // a player lacks the chosen map
constexpr int32_t kLobbyResultMapChecked = 9;
constexpr int32_t kLobbyResultMapTooSmall = 13;
// The lobby's jobs while their messages are awaited.
constexpr int32_t kLobbyJobJoin = 3;
constexpr int32_t kLobbyJobMapCheck = 5;
// The code of result 3 when the host's map is missing here.
constexpr int32_t kConnectAnswerMapMissingHere = 1;

struct LobbyState {
    std::mutex lock;
    int32_t job = 0; // the job that runs or waits, 0 none
    int32_t resultPending = 0;
    int32_t result = 0;
    int32_t resultCode = 0;
    int32_t mapAnswers = 0;     // answers to the map check counted
    int32_t launchFrames = -1;  // frames since the launch (message 3); -1 before it
    int32_t recountSeats = 0;   // the window counts the seats again
    int32_t refreshWindow = 0;  // the window shows the setup again
    // What a finished job asks of the window: a page (0 none) with the refreshing flag, the chat
    // list emptied, the lobby service told of a change.
    int32_t requestedPage = 0;
    int32_t requestRefreshing = 0;
    int32_t requestClearChat = 0;
    int32_t requestStateChanged = 0;
    int32_t requestActive = 0;
    int32_t requestSendSetup = 0; // the setup goes to everybody once the seats are counted
};

LobbyState& GetLobbyState();
// Sets the result (under the lock) for the window and the waiting worker.
void SetLobbyResult(int32_t result, int32_t code = 0);

// The handlers, registered for each session.
void RegisterLobbyMessages(MultiplayerSession& session);

// Sends the game setup (the 264 bytes and a zero byte) to the player (null: everybody else).
void SendGameSetup(MultiplayerSession& session, const char* target);

// The host's answer to a joiner's build: 0 to go on, else the code of message 82.
int32_t CheckJoinerBuild(int32_t ownBuild, int32_t joinerBuild);
// The host's seat check for a joiner against the chosen map's header: 0 when a seat can be taken
// (and it is, in the setup), else the code of message 82.
int32_t TakeJoinerSeat(const SGameHeader& map, bool mapChosen);
// A machine's answer to the map check of the map with that header (found or not).
int32_t CheckMapFits(const SGameHeader* map, int32_t humansTaken);
