#pragma once
// The multiplayer session: lock-step game messages over the network transport.

#include <cstdint>

class NetTransport;

// One game message: to the named player (null: every player), its id, data and delivery flags.
struct GameMessage {
    const char* target = nullptr;
    int32_t id = 0;
    int32_t length = 0;
    const void* data = nullptr;
    int32_t flags = 0; // 0x1 guaranteed, 0x2 not to oneself, 0x4 kept for lock-step, 0x10 tick prefix
    int32_t userValue = 0;
};

constexpr int32_t kMessageFlagGuaranteed = 0x1;
constexpr int32_t kMessageFlagNotToSelf = 0x2;
constexpr int32_t kMessageFlagLockStep = 0x4;
constexpr int32_t kMessageFlagTickPrefix = 0x10;

// Game messages that the game session sends.
constexpr int32_t kMessageGameSpeed = 11;
constexpr int32_t kMessagePlayerIndex = 85;

class MultiplayerSession {
public:
    // The per-frame work; 0 when the session has ended and must be shut down.
    int32_t Tick();
    void Shutdown();
    void DrawLatencyOverlay();

    int32_t Send(const GameMessage& message);
    // Send to the session host with flags 5 (guaranteed, kept for lock-step).
    int32_t SendToHost(int32_t messageId, int32_t length, const void* data);
    // Queues a copy of the text for the message dialog.
    void QueueDialog(const char* text, int32_t kind, int32_t timeoutMs);
    bool AllPlayersReady();
    // The host's test before the clock crosses into a new day.
    bool CanHostAdvanceDay();
    // Once per day tick: runs the commands due at the next day; the host then sends its tick.
    void ExecuteDueMessages();
    // Weekly, while synchronisation checks are on.
    void SendSyncChecksums();
    // Monthly on the host: the city size changes of the month.
    void SendCityGrowth();

    NetTransport* GetTransport() const { return transport; }
    bool IsHost() const { return host != 0; }
    // Set by the message handling, released by the session's own tick after 1000 ms.
    bool IsGameHeld() const { return gameHeld != 0; }
    int32_t GetLockStepSeed() const { return lockStepSeed; }

    int32_t playerIndex = -1; // assigned by the host
    char hostName[64] = {};
    int32_t host = 0;
    int32_t gameHeld = 0;
    int32_t lockStepSeed = 7; // 7 until the first tick message
    NetTransport* transport = nullptr;
    // What the stand-in answers and counts until the lock-step protocol exists.
    int32_t hostDayConfirmed = 1;
    int32_t dueMessageRuns = 0;
    int32_t lastMessageId = 0;
    int32_t queuedDialogs = 0;
};

extern MultiplayerSession* gptMultiplayerSession;
