#pragma once
// The multiplayer session: lock-step game messages over the network transport.

#include <cstdint>

class MultiplayerSession {
public:
    // The per-frame work; 0 when the session has ended and must be shut down.
    int32_t Tick();
    void Shutdown();
    void DrawLatencyOverlay();
};

extern MultiplayerSession* gptMultiplayerSession;

// Stops and deletes the LAN listener thread and ends the sockets library.
void StopLanListener();
