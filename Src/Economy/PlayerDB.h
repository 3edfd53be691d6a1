#pragma once
// The players (gpdPlayerDB): fixed 3243-byte records, no sorted order. Counting and indexing look
// at active records only.

#include "Engine/Core/FlexArray.h"
#include "Engine/Core/ModifierTable.h"

#include <cstdint>

#pragma pack(push, 1)
struct Player {
    int32_t id;
    int32_t active;
    char name[31];
    char profile[301];
    double cash;
    uint8_t creationValue;
    int32_t holdings[32];
    int32_t companyId; // the company the player chairs, 0 none
    int32_t human;
    uint8_t tradingPart[198];
    int32_t modifiers[kScenarioModifierCount];
    int32_t modifierStamp; // 1 after creation
    uint8_t reserved[100];

    void AddCash(int32_t amount) { cash += double(amount); }
    // A scenario event's change of the player's modifier table (ApplyModifierChange).
    void SetModifier(int32_t index, int32_t value, int32_t stamp, int32_t add)
    {
        ApplyModifierChange(*this, index, value, stamp, add);
    }
    // The margin call when cash plus margin value is negative; 1 when anything changed.
    int32_t MarginCall();
    void MonthStep();
    // The monthly interest on the player's cash.
    int32_t MonthTick();
    void YearStep();
    void YearTick();
};
#pragma pack(pop)
static_assert(sizeof(Player) == 3243);
static_assert(offsetof(Player, cash) == 340);
static_assert(offsetof(Player, companyId) == 477);
static_assert(offsetof(Player, human) == 481);
static_assert(offsetof(Player, modifiers) == 683);
static_assert(offsetof(Player, modifierStamp) == 3139);

class PlayerDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 3243;

    PlayerDB();

    Player* GetPlayer(int32_t id) const { return static_cast<Player*>(GetById(id)); }
    int32_t CountPlayers();
    Player* GetNthPlayer(int32_t n);
};

extern PlayerDB* gpdPlayerDB;
