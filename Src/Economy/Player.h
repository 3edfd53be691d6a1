#pragma once
// A player (`Player`): the human at this computer, another human of a multiplayer game or a
// computer opponent. One fixed 3,243-byte record of gpdPlayerDB, written into saved games as held.
// A player has cash, holds shares of the companies (negative: sold short) in a table by company id,
// may chair one company and may found companies.

#include "Engine/Core/ModifierTable.h"

#include <cstddef>
#include <cstdint>

struct Company;

constexpr int32_t kHoldingSlots = 32; // by company id 0..31
constexpr int32_t kPlayerNameLength = 30;
constexpr int32_t kPlayerProfileLength = 300;
constexpr int32_t kPlayerHistoryYears = 10;
constexpr int32_t kTradeBlock = 1000;

#pragma pack(push, 1)
struct Player {
    int32_t id;
    int32_t active;
    char name[kPlayerNameLength + 1];
    char profile[kPlayerProfileLength + 1];
    double cash;
    uint8_t creationValue;
    int32_t holdings[kHoldingSlots];
    int32_t chairedCompany; // 0 none
    int32_t human;
    int32_t nextDecisionTime; // minutes after the session's start date
    double history[kPlayerHistoryYears][2]; // newest first: cash, stock value at a year end
    float reserved649;
    int32_t influence; // percentage, at least -99
    uint8_t opponentRow;
    uint8_t severalPlayersFlags[2];
    uint8_t creationFlags[2];
    int32_t marginDeadline; // game minute, 0 none
    int32_t foundingSeed;
    uint8_t tradeThisMonth;
    int32_t lastTakeoverAttempt; // game minute of a failed takeover vote, 0 none
    int32_t lastFoundingMinute;
    int32_t companiesFounded;
    int32_t modifiers[kScenarioModifierCount];
    int32_t modifierStamp; // 1 after creation
    uint8_t reserved[100];

    // Creation (PlayerPeriodic.cpp).
    void Init(int32_t newId, int32_t value, const char* givenName, const char* profileText, int32_t row);
    void AddCash(int32_t amount) { cash += double(amount); }
    // A scenario event's change of the player's modifier table (ApplyModifierChange).
    void SetModifier(int32_t index, int32_t value, int32_t stamp, int32_t add)
    {
        ApplyModifierChange(*this, index, value, stamp, add);
    }

    // The holding of the company id; 0 for an id outside the table.
    int32_t GetHolding(int32_t companyId) const;
    void SetHolding(int32_t companyId, int32_t count);

    // Wealth (PlayerTrading.cpp): stored or live share prices.
    double GetStockValue(int32_t useStored) const;
    double GetMarginStockValue(int32_t useStored) const;
    double GetNetWorth(int32_t useStored) const { return cash + GetStockValue(useStored); }
    double GetMarginNetWorth(int32_t useStored) const { return cash + GetMarginStockValue(useStored); }
    double GetWealthPart(int32_t kind) const;
    bool OwnsAllShares(int32_t companyId) const;
    int32_t GetTenurePenalty() const;
    double GetInfluenceFactor() const;
    // How many times his own investment a founder may raise from outside: his influence factor / 10.
    double GetFoundingLeverage() const { return GetInfluenceFactor() * 0.1; }
    // The scenario forbids the local player a new company (no new companies; one at most and he
    // has founded one; no resigning and he chairs one).
    static bool IsFoundingRestricted();

    // Trading.
    bool IsTradingRestricted() const;
    bool CanBuyShares(int32_t companyId, int32_t allowMargin, int32_t count);
    bool CanSellShares(int32_t companyId, int32_t allowShort, int32_t count, int32_t strict);
    int32_t GetTradeLotSize(int32_t companyId, int32_t buying);
    // 1 when bought; 0, with nothing changed, when refused, also when the holding could not
    // count that many more shares.
    int32_t BuyShares(int32_t companyId, int32_t count, int32_t allowMargin, int32_t skipCheck);
    // Sells (short where the holding runs out) at most what the company allows; nothing when the
    // holding could not count the sale.
    void SellShares(int32_t companyId, int32_t count);
    bool CanStartCompany();

    // The periodic steps (PlayerPeriodic.cpp).
    void MonthHook() {}
    void YearHook() {}
    int32_t MonthlyInterest();
    void YearTick();
    // Forced sales and buy-backs while the margin net worth is negative; 1 when anything changed.
    int32_t MarginCall();

private:
    // Buys back up to `count` shares of a short holding; the shares bought.
    int32_t CoverShort(Company& company, int32_t count);
    void MarkOpponentRowUsed();
};
#pragma pack(pop)

static_assert(sizeof(Player) == 3243);
static_assert(offsetof(Player, name) == 8);
static_assert(offsetof(Player, profile) == 39);
static_assert(offsetof(Player, cash) == 340);
static_assert(offsetof(Player, creationValue) == 348);
static_assert(offsetof(Player, holdings) == 349);
static_assert(offsetof(Player, chairedCompany) == 477);
static_assert(offsetof(Player, human) == 481);
static_assert(offsetof(Player, nextDecisionTime) == 485);
static_assert(offsetof(Player, history) == 489);
static_assert(offsetof(Player, influence) == 653);
static_assert(offsetof(Player, opponentRow) == 657);
static_assert(offsetof(Player, marginDeadline) == 662);
static_assert(offsetof(Player, tradeThisMonth) == 670);
static_assert(offsetof(Player, lastFoundingMinute) == 675);
static_assert(offsetof(Player, companiesFounded) == 679);
static_assert(offsetof(Player, modifiers) == 683);
static_assert(offsetof(Player, modifierStamp) == 3139);

// The player of the id when it exists (null for 0, ids out of range and free ids).
Player* FindPlayer(int32_t id);
