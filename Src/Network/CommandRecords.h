#pragma once
// The payloads of the game commands: each request N and its perform message N + 1 carry the same
// record, little-endian and packed, and the host's follow-ups carry theirs. A net id is the
// transport's id of a player, a player id the id of a player record, a company id that of a
// company record. Fields of these records are copied out, never bound to references.

#include <cstddef>
#include <cstdint>

constexpr int32_t kNoArea = 999999; // an area whose min x is this is no area
constexpr int32_t kStopBytes = 51;
constexpr int32_t kCompanyNameBytes = 51;
constexpr int32_t kRenameBytes = 128;

#pragma pack(push, 1)

// An area of map cells, bounds inclusive.
struct SCellArea {
    int32_t minX;
    int32_t maxX;
    int32_t minY;
    int32_t maxY;
};
static_assert(sizeof(SCellArea) == 16);

// 18, 19: a building placed by the placing panel.
struct SPlaceBuildingRequest {
    float x;
    float y;
    float heading;
    int32_t companyId;
    int32_t buildingTypeId;
    int32_t stationFlag; // 1: a station building whose station is placed already
    uint32_t requester;
};
static_assert(sizeof(SPlaceBuildingRequest) == 28);
static_assert(offsetof(SPlaceBuildingRequest, requester) == 24);

// 20, 21: a run of track laid by the track-laying panel.
struct STrackRequest {
    uint32_t requester;
    uint8_t companyId;
    uint8_t layingMode; // the style the panel lays: 1 single, 4 double
    int32_t startGiven;
    float startX; // map cells
    float startY;
    int32_t startPieceId; // -1: none
    float startPickScale;
    float endX;
    float endY;
    float eyeX; // world units: the requester's game camera
    float eyeHeight;
    float eyeZ;
    int32_t startProvisional;
    SCellArea area; // min x kNoArea: none
    int32_t zero;
    uint8_t layingOptions[4]; // bridge kind, bridge readiness, tunnel readiness, overpasses
    uint8_t sessionTrackOption; // new track is laid electrified
};
static_assert(sizeof(STrackRequest) == 75);
static_assert(offsetof(STrackRequest, startGiven) == 6);
static_assert(offsetof(STrackRequest, startPieceId) == 18);
static_assert(offsetof(STrackRequest, endX) == 26);
static_assert(offsetof(STrackRequest, eyeX) == 34);
static_assert(offsetof(STrackRequest, startProvisional) == 46);
static_assert(offsetof(STrackRequest, area) == 50);
static_assert(offsetof(STrackRequest, layingOptions) == 70);
static_assert(offsetof(STrackRequest, sessionTrackOption) == 74);

// A stop of a train's schedule as the messages carry it; a stop with a station names it by the
// uint16 at byte 41, valid when the int8 at byte 40 is not negative.
struct STrainStopBytes {
    uint8_t bytes[kStopBytes];

    int32_t StationId() const
    {
        if (int8_t(bytes[40]) < 0)
            return -1;
        return int32_t(bytes[41]) | int32_t(bytes[42]) << 8;
    }
};
static_assert(sizeof(STrainStopBytes) == 51);

// 22, 23: a train bought in the train purchase window; `stopCount` stops follow.
struct STrainPurchaseHead {
    int32_t stopCount;
    int32_t locomotiveTypeId;
    int32_t runMode; // -1: the default
    uint32_t requester;
    int32_t companyId;
};
static_assert(sizeof(STrainPurchaseHead) == 20);

// 25, 26: a company founded in the start-company dialog. A refusal of 26 carries SRefusalCode.
struct SStartCompanyRequest {
    int32_t founderId;
    int32_t logo;
    int32_t investment;
    int32_t capital;
    char name[kCompanyNameBytes];
};
static_assert(sizeof(SStartCompanyRequest) == 67);
static_assert(offsetof(SStartCompanyRequest, name) == 16);

// The refusal of a start-company request: 1 the logo is taken, 2 the name.
struct SRefusalCode {
    int32_t code;
};
static_assert(sizeof(SRefusalCode) == 4);

// 29 to 34, 39, 40: a player's action on a company (buy, sell, resign, bankruptcy).
struct SPlayerCompany {
    int32_t playerId;
    int32_t companyId;
};
static_assert(sizeof(SPlayerCompany) == 8);

// 35, 36: a bond issued at the rate the sender computed.
struct SIssueBondRequest {
    int32_t playerId;
    int32_t companyId;
    int32_t amount;
    int32_t term;
    float rate;
};
static_assert(sizeof(SIssueBondRequest) == 20);

// 37, 38 (bond index), 43, 44 (share count): a player's action with one count.
struct SPlayerCompanyCount {
    int32_t playerId;
    int32_t companyId;
    int32_t value;
};
static_assert(sizeof(SPlayerCompanyCount) == 12);

// 41, 42: shares issued at a price.
struct SIssueSharesRequest {
    int32_t playerId;
    int32_t companyId;
    int32_t count;
    int32_t price;
};
static_assert(sizeof(SIssueSharesRequest) == 16);

// 45, 46: the dividend per share.
struct SDividendRequest {
    int32_t playerId;
    int32_t companyId;
    float perShare;
};
static_assert(sizeof(SDividendRequest) == 12);

// 47, 48: the access to a territory, bought.
struct STerritoryRequest {
    int32_t playerId;
    int32_t companyId;
    int32_t territoryId;
    int32_t price;
};
static_assert(sizeof(STerritoryRequest) == 16);

// 49 to 54: money into a building, or a building sold or bought (amount = price).
struct SBuildingDealRequest {
    int32_t playerId;
    int32_t companyId;
    int32_t buildingId;
    int32_t amount;
};
static_assert(sizeof(SBuildingDealRequest) == 16);

// 55, 56: a train removed.
struct SRemoveTrainRequest {
    int32_t playerId;
    int32_t trainId;
};
static_assert(sizeof(SRemoveTrainRequest) == 8);

// 57, 58: the locomotive of the listed trains replaced; `count` uint16 train ids follow.
struct SReplaceLocomotivesHead {
    int32_t playerId;
    int32_t locomotiveTypeId;
    uint16_t count;
};
static_assert(sizeof(SReplaceLocomotivesHead) == 10);

// 59 to 64: a train's run mode (59), current stop (61) or a stop removed (63).
struct STrainValueRequest {
    uint32_t requester;
    int32_t trainId;
    int32_t value;
};
static_assert(sizeof(STrainValueRequest) == 12);

// 65, 66: a stop appended to a train's schedule.
struct STrainAddStopRequest {
    uint32_t requester;
    int32_t trainId;
    STrainStopBytes stop;
};
static_assert(sizeof(STrainAddStopRequest) == 59);

// 67, 68: the cargo settings of a stop.
struct STrainStopCargoRequest {
    uint32_t requester;
    int32_t trainId;
    int16_t flag; // 0 or 1
    int16_t stopNumber;
    uint8_t stop[48];
    uint16_t stopWord;
    uint8_t stopByte;
};
static_assert(sizeof(STrainStopCargoRequest) == 63);
static_assert(offsetof(STrainStopCargoRequest, stop) == 12);

// 91, 92: a company's track electrified; 115, 116 a building removed; 117, 118 a computer
// company buys a train.
struct SOneId {
    int32_t id;
};
static_assert(sizeof(SOneId) == 4);

// 93, 94 (a player by position) and 97, 98 (a company by position): a new name.
struct SRenameRequest {
    uint32_t requester;
    int32_t position;
    char name[kRenameBytes];
};
static_assert(sizeof(SRenameRequest) == 136);

// 95, 96 (a player's portrait) and 99, 100 (a company's logo).
struct SPictureRequest {
    uint32_t requester;
    int32_t position;
    int32_t value;
};
static_assert(sizeof(SPictureRequest) == 12);

// 113, 114: the buildings of a month's city growth: a head and `count` items, or one item of
// the single form. Positions are map cells and headings radians: growth places buildings at
// fractions of cells, so they travel as float32.
struct SBuildingBatchHead {
    uint16_t zero;
    uint16_t count;
};
static_assert(sizeof(SBuildingBatchHead) == 4);

struct SBuildingBatchItem {
    uint16_t cityId;
    int32_t buildingTypeId;
    float x;
    float y;
    float heading;
};
static_assert(sizeof(SBuildingBatchItem) == 18);

struct SBuildingBatchSingle {
    uint16_t cityId;
    uint16_t one;
    int32_t buildingTypeId;
    float x;
    float y;
    float heading;
};
static_assert(sizeof(SBuildingBatchSingle) == 20);

// 70 to 73: a merger proposed, asked about, voted on and decided.
struct SMergerVote {
    uint32_t proposer;
    uint8_t companyId;
    uint8_t secondCompanyId;
    int16_t value;
    int32_t votes; // bit b + 16: the player at position b voted; bit b: he voted yes
};
static_assert(sizeof(SMergerVote) == 12);
static_assert(offsetof(SMergerVote, votes) == 8);

// 74 to 77: a takeover vote proposed, asked about, voted on and decided.
struct STakeoverVote {
    uint32_t proposer;
    uint8_t companyId;
    uint8_t playerId;
    int32_t votes;
};
static_assert(sizeof(STakeoverVote) == 10);
static_assert(offsetof(STakeoverVote, votes) == 6);

constexpr int32_t kVotePositions = 16;

// What the merger dialog counts at the tick of 71.
struct SMergerVoteRecord {
    uint16_t acquirerId;
    uint16_t targetId;
    uint16_t offer;
    uint16_t zero;
    uint8_t takesPart[kVotePositions];
    uint8_t yes[kVotePositions];
};
static_assert(sizeof(SMergerVoteRecord) == 40);

// What the takeover dialog counts at the tick of 75.
struct STakeoverVoteRecord {
    uint16_t companyId;
    uint16_t challengerId;
    uint8_t takesPart[kVotePositions];
    uint8_t yes[kVotePositions];
};
static_assert(sizeof(STakeoverVoteRecord) == 36);

// 107: the cost of a track build that succeeded on the host.
struct STrackCost {
    float cost;
    uint8_t companyId;
};
static_assert(sizeof(STrackCost) == 5);

// 108: a new train's speed and head-car position on the host.
struct STrainPlacement {
    int32_t trainId;
    int32_t speed;
    int32_t position[3];
};
static_assert(sizeof(STrainPlacement) == 20);

// 110: a command that failed on the host, by the CRC-32 of its payload.
struct SCancel {
    uint32_t crc;
};
static_assert(sizeof(SCancel) == 4);

#pragma pack(pop)

// The bytes of a failed command's payload that message 110 names by their CRC.
constexpr int32_t kCancelBytesBuilding = 28;
constexpr int32_t kCancelBytesTrack = 75;
constexpr int32_t kCancelBytesTrain = 20;
