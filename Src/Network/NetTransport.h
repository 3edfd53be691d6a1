#pragma once
// The network transport of a multiplayer session: the peers of one session over the network
// layer's mesh, the table of connected players, and the records (received messages and events)
// that the layer's I/O thread queues for the main thread.
//
// Locks: the player table and the channel lists each have one; where both are needed the player
// lock is taken first. Records reach the main thread only through the channel lists.

#include "Engine/Core/HashMap.h"
#include "Engine/Core/PriorityQueue.h"
#include "Platform/Net/Net.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

// Events posted to the channels (a record's kind; 0 is a message).
constexpr int32_t kNetEventConnectStarted = 1;
constexpr int32_t kNetEventConnectFailed = 2;
constexpr int32_t kNetEventConnected = 3;
constexpr int32_t kNetEventHost = 4;
constexpr int32_t kNetEventPlayerCreated = 5;
constexpr int32_t kNetEventPlayerDestroyed = 6;
constexpr int32_t kNetEventWrongPassword = 7;
constexpr int32_t kNetEventNameInUse = 8;
constexpr int32_t kNetEventSessionFull = 9;

// Flags of NetTransport::SendTo.
constexpr uint32_t kNetSendGuaranteed = 0x8;
constexpr uint32_t kNetSendNoLoopback = 0x20;
constexpr uint32_t kNetSendUncounted = 0x20000000;
constexpr uint32_t kNetSendStamped = 0x40000000;
constexpr uint32_t kNetSendPacked = 0x80000000;

// Flags of a NetPlayer.
constexpr int32_t kNetPlayerReady = 0x1;
constexpr int32_t kNetPlayerJoined = 0x2;
constexpr int32_t kNetPlayerStarted = 0x4;
constexpr int32_t kNetPlayerLoaded = 0x8;

constexpr int32_t kGameChannel = 255;
constexpr int32_t kGameHeaderBytes = 12;
constexpr int32_t kGameMaxPayload = 65535;
// The first number a player's request sequences count down from.
constexpr int32_t kFirstRequestSequence = 0x7FFFFFFE;

#pragma pack(push, 1)
// The header in front of every game message.
struct SGameMessageHeader {
    uint32_t reserved;
    uint32_t sequence;
    uint8_t channel;
    uint8_t id;
    uint8_t headerLength;
    uint8_t flags; // bit 0 packed, bit 1 tick stamp, bit 2 uncounted, bit 3 cancelled
};
#pragma pack(pop)
static_assert(sizeof(SGameMessageHeader) == kGameHeaderBytes);
static_assert(offsetof(SGameMessageHeader, channel) == 8 && offsetof(SGameMessageHeader, headerLength) == 10);

// What a player record holds apart from its session maps; copies of it are handed to handlers.
struct NetPlayerInfo {
    uint32_t id = 0;
    char name[64] = {};
    uint32_t nameCrc = 0; // CRC-32 of the name with case folded
    int32_t pendingEvents = 0; // channels still holding its destroy event
    int32_t host = 0;
    int32_t roundTripMs = 0;
    int32_t lastEchoMs = 0;
    int32_t flags = kNetPlayerReady;
    char leaveReason[256] = {};
    int32_t highestAnnouncedTick = 0;
    int32_t lastHostTick = 0;
    char address[256] = {}; // the link's address as dotted text, never what the peer reports (bans use it)
    float programVersion = 0.0f;
    int32_t portrait = 1;
    int32_t cpuMhz = 0;
};

struct NetPlayer : NetPlayerInfo {
    NetPlayer* next = nullptr;
    HashMap echoes; // 101 buckets, 512 nodes
    void* keptRequests = nullptr; // the session's kept requests, first in first out
    int32_t spare = 0;
    PriorityQueue orderedQueue; // 1,024 nodes, keyed by sequence
    int32_t nextExpectedSequence = kFirstRequestSequence;
    int32_t nextSequenceToHand = kFirstRequestSequence;
    HashMap tickMap; // 31 buckets, 512 nodes
    bool inUse = false;
    bool closed = false; // its link was closed for damaged or too many records
};

// A received message or an event, as handed to the main thread.
struct NetReceiveRecord {
    NetReceiveRecord* next;
    const uint8_t* header;  // the 12-byte header (messages)
    const uint8_t* payload; // after the header
    int32_t length;         // of the payload
    int32_t kind;           // 0 a message, else the event
    NetBuffer* buffer;      // the layer's buffer, given back with the record
    uint32_t sender;        // events: the local player's id
    NetPlayer* player;      // events 4, 5, 6: the player concerned
    int32_t flags;          // bit 0: kept by the session
    int32_t receivedMs;
    int32_t fromHeap;
};

constexpr int32_t kNetRecordKept = 0x1;

class NetTransport {
public:
    static constexpr int32_t kMaxPlayers = kNetMaxMembers;
    static constexpr int32_t kRecordPool = 8192;
    // Records one sender may have waiting for the main thread; past it the sender floods.
    static constexpr int32_t kMostWaitingPerSender = 4096;

    // Starts the LAN listener when it is not running.
    NetTransport();
    ~NetTransport();
    NetTransport(const NetTransport&) = delete;
    NetTransport& operator=(const NetTransport&) = delete;

    // Reads the settings and makes the table, pools and channel 255; 0 when made already.
    int32_t Init();
    // Hosts a session on the own address; 1 when hosting (event 4 posted).
    int32_t Host(const char* sessionName, const char* playerName, const char* password, int32_t port,
                 int32_t maxPlayers);
    // Joins the session at address:port; 1 when the attempt started (event 1 posted).
    int32_t Connect(const char* address, const char* playerName, const char* password, int32_t port);
    // The name the local player goes by; 1 when valid.
    int32_t SetLocalName(const char* name);
    // On the host only: removes the player from the session.
    void KickPlayer(uint32_t id);
    // Sends a game message with its header; 1 when a named player was found (0 for everybody).
    int32_t SendTo(const void* data, int32_t length, int32_t id, int32_t channel, const char* target,
                   uint32_t sendFlags, int32_t timeoutMs, int32_t sequence);
    // Fetches the round trip of the player's link into its record; 1 on success.
    int32_t GetConnectionInfo(uint32_t id, int32_t lock);
    // Leaves the session and frees the table: with farewell 0 without a word to the peers, as a
    // machine that lost its network. 0 when there is no table.
    int32_t Shutdown(int32_t farewell = 1);
    // The own address as dotted text (the setting); "" when none.
    int32_t GetOwnAddress(char* buffer, int32_t capacity) const;

    // ---- Player table
    // Enters the player lock and gives the first record (the local player's) and the count.
    NetPlayer* LockPlayers(int32_t& count);
    void UnlockPlayers();
    NetPlayer* FindPlayerById(uint32_t id);
    NetPlayer* FindPlayerByName(const char* name);
    uint32_t GetPlayerIdByName(const char* name);
    // The record with the player lock held (leave it with UnlockPlayers); null, unlocked, for none.
    NetPlayer* LockPlayerById(uint32_t id);
    // Copies the record's plain fields; false for no such player.
    bool CopyPlayer(uint32_t id, NetPlayerInfo& out);
    bool CopyHost(NetPlayerInfo& out);
    NetPlayer* GetFirstPlayer();
    int32_t GetPlayerCount() const { return mPlayerCount.load(); }
    uint32_t GetLocalPlayerId() const { return mLocalId.load(); }
    int32_t IsHost() const { return mHostFlag.load(); }
    // Adds a record to the table (a member of the session came in); null when the table is full.
    NetPlayer* AddPlayer(uint32_t id, const char* name, const char* address, int32_t local, int32_t host,
                         uint32_t build);

    // ---- Channels
    // Takes every record of the channel at once (null when none).
    NetReceiveRecord* TakeRecords(int32_t channel);
    // Gives taken records back; a destroyed player's record goes once every channel gave its event.
    void GiveBackRecords(NetReceiveRecord* first);
    // Appends an event to every channel; the number of channels.
    int32_t PostEvent(int32_t kind, NetPlayer* player);

    // The program version of the local player (the session records it before hosting or joining).
    void SetOwnVersion(float version) { mOwnVersion = version; }
    int32_t GetPort() const { return mPort; }
    const char* GetSessionName() const { return mSessionName; }
    int32_t HasPassword() const { return mPassword[0] != 0; }
    // The settings read by Init; a test gives each transport its own address here.
    NetSettings& Settings() { return mSettings; }
    // The layer node (null while in no session).
    NetNode* Node() const { return mNode; }

    // Checks a received game message's header: size, header length 12 and channel 255.
    static bool CheckHeader(const uint8_t* data, int32_t length);
    // The header SendTo puts in front of a message.
    static SGameMessageHeader MakeHeader(int32_t id, int32_t channel, uint32_t sendFlags, int32_t sequence);
    // The layer's notices, on its I/O thread.
    static int32_t OnNetNotice(void* user, const NetNotice& notice);

private:
    struct Channel {
        NetReceiveRecord* first = nullptr;
        NetReceiveRecord* last = nullptr;
        int32_t count = 0;
        uint8_t id = 0;
        bool exists = false;
    };
    struct Waiting {
        uint32_t sender;
        int32_t count;
    };

    int32_t HandleNotice(const NetNotice& notice);
    int32_t OnReceive(const NetNotice& notice);
    void OnMemberOut(const NetNotice& notice);
    NetReceiveRecord* TakeFreeRecord(bool mustHave);
    void AppendRecord(Channel& channel, NetReceiveRecord* record);
    void ReleaseRecord(NetReceiveRecord* record);
    void FreePlayer(NetPlayer* player);
    void CloseSender(NetPlayer* player, const char* why);
    int32_t* WaitingOf(uint32_t sender, bool create);
    bool OpenNode(int32_t port);
    uint32_t OwnBuild() const;

    NetSettings mSettings = {};
    char mSessionName[256] = {};
    int32_t mMaxPlayers = 0;
    int32_t mPort = 0;
    char mPassword[64] = {};
    char mLocalName[64] = {};
    float mOwnVersion = 0.0f;
    NetNode* mNode = nullptr;

    std::recursive_mutex mPlayerLock;
    std::recursive_mutex mChannelLock;
    NetPlayer mPlayerPool[kMaxPlayers];
    NetPlayer* mPlayers = nullptr;
    NetReceiveRecord* mRecordPool = nullptr;
    NetReceiveRecord* mFreeRecords = nullptr;
    Channel mChannels[256];
    Waiting mWaiting[kMaxPlayers * 2] = {};
    bool mInitialised = false;
    std::atomic<int32_t> mRefuse{0};
    std::atomic<int32_t> mCallbacks{0};
    std::atomic<uint32_t> mLocalId{0};
    std::atomic<int32_t> mPlayerCount{0};
    std::atomic<int32_t> mHostFlag{0};
};

extern NetTransport* gptNetTransport;
