#pragma once
// The network layer: the peer mesh of a multiplayer game, and UDP datagrams for the LAN game
// announcements. The mesh stands on ENet (acknowledgement, resend, order, ping, round trip and
// time-out are ENet's), the password proof on libsodium, the datagrams on POSIX sockets; nothing
// above this folder includes those libraries.
//
// A node is one machine's member of a session: one ENet host bound to the own address (the game
// port for a host; any port for a joiner), linked to every other member (a full mesh). A joiner
// asks the host, which sends a random nonce; the joiner answers with a hello {layer version, name,
// build, proof}, the proof being the HMAC-SHA256 of the nonce keyed with the password, so no
// password byte ever travels. The host accepts {member id, join order, the members with their
// addresses as the host sees them, a join token} or refuses with a code. The joiner then links to
// each member, which takes only a peer the host announced with that token.
//
// Guaranteed broadcasts are numbered per sender. Every member keeps what it received of each
// sender's stream until all members have reported it (every 250 ms); when a member leaves, the
// survivors forward each other what they lack of its stream before they tell of the departure, so
// every survivor has seen the same prefix. The host's place goes to the earliest-joined survivor. A
// member that loses a link that another member still holds leaves when the other end joined
// before it (the host always has).
//
// Each node runs an I/O thread that owns its ENet host. Sends from any thread go through a locked
// queue; notices are delivered on the I/O thread to the handler given at open, which must not
// block for long.

#include <cstdint>

// ---- Settings
// Read from the environment (the defaults in brackets): VELMORA_NET_PORT the game port [9000];
// VELMORA_NET_ADDRESS the own address [the first IPv4 address of a non-loopback interface, else
// 127.0.0.1]; VELMORA_NET_JOIN_PORT a joiner's own port [0, any]; VELMORA_NET_TIMEOUT_MS the time
// after which a silent link counts as lost [10000]; VELMORA_LAN_ADDRESS and VELMORA_LAN_PORT where
// the LAN announcements go and are heard [255.255.255.255, 1234; port 0 listens on a free port and
// announces nothing]. A value that is not a valid address or number keeps the default.
struct NetSettings {
    int32_t gamePort;
    char ownAddress[64];
    int32_t joinPort;
    int32_t peerTimeoutMs;
    char announceAddress[64];
    int32_t announcePort;
};

// Fills the settings from the environment, read anew at each call.
void NetReadSettings(NetSettings& settings);
// The dotted IPv4 address of the first non-loopback interface that is up; false when none.
bool NetFirstInterfaceAddress(char* buffer, int32_t capacity);
// True for a dotted IPv4 address ("127.0.0.2").
bool NetIsIpv4Address(const char* text);

// ---- Mesh nodes
constexpr int32_t kNetLayerVersion = 1;
// The most members a session takes.
constexpr int32_t kNetMaxMembers = 4;
// The largest payload a send or a received record may carry.
constexpr int32_t kNetMaxPayload = 65535 + 12;

struct NetNode;
struct NetBuffer;

// How a join ended (the connect notice's result) or why a join was refused.
enum NetJoinResult : int32_t {
    kNetJoined = 0,
    kNetJoinFailed = 1,     // no answer, a lost link, or a member that did not take the link
    kNetRefusedFull = 2,
    kNetRefusedName = 3,
    kNetRefusedPassword = 4,
    kNetRefusedVersion = 5, // another layer version or another game
};

// Why a member left (the destroy notice's reason), in the order of the leave texts.
enum NetLeaveReason : int32_t {
    kNetLeftNormally = 1,
    kNetLeftLinkLost = 2,
    kNetLeftSessionEnded = 3,
    kNetLeftKicked = 4,
};

enum NetNoticeKind : int32_t {
    kNetNoticeJoinDone = 1,   // result: NetJoinResult (after the create notices of every member)
    kNetNoticeAskJoin = 2,    // on the host, a joiner's name: the handler answers 1 to refuse it as taken
    kNetNoticeMemberIn = 3,   // member, name, address, build, local, host
    kNetNoticeMemberOut = 4,  // member, result: NetLeaveReason
    kNetNoticeHostMoved = 5,  // member: the new host
    kNetNoticeReceive = 6,    // member: the sender; data, length, guaranteed, buffer
};

struct NetNotice {
    int32_t kind;
    uint32_t member;
    int32_t result;
    const char* name;
    const char* address; // dotted IPv4 of the member's link as this node sees it
    uint32_t build;
    int32_t local;
    int32_t host;
    const uint8_t* data;
    int32_t length;
    int32_t guaranteed;
    NetBuffer* buffer;
};

// Called on the I/O thread. For a receive notice, 1 keeps the buffer (give it back with
// NetReturnBuffer), 0 lets the layer free it. For a join request, 1 refuses the name.
using NetNoticeHandler = int32_t (*)(void* user, const NetNotice& notice);

// Sees every datagram a node receives before ENet does (sender address and port, raw bytes); 1
// drops it. Called on the I/O thread.
using NetIntercept = int32_t (*)(void* user, const char* fromAddress, int32_t fromPort, const uint8_t* data,
                                 int32_t length);

struct NetNodeOptions {
    const char* address;   // own address to bind (dotted IPv4)
    int32_t port;          // 0: any free port
    int32_t peerTimeoutMs; // a link silent for this long is lost
    NetNoticeHandler handler;
    void* user;
};

// Binds the ENet host and starts the I/O thread; null when the address cannot be bound.
NetNode* NetNodeOpen(const NetNodeOptions& options);
// Leaves the session and frees the node. With farewell 1 every link is closed with a word to the
// peer (queued guaranteed data goes out first, at most a second); with 0 the node ends at once, as
// a machine that lost its network: the peers find their links lost. No notice comes after it.
void NetNodeClose(NetNode*& node, int32_t farewell);
// The port the node is bound to.
int32_t NetNodePort(const NetNode* node);

// Starts a session with this node as its host and first member; the member-in notice of the own
// member follows. An empty password takes every joiner. maxMembers is 1..kNetMaxMembers. 1 when
// started, 0 when the node is in a session already.
int32_t NetNodeHost(NetNode* node, const char* memberName, uint32_t build, const char* password, int32_t maxMembers);
// Joins the session hosted at address:port. 1 when the attempt started; the join-done notice tells
// how it ended.
int32_t NetNodeJoin(NetNode* node, const char* address, int32_t port, const char* memberName, uint32_t build,
                    const char* password);

// Sends to one member (0: every member). Guaranteed data is reliable and in order per sender, the
// rest unreliable and unordered. With noLoopback the own member gets no copy of a send to all.
// 0 when the payload is longer than kNetMaxPayload or the node is in no session.
int32_t NetNodeSend(NetNode* node, uint32_t member, const void* data, int32_t length, int32_t guaranteed,
                    int32_t noLoopback);
// On the host: removes the member from the session (kicked).
void NetNodeKick(NetNode* node, uint32_t member);
// Closes the link to a member that sent damaged or too many records, as if it were lost.
void NetNodeDropLink(NetNode* node, uint32_t member);
// The round trip in ms of the link to a member, -1 for none.
int32_t NetNodeRoundTrip(const NetNode* node, uint32_t member);
// The own member's id, 0 while in no session.
uint32_t NetNodeLocalMember(const NetNode* node);
// Installs a datagram intercept (null removes it).
void NetNodeSetIntercept(NetNode* node, NetIntercept intercept, void* user);

// Gives back a buffer a receive notice's handler kept. Any thread.
void NetReturnBuffer(NetBuffer* buffer);

// ---- Layer records
// The kinds of the layer's own records, whose first byte names them.
enum NetRecordKind : uint8_t {
    kNetRecordNonce = 1,
    kNetRecordHello = 2,
    kNetRecordAccept = 3,
    kNetRecordExpect = 4,
    kNetRecordLink = 5,
    kNetRecordLinkTaken = 6,
    kNetRecordJoined = 7,
    kNetRecordWelcome = 8,
    kNetRecordData = 9,
    kNetRecordReport = 10,
    kNetRecordLeaverHave = 11,
    kNetRecordForward = 12,
    kNetRecordStillLinked = 13,
    kNetRecordKick = 14,
};

// Checks a received record as a node does before acting on it: the kind, the size its kind
// needs, counts and terminated names. Returns the kind, or 0 for a damaged record.
int32_t NetCheckRecord(const uint8_t* data, int32_t length);
// The records of one pass of a session between two nodes (nonce, hello, accept, link, data,
// report, forward...), each as it goes onto the wire: the fuzz seeds are made from them.
int32_t NetSampleRecords(uint8_t* buffer, int32_t capacity, int32_t* lengths, int32_t maxRecords);

// ---- Datagrams
// UDP on POSIX sockets for the LAN announcements.

// Sends one datagram to address:port with broadcasting allowed; false when it could not be sent.
bool NetSendDatagram(const char* address, int32_t port, const void* data, int32_t length);
// A socket bound to every address on the port (0: a free one) with address reuse, so that several
// programs on one machine hear the same announcements; -1 when it cannot be bound.
int32_t NetOpenListener(int32_t port);
// The port a listener is bound to.
int32_t NetListenerPort(int32_t listener);
// Waits at most timeoutMs for a datagram: its length (cut to capacity), 0 when none came, -1 on error.
int32_t NetReceiveDatagram(int32_t listener, void* buffer, int32_t capacity, int32_t timeoutMs);
void NetCloseListener(int32_t listener);
