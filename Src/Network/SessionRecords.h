#pragma once
// The payloads of the session, lobby and lock-step messages, little-endian and packed. Fields are
// copied out, never bound to references.

#include <cstddef>
#include <cstdint>

constexpr int32_t kSetupBytes = 264;     // the game setup as held
constexpr int32_t kSetupWireBytes = 265; // as sent: the setup and a zero byte
constexpr int32_t kSettingsBytes = 1165;
constexpr int32_t kBuildNumber = 126;
constexpr int32_t kPortraitCount = 40;
constexpr int32_t kPlayerNameRecordBytes = 128;

#pragma pack(push, 1)

// 81: what a joiner tells the host about itself.
struct SConnectInfo {
    char address[32]; // as the joiner sees itself; the host goes by the link's address
    int32_t build;
    float version;
};
static_assert(sizeof(SConnectInfo) == 40);

// 82 (the host's answer to a joiner) and 90 (a map check's answer).
struct SAnswerCode {
    int32_t code;
};
static_assert(sizeof(SAnswerCode) == 4);

// 84: a player's description of itself.
struct SPlayerDescription {
    char address[31];
    uint8_t ready;
    float version;
    int32_t portrait; // 1 .. 40
    int32_t cpuMhz;
};
static_assert(sizeof(SPlayerDescription) == 44);
static_assert(offsetof(SPlayerDescription, version) == 32);

// 85: the local player's position in the player database.
struct SPlayerIndex {
    int32_t position;
};
static_assert(sizeof(SPlayerIndex) == 4);

// 86: the name of the player at a position.
struct SPlayerNameRecord {
    int32_t zero;
    int32_t position;
    char name[kPlayerNameRecordBytes];
};
static_assert(sizeof(SPlayerNameRecord) == 136);

// 87: a player's human flag.
struct SHumanFlag {
    int32_t position;
    int32_t human;
};
static_assert(sizeof(SHumanFlag) == 8);

// 11, 12: the game speed asked for and performed.
struct SGameSpeed {
    uint8_t speed;
    uint8_t showText;
};
static_assert(sizeof(SGameSpeed) == 2);

// 6, 7: a latency probe and its echo.
struct SEcho {
    int32_t nameCrc;
    int32_t timeMs;
};
static_assert(sizeof(SEcho) == 8);

// 109: the player whose win ends the game.
struct SGameOverRecord {
    int32_t playerId;
};
static_assert(sizeof(SGameOverRecord) == 4);

// 13 (a single record) and 79: one checksum of a sync category at a tick.
struct SSyncRecord {
    uint8_t category;
    int32_t checksum;
    int32_t tick;
};
static_assert(sizeof(SSyncRecord) == 9);

// 13 from the host: this head, then `count` int32 checksums in the categories' order.
struct SSyncChecksumsHead {
    uint8_t marker; // 255
    uint8_t count;
    int32_t tick;
};
static_assert(sizeof(SSyncChecksumsHead) == 6);

constexpr uint8_t kSyncChecksumsMarker = 255;

// 103: the host's record of an executed tick: this head, then `companyCount` companies and
// `playerCount` players in position order.
struct SHostTickHead {
    int32_t value;
    int32_t tick;
    int32_t seed;
    uint8_t commandCount;
    uint8_t companyCount;
    uint8_t playerCount;
    uint8_t zero;
};
static_assert(sizeof(SHostTickHead) == 16);

struct SHostTickCompany {
    float cash;        // statistic 13 of the current year
    float statistic44; // of the current year
    float statistic45;
    float statistics14to18[5];
    int32_t sharesOutstanding;
};
static_assert(sizeof(SHostTickCompany) == 36);

constexpr int32_t kTickShareSlots = 10;

struct SHostTickPlayer {
    float cash;
    int32_t shares[kTickShareSlots]; // held in the companies of ids 0..9
};
static_assert(sizeof(SHostTickPlayer) == 44);

#pragma pack(pop)

// The answers of the host to a joiner (82) and of a machine to a map check (90).
constexpr int32_t kConnectAnswerBanned = 2;
constexpr int32_t kConnectAnswerFull = 3;
constexpr int32_t kConnectAnswerNoMap = 7;
constexpr int32_t kConnectAnswerTooOld = 8;
constexpr int32_t kConnectAnswerIncompatible = 9;
constexpr int32_t kMapCheckMissing = 0;
constexpr int32_t kMapCheckUsable = 1;
constexpr int32_t kMapCheckDoesNotFit = 255;
