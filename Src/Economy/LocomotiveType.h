#pragma once
// A locomotive type (`LocomotiveType`): the performance and economy figures of one locomotive, read
// from a ".lco" file of "Data/EngineTypes/". It names the engine types of its model and of its
// tender by their model names. Held in `gptLocomotiveTypeDB` only, never saved.

#include "Economy/TypeFiles.h"

#include <cstddef>
#include <cstdint>

// Power kinds: 0 steam, 1 diesel, 2 electric.
constexpr int32_t kPowerKindCount = 3;
constexpr int32_t kPowerElectric = 2;
constexpr int32_t kComfortClassCount = 4;
constexpr int32_t kAccelerationClassCount = 12;
constexpr int32_t kChugSoundCount = 9;
constexpr int32_t kWhistleSoundCount = 10;

#pragma pack(push, 1)
struct LocomotiveType {
    int32_t id;                 // also indexes the modifiers 251 + id and 352 + id
    float baseValue;
    float operatingCost;
    int32_t upkeepRating;
    int32_t powerKind;          // 0..2
    int32_t comfortClass;       // 0..3
    int32_t reliabilityIndex;
    int32_t accelerationClass;  // 0..11
    float topSpeed;
    float weightFigure;         // the file's value plus the empty weights of engine and tender
    float weightDivisor;
    uint8_t regionFlags[3];
    char name[30];              // the engine type's model name
    char tenderName[30];        // the tender's model name, empty without a tender
    int32_t engineTypeId;
    int32_t tenderTypeId;       // 0 none
    uint8_t hasTender;
    int32_t available;          // from the session's locomotive availability
    float engineTenderWeight;   // empty weight of engine and tender
    int32_t chugSound;          // 0..8
    int32_t whistleSound;       // 0..9

    // Read from the ".lco" file: the upkeep figure the rating is made of, and the bytes dropped.
    int32_t version;
    float upkeepFigure;
    uint8_t unused46[4];
    uint8_t unused50;
    uint8_t unused82;
    uint8_t oldSoundBlocks[2][31]; // files before version 2005

    // The display name of its engine type, or null; the same translated.
    const char* GetModelName() const;
    const char* GetDisplayName() const;
    // The base value scaled by the modifiers 69, 70 + power kind and 352 + id.
    float GetModifiedValue(int32_t companyId, int32_t playerId) const;
    // Its engine type may be bought now by the company and player (0: none).
    bool IsAvailableTo(int32_t companyId, int32_t playerId) const;
};
#pragma pack(pop)
static_assert(offsetof(LocomotiveType, operatingCost) == 8);
static_assert(offsetof(LocomotiveType, upkeepRating) == 12);
static_assert(offsetof(LocomotiveType, comfortClass) == 20);
static_assert(offsetof(LocomotiveType, reliabilityIndex) == 24);
static_assert(offsetof(LocomotiveType, accelerationClass) == 28);

// The sound files of the chug sounds 0..8 and, after them, the whistles 0..9.
constexpr int32_t kLocomotiveSoundCount = kChugSoundCount + kWhistleSoundCount;
extern const char* const kLocomotiveSounds[kLocomotiveSoundCount];
const char* GetChugSoundName(int32_t chug);
const char* GetWhistleSoundName(int32_t whistle);

// Reads one ".lco" file into the zeroed record. Refused: a short file, a power kind outside 0..2,
// a comfort class outside 0..3, an acceleration class outside 0..11. Sound indices outside their
// tables become 0.
TypeFileResult ReadLocomotiveTypeFile(const char* path, LocomotiveType& type);
