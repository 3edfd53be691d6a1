#pragma once
// The layer's own records on the wire: packed, little-endian, the first byte their kind.

#include "Platform/Net/Net.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t kNetNameBytes = 64;
constexpr int32_t kNetNonceBytes = 32;
constexpr int32_t kNetProofBytes = 32;
constexpr int32_t kNetTokenBytes = 16;
constexpr int32_t kNetGameIdBytes = 16;

// What an ENet connect's data word says the link is for.
constexpr uint32_t kNetConnectJoin = 1;
constexpr uint32_t kNetConnectLink = 2;

// The codes a link is closed with (ENet's disconnect data).
enum NetCloseCode : uint32_t {
    kNetCloseLost = 0,
    kNetCloseLeaving = 1,
    kNetCloseFull = 2,
    kNetCloseName = 3,
    kNetClosePassword = 4,
    kNetCloseVersion = 5,
    kNetCloseKicked = 6,
    kNetCloseProtocol = 7,
};

// The fixed id of this game in every hello and link record.
extern const uint8_t kNetGameId[kNetGameIdBytes];

#pragma pack(push, 1)

struct SNetNonce {
    uint8_t kind;
    uint8_t version;
    uint8_t gameId[kNetGameIdBytes];
    uint8_t nonce[kNetNonceBytes];
};
static_assert(sizeof(SNetNonce) == 50);

struct SNetHello {
    uint8_t kind;
    uint8_t version;
    uint8_t gameId[kNetGameIdBytes];
    char name[kNetNameBytes];
    uint32_t build;
    uint8_t proof[kNetProofBytes];
};
static_assert(sizeof(SNetHello) == 118);
static_assert(offsetof(SNetHello, proof) == 86);

// One member as the host sees it.
struct SNetMember {
    uint32_t id;
    uint32_t order;
    char name[kNetNameBytes];
    uint8_t address[4]; // IPv4, first byte first
    uint16_t port;
    uint8_t host;
    uint32_t build;
};
static_assert(sizeof(SNetMember) == 83 && offsetof(SNetMember, host) == 78);

struct SNetAccept {
    uint8_t kind;
    uint32_t yourId;
    uint32_t yourOrder;
    uint8_t token[kNetTokenBytes];
    uint8_t memberCount; // SNetMember records follow
};
static_assert(sizeof(SNetAccept) == 26);

struct SNetExpect {
    uint8_t kind;
    SNetMember joiner;
    uint8_t token[kNetTokenBytes];
};
static_assert(sizeof(SNetExpect) == 100);

struct SNetLink {
    uint8_t kind;
    uint8_t version;
    uint8_t gameId[kNetGameIdBytes];
    uint32_t id;
    uint8_t token[kNetTokenBytes];
};
static_assert(sizeof(SNetLink) == 38);

// LinkTaken and Joined: a member id.
struct SNetMemberRecord {
    uint8_t kind;
    uint32_t id;
};
static_assert(sizeof(SNetMemberRecord) == 5);

struct SNetWelcome {
    uint8_t kind;
    uint32_t nextNumber; // the number the sender's next guaranteed broadcast takes
};
static_assert(sizeof(SNetWelcome) == 5);

struct SNetData {
    uint8_t kind;
    uint8_t numbered; // 1: a guaranteed broadcast of the sender's stream
    uint32_t number;  // its number, 0 when not numbered
};
static_assert(sizeof(SNetData) == 6);

struct SNetReportEntry {
    uint32_t sender;
    uint32_t have; // the last number of the sender's stream held in a row
};
struct SNetReport {
    uint8_t kind;
    uint8_t count; // SNetReportEntry records follow, at most kNetMaxMembers
};
static_assert(sizeof(SNetReportEntry) == 8 && sizeof(SNetReport) == 2);

struct SNetLeaverHave {
    uint8_t kind;
    uint32_t leaver;
    uint32_t have;
    uint8_t known; // 0: the sender never learned where the leaver's stream started for it
};
static_assert(sizeof(SNetLeaverHave) == 10);

struct SNetForward {
    uint8_t kind;
    uint32_t leaver;
    uint32_t number;
};
static_assert(sizeof(SNetForward) == 9);

// StillLinked and Kick.
struct SNetAboutMember {
    uint8_t kind;
    uint32_t member;
};
static_assert(sizeof(SNetAboutMember) == 5);

#pragma pack(pop)

// The smallest size of a record of each kind (0 for an unknown kind).
int32_t NetRecordMinimumSize(int32_t kind);
// True when the name field holds a terminator.
bool NetNameTerminated(const char* name);
