#pragma once
// The network transport of a multiplayer session: peers, their player table and the messages.

#include <cstdint>

// A record of the transport's player table; the first is the local player's.
struct NetPlayer {
    char name[64];
    uint32_t flags; // bit 4: ready
    // The largest game-clock value carried by the host's tick messages so far (never lowered).
    int32_t releaseLimit;
};

class NetTransport {
public:
    static constexpr int32_t kMaxPlayers = 16;

    // The first record of the player table, or null when there is none.
    NetPlayer* GetFirstPlayer();
    // Enters the player table's lock and gives the table; UnlockPlayers leaves it.
    NetPlayer* LockPlayers(int32_t& count);
    void UnlockPlayers();

    NetPlayer players[kMaxPlayers] = {};
    int32_t playerCount = 0;
};
