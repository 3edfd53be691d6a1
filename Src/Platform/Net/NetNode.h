#pragma once
// The state of a mesh node, owned by its I/O thread (only the command queue, the intercept and the
// round-trip table are shared, each under its own guard).

#include "Platform/Net/NetRecords.h"

#include <enet/enet.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A reference-counted byte block: a record as sent or received. Data notices point into it.
struct NetBuffer {
    std::atomic<int32_t> references;
    int32_t length;
    uint8_t bytes[1];
};

NetBuffer* NetMakeBuffer(int32_t length);
void NetHoldBuffer(NetBuffer* buffer);

// libsodium: the nonce, the proof and the tokens.
void NetStartSodium();
void NetRandomBytes(void* out, int32_t length);
uint32_t NetRandomId();
void NetMakeProof(const char* password, const uint8_t* nonce, uint8_t* proof);
bool NetSameBytes16(const uint8_t* a, const uint8_t* b);
bool NetSameBytes32(const uint8_t* a, const uint8_t* b);

// Milliseconds of a steady clock.
uint64_t NetNowMs();

enum class LinkState {
    Joining,  // joiner to host: waiting for the nonce, then the accept
    Asked,    // host from joiner: nonce sent, waiting for the hello
    Accepted, // host from joiner: accepted, waiting for its joined record
    Linking,  // joiner to member: link sent, waiting for its answer
    Pending,  // member from joiner: waiting for the link record or the host's word on it
    Member,   // a link of the mesh
};

struct NetLink {
    ENetPeer* peer = nullptr;
    LinkState state = LinkState::Pending;
    uint32_t member = 0;
    uint64_t openedMs = 0;
    uint8_t nonce[kNetNonceBytes] = {};
    bool hasLinkRecord = false;
    SNetLink linkRecord = {};
};

struct NetMember {
    uint32_t id = 0;
    uint32_t order = 0;
    char name[kNetNameBytes] = {};
    uint8_t address[4] = {};
    uint16_t port = 0;
    uint32_t build = 0;
    bool host = false;
    bool local = false;
    bool joined = false;    // takes the mesh's traffic
    bool announced = false; // its member-in notice went out
    bool leaving = false;
    NetLink* link = nullptr;
    // Its stream as received here.
    uint32_t have = 0;
    bool haveKnown = false;
    struct Kept {
        uint32_t number;
        NetBuffer* record;
        int32_t offset; // where the payload starts in the record
    };
    std::deque<Kept> kept;
    // What it reported of the other senders' streams.
    std::map<uint32_t, uint32_t> reported;
};

// A departure in progress: the survivors' counts of the leaver's stream.
struct NetDeparture {
    uint32_t leaver = 0;
    int32_t reason = kNetLeftLinkLost;
    uint64_t startMs = 0;
    struct Other {
        bool answered = false;
        bool known = false;
        uint32_t have = 0;
        uint32_t sentUpTo = 0; // what this node forwarded to it or knows it holds
    };
    std::map<uint32_t, Other> others;
    bool dirty = false; // the own count grew: tell the others
};

// A member's claim that it lost a link this node still holds, answered after a grace.
struct NetClaim {
    uint32_t claimant;
    uint32_t leaver;
    uint64_t dueMs;
    uint32_t have; // the claimant's count of the leaver's stream
    bool known;
};

// The host's word on a joiner, for a member that waits for its link.
struct NetExpectation {
    SNetMember joiner;
    uint8_t token[kNetTokenBytes];
    uint64_t receivedMs;
};

enum class CommandKind { Host, Join, Send, Kick, Drop };

struct NetCommand {
    CommandKind kind = CommandKind::Send;
    uint32_t member = 0;
    NetBuffer* buffer = nullptr; // Send: an SNetData header and the payload
    int32_t guaranteed = 0;
    int32_t noLoopback = 0;
    std::string text;     // Host, Join: the member name; Join: the address
    std::string password; // never logged
    uint32_t build = 0;
    int32_t number = 0;   // Host: the most members; Join: the port
};

struct NetNode {
    // ---- Set at open, then read-only.
    NetNoticeHandler handler = nullptr;
    void* user = nullptr;
    int32_t peerTimeoutMs = 10000;
    ENetHost* host = nullptr;
    int32_t port = 0;
    int wakeFd = -1;

    // ---- Shared.
    std::thread thread;
    std::atomic<int32_t> running{1};
    std::atomic<int32_t> farewell{1};
    std::mutex commandLock;
    std::deque<NetCommand> commands;
    std::mutex interceptLock;
    NetIntercept intercept = nullptr;
    void* interceptUser = nullptr;
    std::atomic<uint32_t> localId{0};
    mutable std::mutex roundTripLock;
    std::map<uint32_t, int32_t> roundTrips;
    std::mutex doneLock;
    uint64_t hostCommandsDone = 0;

    // ---- The I/O thread's own.
    bool inSession = false;
    bool joining = false;
    uint64_t joinStartMs = 0;
    std::string password;
    int32_t maxMembers = kNetMaxMembers;
    uint32_t nextNumber = 1;
    uint8_t joinToken[kNetTokenBytes] = {};
    std::vector<NetMember*> members; // in join order; the local one among them
    std::vector<NetLink*> links;
    std::vector<NetDeparture> departures;
    std::vector<NetClaim> claims;
    std::vector<NetExpectation> expectations;
    uint64_t lastReportMs = 0;

    // NetNode.cpp: the loop, commands, links.
    void Loop();
    void RunCommands();
    void RunCommand(NetCommand& command);
    void HandleEvent(ENetEvent& event);
    void HandleRecord(NetLink* link, NetBuffer* record, int32_t channel);
    void RunTimers(uint64_t now);
    void Wake();
    NetLink* MakeLink(ENetPeer* peer, LinkState state);
    void FreeLink(NetLink* link);
    void CloseLink(NetLink* link, uint32_t code, bool now);
    void SendRecord(NetLink* link, const void* record, int32_t length);
    void SendBuffer(NetLink* link, NetBuffer* buffer, int32_t guaranteed);
    void PostMemberIn(NetMember* member);
    void PostMemberOut(uint32_t id, int32_t reason);
    void PostJoinDone(int32_t result);
    void PostReceive(uint32_t sender, NetBuffer* buffer, int32_t offset, int32_t guaranteed);
    void PostHostMoved(uint32_t id);
    // A notice of only a kind, a member and a result.
    void PostPlain(int32_t kind, uint32_t member, int32_t result);
    void UpdateRoundTrips();
    NetMember* FindMember(uint32_t id);
    NetMember* LocalMember();
    NetMember* HostMember();
    void RemoveMember(uint32_t id);
    void EndSession(int32_t localReason, uint32_t code);
    void FillMemberRecord(const NetMember* member, SNetMember& record) const;

    // NetNodeJoin.cpp: hosting, joining, linking.
    void StartHost(NetCommand& command);
    void StartJoin(NetCommand& command);
    void OnConnect(ENetEvent& event);
    void OnNonce(NetLink* link, const uint8_t* data);
    void OnHello(NetLink* link, const uint8_t* data);
    void OnAccept(NetLink* link, const uint8_t* data);
    void OnExpect(NetLink* link, const uint8_t* data);
    void OnLink(NetLink* link, const uint8_t* data);
    void OnLinkTaken(NetLink* link, const uint8_t* data);
    void OnJoined(NetLink* link, const uint8_t* data);
    void TryPendingLinks();
    void FinishJoinIfLinked();
    void FailJoin(int32_t result);
    void Kick(uint32_t id);

    // NetNodeStreams.cpp: data, reports, departures.
    void Send(NetCommand& command);
    void OnData(NetLink* link, NetBuffer* record, int32_t guaranteed);
    void OnWelcome(NetLink* link, const uint8_t* data);
    void OnReport(NetLink* link, const uint8_t* data, int32_t length);
    void SendReports();
    void FreeReported();
    void StartDeparture(uint32_t id, int32_t reason);
    void OnLeaverHave(NetLink* link, const uint8_t* data);
    void OnForward(NetLink* link, NetBuffer* record);
    void OnStillLinked(NetLink* link, const uint8_t* data);
    void ForwardMissing(NetDeparture& departure);
    void SendLeaverHave(NetDeparture& departure, NetMember* to);
    void CheckDepartures(uint64_t now);
    void CompleteDeparture(size_t index);
    void ForgetMemberInDepartures(uint32_t id);
    NetDeparture* FindDeparture(uint32_t leaver);
    bool TakeStreamRecord(NetMember* sender, uint32_t number, NetBuffer* record, int32_t offset);
};
