#pragma once
// The companies (gpdCompanyDB): fixed 30,340-byte records with one sorted order. Records are never
// removed in play: a dissolved company stays as an inactive record.

#include "Engine/Core/FlexArray.h"
#include "Engine/Core/ModifierTable.h"

#include <cstdint>

struct Player;

#pragma pack(push, 1)
struct Company {
    int32_t id;
    char name[51];
    int32_t logo;
    int32_t chairman; // player id, 0 none
    int32_t active;
    uint8_t financePart[792];
    int32_t modifiers[kScenarioModifierCount];
    int32_t modifierStamp; // 1 after founding
    uint8_t rest[27021];

    // The chairman's player record, or null when the chairman is not a player in use.
    Player* GetChairman() const;
    // A scenario event's change of the company's modifier table (ApplyModifierChange).
    void SetModifier(int32_t index, int32_t value, int32_t stamp, int32_t add)
    {
        ApplyModifierChange(*this, index, value, stamp, add);
    }
    // Adds the amount to the statistic's current year and lifetime, and with `withCash` to cash.
    void AddToStatisticAndCash(int32_t statistic, float amount, int32_t withCash);
    void SetTerritoryAccess(int32_t territory, int32_t value);
    float ComputeSharePrice(int32_t sharesTraded, int32_t store);
    void MonthStep();
    void MonthTick();
    void CloseYear();
    void YearTick();
};
#pragma pack(pop)
static_assert(sizeof(Company) == 30340);
static_assert(offsetof(Company, chairman) == 59);
static_assert(offsetof(Company, modifiers) == 859);
static_assert(offsetof(Company, modifierStamp) == 3315);

class CompanyDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 30340;

    CompanyDB();

    Company* GetCompany(int32_t id) const { return static_cast<Company*>(GetById(id)); }
    // The number of active companies; the n-th active one (0-based) or null.
    int32_t CountCompanies();
    Company* GetNthCompany(int32_t n);
};

extern CompanyDB* gpdCompanyDB;
