#pragma once
// The territories (gpdTerritoryDB): variable records of 3,537 bytes, saved byte for byte; no sorted
// order. Owned by the world map.

#include "Engine/Core/FlexArray.h"
#include "World/GameSessionBlock.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct Territory {
    int32_t id;
    char name[41];
    int32_t restricted;
    int32_t topLevel;
    int32_t parent;
    int32_t priceFactor;
    int32_t cellCount;
    int32_t subTerritoryCells;
    uint8_t statistics[880];
    int32_t modifiers[kScenarioModifierCount];
    int32_t modifierStamp;
    uint8_t pieceCounters[28];
    uint8_t reserved[100];

    // The territory's yearly roll of its statistics.
    void YearTick();
};
#pragma pack(pop)
static_assert(sizeof(Territory) == 3537);
static_assert(offsetof(Territory, modifiers) == 949);
static_assert(offsetof(Territory, modifierStamp) == 3405);

class TerritoryDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 3537;

    TerritoryDB();

    // The territory of that id, or null (also for a record too short to be one).
    Territory* GetTerritory(int32_t id) const;
};

extern TerritoryDB* gpdTerritoryDB;
