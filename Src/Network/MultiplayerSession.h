#pragma once
// The multiplayer session: lock-step game messages over the network transport.

#include <cstdint>

// One game message: to the named player (null: every player), its id, data and delivery flags.
struct GameMessage {
    const char* target = nullptr;
    int32_t id = 0;
    int32_t length = 0;
    const void* data = nullptr;
    int32_t flags = 0; // 0x1 guaranteed, 0x2 not to oneself, 0x4 kept for lock-step execution
    int32_t userValue = 0;
};

class MultiplayerSession {
public:
    int32_t Send(const GameMessage& message);
    // The per-frame work; 0 when the session has ended and must be shut down.
    int32_t Tick();
    void Shutdown();
    void DrawLatencyOverlay();
};

extern MultiplayerSession* gptMultiplayerSession;

// Stops and deletes the LAN listener thread and ends the sockets library.
void StopLanListener();
