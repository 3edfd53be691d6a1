#pragma once
// The internet lobby: a service where players of this game meet in one room (its chat and the
// list of its players), see the games on offer and report the game they host. The calls stand in
// the order the game makes them; the events are the game's, called back by the service. The
// service is an IRC server: the room is a channel, a hosted game a channel of its own whose topic
// carries the game's keys, the game list the server's channel list. Without a service set in the
// environment the null lobby stands in, whose start fails.
//
// Threads: Connect, JoinRoom and ChangeNick block and deliver their events on the calling thread;
// every other event is delivered by Think, on the main thread. Calls are never made from two
// threads at once, except Think beside a blocking call (they share the service's lock).

#include <cstddef>
#include <cstdint>
#include <memory>

// The service's standard key ids of a hosted game and of its players.
enum LobbyKey : int32_t {
    kLobbyKeyHostName = 1,
    kLobbyKeyGameVersion = 3,
    kLobbyKeyHostPort = 4,
    kLobbyKeyMapName = 5,
    kLobbyKeyPlayerCount = 8,
    kLobbyKeyMaxPlayers = 10,
    kLobbyKeyGameMode = 11,
    kLobbyKeyPassword = 19,
    kLobbyKeyPlayerName = 21,
    kLobbyKeyPing = 24,
};

// Why a nick was not taken.
enum LobbyNickError : int32_t {
    kLobbyNickInUse = 1,
    kLobbyNickRefused = 2,
};

// Kinds of a room message.
enum LobbyMessageType : int32_t {
    kLobbyMessageNormal = 0,
    kLobbyMessageAction = 1,
    kLobbyMessageNotice = 2,
};

// Changes of the game list.
enum LobbyServerChange : int32_t {
    kLobbyServerAdded = 1,
    kLobbyServerUpdated = 2,
    kLobbyServerRemoved = 3,
};

// Flags of a player of the room.
constexpr uint32_t kLobbyPlayerAway = 0x04;
constexpr uint32_t kLobbyPlayerService = 0x10;

// The longest texts the service hands over, each with its terminating zero.
constexpr int32_t kLobbyNickBytes = 64;
constexpr int32_t kLobbyTextBytes = 512;
constexpr int32_t kLobbyKeyValueBytes = 128;
constexpr int32_t kLobbyAddressBytes = 64;
constexpr int32_t kLobbyMaxKeys = 16;

// A hosted game as the service lists it: its handle and its keys' values (zero-terminated, bounded).
struct LobbyServer {
    int32_t handle = 0;
    char address[kLobbyAddressBytes] = {};
    int32_t pingMs = 0;
    int32_t keyIds[kLobbyMaxKeys] = {};
    char keyValues[kLobbyMaxKeys][kLobbyKeyValueBytes] = {};
    int32_t keyCount = 0;

    // The key's value, null when the server did not give it.
    const char* Value(int32_t key) const
    {
        for (int32_t n = 0; n < keyCount; ++n)
            if (keyIds[n] == key)
                return keyValues[n];
        return nullptr;
    }
};

// The title the game is known by at the service.
struct LobbyTitle {
    const char* gameName = nullptr; // the game's short name
    int32_t gameVersion = 0;
    int32_t maxListUpdates = 30;
};

// What the service calls back. Texts are zero-terminated and bounded by the limits above.
class LobbyEvents {
public:
    virtual ~LobbyEvents() = default;
    virtual void OnDisconnected(const char* reason) = 0;
    virtual void OnRoomMessage(const char* nick, const char* text, int32_t type) = 0;
    virtual void OnPlayerJoinedRoom(const char* nick) = 0;
    virtual void OnPlayerLeftRoom(const char* nick, const char* reason) = 0;
    virtual void OnNotification(const char* text) = 0;
    // A nick was not taken: true with a new nick written into `retry` to try it, false to give up.
    virtual bool OnNickError(int32_t error, char* retry, int32_t capacity) = 0;
    virtual void OnConnected(bool connected) = 0;
    virtual void OnRoomJoined(bool joined) = 0;
    // One player of the room, while the room's players are enumerated.
    virtual void OnRoomPlayer(const char* nick, uint32_t flags) = 0;
    virtual void OnServerList(int32_t change, const LobbyServer& server) = 0;
    virtual void OnNickChanged(bool changed, const char* nick) = 0;
    // The value of a key of the hosted game, written bounded into `value`.
    virtual void ServerKey(int32_t key, char* value, int32_t capacity) = 0;
    // The keys reported for the hosted game; how many were written.
    virtual int32_t ServerKeyList(int32_t* keys, int32_t capacity) = 0;
    // The service sent something that does not parse; it was dropped (for the log).
    virtual void OnBadInput(const char* what) = 0;
};

class Lobby {
public:
    virtual ~Lobby() = default;
    // Names the game at the service; false when the service refuses it (or there is none).
    virtual bool SetTitle(const LobbyTitle& title) = 0;
    // Connects under the nick (blocking); OnNickError may ask for other nicks, OnConnected ends it.
    virtual bool Connect(const char* nick) = 0;
    // Joins the game's room (blocking); OnRoomJoined ends it.
    virtual bool JoinRoom() = 0;
    // Lists the hosted games with these keys; the list's changes come through OnServerList.
    virtual void StartListing(const int32_t* keys, int32_t count) = 0;
    // Names the room's players through OnRoomPlayer.
    virtual void EnumerateRoomPlayers() = 0;
    // A chat line to the room.
    virtual void SendRoomMessage(const char* text) = 0;
    // Takes the new nick (blocking); OnNickChanged ends it.
    virtual void ChangeNick(const char* nick) = 0;
    // The hosted game's keys are asked for again.
    virtual void StateChanged() = 0;
    // Reports the hosted game, reachable at the address and port.
    virtual void StartReporting(const char* address, int32_t port) = 0;
    // Delivers what the service sent; every frame while connected.
    virtual void Think() = 0;
    // The hosted game has started: the room goes quiet.
    virtual void GameStarted() = 0;
    // Leaves the room and the service.
    virtual void Disconnect() = 0;
};

// Where the lobby service is, from the environment: VELMORA_LOBBY_SERVER (an address, empty: no
// service), VELMORA_LOBBY_PORT [6667], VELMORA_LOBBY_ROOM [velmora] and VELMORA_LOBBY_PASSWORD
// (the server's password, if it asks one).
struct LobbySettings {
    char server[kLobbyAddressBytes] = {};
    int32_t port = 6667;
    char room[48] = "velmora";
    char password[kLobbyKeyValueBytes] = {};
};
LobbySettings ReadLobbySettings();
// A whole decimal number within [low, high] (a key's value, a setting); false for anything else.
bool LobbyParseNumber(const char* text, int32_t low, int32_t high, int32_t& value);

// A hosted game's keys as its channel's topic carries them: "\key\value" pairs, the key a number
// (0 the host's address). Parsing refuses a topic that holds a key twice, too many keys or an
// overlong value; writing replaces '\' and control characters in a value by '_' and fails when
// the topic would not fit.
bool ParseGameTopic(const char* topic, LobbyServer& server);
bool WriteGameTopic(const int32_t* keys, const char (*values)[kLobbyKeyValueBytes], int32_t count, char* topic,
                    int32_t capacity);

// What the IRC client makes of a server's bytes (for the fuzz target): the lines split (an
// overlong one dropped), each parsed, and each channel-list reply's topic read as a game. The
// counts of what it found; `game` sees each game read.
struct LobbyReadCounts {
    int32_t lines = 0;
    int32_t dropped = 0;
    int32_t parsed = 0;
    int32_t games = 0;
};
LobbyReadCounts LobbyReadServerBytes(const char* bytes, size_t count, void (*game)(const LobbyServer& server));

// A lobby for the events: the IRC client when the settings name a service, else the null lobby.
std::unique_ptr<Lobby> CreateLobby(LobbyEvents& events);
// Tests make their own lobby (null: the settings decide again).
using LobbyFactory = std::unique_ptr<Lobby> (*)(LobbyEvents& events);
void SetLobbyFactory(LobbyFactory factory);

// The IRC client of the settings, and the null lobby.
std::unique_ptr<Lobby> CreateIrcLobby(LobbyEvents& events, const LobbySettings& settings);
std::unique_ptr<Lobby> CreateNullLobby();
