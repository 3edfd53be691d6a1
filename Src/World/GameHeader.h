#pragma once
// The scenario header at the start of every saved game and editor map, and the scenario area that
// holds it in memory with the 256 x 256 thumbnail. Little-endian, no alignment.

#include <cstddef>
#include <cstdint>

constexpr int32_t kHeaderSeatCount = 16;
constexpr int32_t kThumbnailSide = 256;

#pragma pack(push, 1)

struct SGameHeaderSeat {
    uint8_t opponentRow; // 0: to be chosen
    uint8_t optional;    // the game may start with the seat left empty
    uint8_t humanAllowed;
    uint8_t computerAllowed;
    uint32_t startCash;
    uint8_t last;
};
static_assert(sizeof(SGameHeaderSeat) == 9);
static_assert(offsetof(SGameHeaderSeat, optional) == 1);
static_assert(offsetof(SGameHeaderSeat, startCash) == 4);

struct SGameHeader {
    uint8_t valid;
    int32_t mapWidth;
    int32_t mapHeight;
    uint8_t pictureFormat; // 1 JPEG, 0 TGA
    uint8_t singleFile;
    uint8_t packed;
    int32_t firstYear;
    int32_t lastYear;
    int32_t startYear; // its low 16 bits are used
    int32_t thumbnailOffset;
    int32_t pictureOffset;
    uint8_t campaignScenario;
    uint8_t scenarioStart;
    uint8_t campaignPosition;
    uint8_t campaignResults[16];
    uint8_t difficulty;
    uint8_t sandbox;
    uint8_t listFlag;
    uint8_t reserved54[58];
    char description[601];
    uint8_t opponentsAllowed[41];
    uint8_t reserved754[40];
    SGameHeaderSeat seats[kHeaderSeatCount];
    int32_t lobbyPlayerTotal;
    int32_t seatsInUse;
    int32_t humanPlayers;
    int32_t supportedPlayers;
    int32_t minimumOpponents;
    int32_t maximumOpponents;
};
static_assert(sizeof(SGameHeader) == 962);
static_assert(offsetof(SGameHeader, firstYear) == 12);
static_assert(offsetof(SGameHeader, startYear) == 20);
static_assert(offsetof(SGameHeader, campaignScenario) == 32);
static_assert(offsetof(SGameHeader, difficulty) == 51);
static_assert(offsetof(SGameHeader, sandbox) == 52);
static_assert(offsetof(SGameHeader, description) == 112);
static_assert(offsetof(SGameHeader, opponentsAllowed) == 713);
static_assert(offsetof(SGameHeader, seats) == 794);
static_assert(offsetof(SGameHeader, lobbyPlayerTotal) == 938);
static_assert(offsetof(SGameHeader, seatsInUse) == 942);
static_assert(offsetof(SGameHeader, humanPlayers) == 946);
static_assert(offsetof(SGameHeader, supportedPlayers) == 950);
static_assert(offsetof(SGameHeader, minimumOpponents) == 954);
static_assert(offsetof(SGameHeader, maximumOpponents) == 958);

// The header followed by the thumbnail pixels (0xAARRGGBB).
struct SScenarioArea {
    SGameHeader header;
    uint32_t thumbnail[kThumbnailSide * kThumbnailSide];
};
static_assert(sizeof(SScenarioArea) == 263106);

#pragma pack(pop)

// A seat is in use when a human or a computer player may take it.
inline bool IsSeatInUse(const SGameHeaderSeat& seat)
{
    return seat.humanAllowed || seat.computerAllowed;
}
