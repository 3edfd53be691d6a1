#pragma once
// The lobby worker: one slow network step of the lobby at a time on a thread of its own, while
// the window keeps running. A job never touches the window: it hands its result, result code and
// requested page to the lobby state under its lock, and the window applies them when it sees the
// job finished. Every wait of a job for the network ends: on its answer, on a time-out, or when
// the peer it waits for leaves.

#include <cstdint>

struct GameSetup;

enum LobbyJob : int32_t {
    kLobbyJobDirectSession = 1,
    kLobbyJobHost = 2,
    // 3 (join) and 5 (map check) are named with the lobby's messages.
    kLobbyJobInternetSession = 4,
    kLobbyJobRename = 6,
};

// The worker's results (those of the lobby's messages are beside them).
enum LobbyResult : int32_t {
    kLobbyResultNoSession = 1,
    kLobbyResultConnectFailed = 2,
    kLobbyResultNoInternet = 5,
    kLobbyResultInternetStatus = 6,
    kLobbyResultRestart = 7,
    kLobbyResultPasswordNeeded = 10,
    kLobbyResultNameInUse = 11,
    kLobbyResultSessionFull = 12,
};

struct LobbyJobInputs {
    char playerName[64] = {};
    char address[128] = {};
    char gameName[28] = {};
    char password[28] = {};
    int32_t portrait = 1;
    bool internet = false;
};

// Starts the job (the previous worker is joined first): busy cursor, keyboard held, result reset.
void StartLobbyJob(int32_t kind, const LobbyJobInputs& inputs);
bool IsLobbyJobRunning();
// A worker whose job ended is joined; the cursor and the keyboard are given back.
void FinishLobbyJob();
// A job has run and is not finished yet.
bool HasLobbyWorker();
// Waits for the running job to end.
void JoinLobbyWorker();
// The setup of a multiplayer game before a map is chosen: first byte 1, no seats taken, no title.
void ResetSetupForMultiplayer(GameSetup& setup);
// How long a job waits for a connect or an answer (ms); tests shorten it.
void SetLobbyAnswerTimeout(int32_t ms);
int32_t GetLobbyAnswerTimeout();
