#pragma once
// A lobby service of the test's making: it takes the nicks that are not taken, keeps what the game
// sent (room chat, renames, the hosted game's reported keys), and delivers the events the test
// queues (room chat, players coming and going, games listed) at the next Think. While it lives it
// is the lobby every session creates.

#include "Platform/Lobby/Lobby.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class FakeLobbyService {
public:
    FakeLobbyService();
    ~FakeLobbyService();
    FakeLobbyService(const FakeLobbyService&) = delete;
    FakeLobbyService& operator=(const FakeLobbyService&) = delete;

    // Events delivered at the next Think of the live lobby.
    void Queue(std::function<void(LobbyEvents&)> event);
    // The keys of the hosted game, asked of the game now.
    std::map<int32_t, std::string> ReadReportedKeys();

    // What the service does.
    bool titleAccepted = true;
    bool reachable = true;
    bool roomOpen = true;
    std::set<std::string> takenNicks; // refused as in use
    std::set<std::string> refusedNicks;
    bool everyNickTaken = false;
    std::vector<std::pair<std::string, uint32_t>> roomPlayers;

    // What the game did.
    std::vector<std::string> triedNicks;
    std::string nick;
    std::vector<std::string> roomChat;
    std::vector<int32_t> listedKeys;
    int32_t stateChanges = 0;
    int32_t reports = 0;
    std::string reportedAddress;
    int32_t reportedPort = 0;
    int32_t gameStarts = 0;
    int32_t disconnects = 0;
    int32_t lobbiesMade = 0;

    // The live lobby's events (null when none lives).
    LobbyEvents* events = nullptr;
    std::mutex lock;
    std::vector<std::function<void(LobbyEvents&)>> queued;
};

// A listed game with these keys.
LobbyServer MakeLobbyServer(int32_t handle, const char* address, const std::map<int32_t, std::string>& keys);
