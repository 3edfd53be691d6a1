#pragma once
// The session's side of the internet lobby: it logs in under a nick-safe name (retrying taken nicks
// with random "KVXPlayer" names), joins the game's room, keeps the list of hosted games in the
// session's game list and the names of the room's players, carries room chat while no game has
// players, and answers the service's questions about the hosted game.
//
// Threads: the blocking calls (Start's connect and room join, Rename) run on the lobby worker, the
// rest on the main thread; the events only write the flags, the status, the names and the lists,
// under the lobby's lock.

#include "Network/LanDiscovery.h"
#include "Platform/Lobby/Lobby.h"

#include <cstdint>
#include <memory>
#include <mutex>

class MultiplayerSession;

// The internet lobby's status for the lobby window.
enum InternetLobbyStatus : int32_t {
    kLobbyStatusNone = 0,
    kLobbyStatusDisconnected = 1,
    kLobbyStatusRoomChanged = 2,
    kLobbyStatusNotified = 4,
    kLobbyStatusNickInUse = 5,
    kLobbyStatusNickRefused = 6,
    kLobbyStatusNumber = 7,
    kLobbyStatusRenameFailed = 8,
};

class InternetLobby final : public LobbyEvents {
public:
    static constexpr int32_t kRoomNames = 500;
    static constexpr int32_t kRoomNameBytes = 256;
    static constexpr int32_t kNickRetries = 24;
    static constexpr int32_t kDefaultGamePort = 9000;
    static constexpr int32_t kMostPlayers = 4;

    InternetLobby(MultiplayerSession& session, LanGameEntry* gameList, int32_t entries);
    ~InternetLobby() override;

    // Steps 1 to 5: the title set, logged in, the room joined, games listed. In launcher mode only
    // the title is set. false on any failed step (the lobby is then disconnected).
    bool Start(const char* playerName, bool launcherMode);
    // Leaves the room and the service.
    void Stop();
    bool IsConnected();
    bool IsJoined();

    // The status the events left (5, 6 and 8 matter to the window), and its reset.
    int32_t GetStatus();
    void ClearStatus();
    // A nick the service gave (a retried one or a rename) for the window's name fields: true once.
    bool TakeShownNick(char* nick, int32_t capacity);

    // The room's players asked for again; the window then reads them by index until an empty one.
    void RefreshRoomNames();
    void ReadRoomName(int32_t index, char* name, int32_t capacity);
    // A chat line to the room; false when it went nowhere.
    bool SendRoomChat(const char* text);
    // Takes the name (nick-safe) at the service (blocking).
    void Rename(const char* name);
    // The hosted game's keys have changed.
    void StateChanged();
    // Reports the hosted game (after hosting).
    void StartReporting();
    // Delivers the service's events; every frame while connected.
    void Think();
    // The hosted game has started.
    void GameStarted();

    // The nick-safe form of a name: a leading digit or '-' gets '_' in front, every character but
    // letters, digits and ` [ ] \ _ ^ { | } - becomes '_'; bounded by the capacity.
    static void MakeNickSafe(const char* name, char* nick, int32_t capacity);
    // The service's keys of a hosted game in the list's order.
    static const int32_t kListedKeys[8];
    static const int32_t kReportedKeys[8];

    // ---- The service's events
    void OnDisconnected(const char* reason) override;
    void OnRoomMessage(const char* nick, const char* text, int32_t type) override;
    void OnPlayerJoinedRoom(const char* nick) override;
    void OnPlayerLeftRoom(const char* nick, const char* reason) override;
    void OnNotification(const char* text) override;
    bool OnNickError(int32_t error, char* retry, int32_t capacity) override;
    void OnConnected(bool connected) override;
    void OnRoomJoined(bool joined) override;
    void OnRoomPlayer(const char* nick, uint32_t flags) override;
    void OnServerList(int32_t change, const LobbyServer& server) override;
    void OnNickChanged(bool changed, const char* nick) override;
    void ServerKey(int32_t key, char* value, int32_t capacity) override;
    int32_t ServerKeyList(int32_t* keys, int32_t capacity) override;
    void OnBadInput(const char* what) override;

private:
    void SetStatus(int32_t status);
    bool NoGamePlayers();
    void RandomNick(char* nick, int32_t capacity);
    LanGameEntry* FindServer(int32_t handle);
    // Fills the entry from the server's keys; false when a key is out of its range.
    static bool FillEntry(LanGameEntry& entry, const LobbyServer& server);

    MultiplayerSession& mSession;
    LanGameEntry* mGameList;
    int32_t mEntries;
    std::unique_ptr<Lobby> mLobby;
    std::mutex mLock;
    bool mConnected = false;
    bool mJoined = false;
    bool mLauncherMode = false;
    int32_t mStatus = 0;
    int32_t mNickRetries = 0;
    char mShownNick[kLobbyNickBytes] = {};
    bool mNickToShow = false;
    std::unique_ptr<char[]> mNames; // kRoomNames entries of kRoomNameBytes
    int32_t mNameCount = 0;
};
