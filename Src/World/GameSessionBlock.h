#pragma once
// The session block: the part of the game session that saved games and editor maps store byte for
// byte, with the scenario's port records, flags and modifiers. Little-endian, no alignment.

#include "Engine/Core/GameDate.h"
#include "Engine/Core/ModifierTable.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t kScenarioFlagCount = 49;
constexpr int32_t kCargoSlotCount = 53;
constexpr int32_t kPortRecordCount = 12;
constexpr int32_t kPortTradeEntryCount = 5;
constexpr int32_t kInflationRateCount = 5;

// Scenario flags that this subsystem reads.
constexpr int32_t kFlagNoStockTrading = 0;
// The company, player and trading rules, flags 1..8.
constexpr int32_t kFlagNoBonds = 1;
constexpr int32_t kFlagTrackAllowance = 2; // companies start with a track allowance of 50
constexpr int32_t kFlagNoBuyBacks = 3;
constexpr int32_t kFlagNoDividends = 4;
constexpr int32_t kFlagNoMarginTrading = 5; // neither buying on margin nor selling short
constexpr int32_t kFlagNoTradingAsChairman = 6;
constexpr int32_t kFlagNoTradingAfterFounding = 7; // also: no second company for a founder
constexpr int32_t kFlagProtectChairmen = 8; // no shareholder revolts, no dissolution of failing companies
constexpr int32_t kFlagNoTrainBuying = 9;
constexpr int32_t kFlagNoTrackLaying = 10;
constexpr int32_t kFlagStationKindA = 13;
constexpr int32_t kFlagStationKindB = 14;
constexpr int32_t kFlagStationKindC = 16;
// The company windows' rules.
constexpr int32_t kFlagNoResigning = 19;  // also: no new company while chairing one
constexpr int32_t kFlagNoTakeovers = 20;
constexpr int32_t kFlagNoNewCompanies = 21;
constexpr int32_t kFlagOneCompany = 22;   // no new company after the first one
constexpr int32_t kFlagNoMergers = 23;
constexpr int32_t kFlagQuietWorld = 27;     // no city events, city growth, economy cycle, yearly ledger
constexpr int32_t kFlagDayClock = kFlagQuietWorld; // the same flag: the day-clock mode
constexpr int32_t kFlagNoCompanyWindows = 28;
constexpr int32_t kFlagFreeBuild = kFlagNoCompanyWindows; // the same flag: nothing charged for upkeep or overhead
constexpr int32_t kFlagDampedSpeeds = 29;
constexpr int32_t kFlagOnePreStartYear = 30;

// Scenario modifiers that this subsystem reads.
constexpr int32_t kModifierInterest = 57;
constexpr int32_t kModifierCargoProduction = 105;
constexpr int32_t kModifierCargoProductionSlot = 106; // + cargo slot, up to 351

// The four cheat bytes, in block order.
constexpr int32_t kCheatAllLocomotives = 0; // typed code of kind 10
constexpr int32_t kCheatDoubleProduction = 1; // kind 9
constexpr int32_t kCheatNoFires = 2;          // kind 8
constexpr int32_t kCheatDoubleSpeed = 3;      // kind 6

#pragma pack(push, 1)

// One trade of a port record: 1 supplies cargo B, 2 takes cargo A, 3 turns cargo A into cargo B.
struct SPortTradeEntry {
    int32_t kind;
    float amount;
    char cargoA[20];
    char cargoB[20];
};
static_assert(sizeof(SPortTradeEntry) == 48);

// A recipe in the form the building classes use, derived from a trade entry.
struct SConversionEntry {
    int32_t noInput;
    float inputAmount;
    char inputCargo[20];
    int32_t inputCargoId;
    int16_t firstYear;
    int16_t lastYear;
    float reserved1;
    float reserved2;
    int32_t hasOutput;
    char outputCargo[20];
    int32_t outputCargoId;
    float outputAmount;
    uint8_t rest[112];
};
static_assert(sizeof(SConversionEntry) == 188);
static_assert(offsetof(SConversionEntry, inputCargoId) == 28);
static_assert(offsetof(SConversionEntry, hasOutput) == 44);
static_assert(offsetof(SConversionEntry, outputAmount) == 72);

// The definition of one port class and one warehouse class ("Port%02d", "Warehouse%02d").
struct SPortRecord {
    char name[61];
    int32_t entriesInUse;
    SConversionEntry conversions[kPortTradeEntryCount];
    float rate;
    SPortTradeEntry trades[kPortTradeEntryCount];
};
static_assert(sizeof(SPortRecord) == 1249);
static_assert(offsetof(SPortRecord, conversions) == 65);
static_assert(offsetof(SPortRecord, rate) == 1005);
static_assert(offsetof(SPortRecord, trades) == 1009);

struct SGameSessionBlock {
    uint8_t spare0;
    GameDate startDate;
    GameDate date;
    int32_t minutes;
    int32_t speed;
    int32_t lastSpeed;
    int32_t currentCompany;
    int32_t currentPlayer;
    float interestRate;
    int32_t economyState;
    int32_t economyMomentum;
    GameDate economyCheckDate;
    int32_t economyPressure;
    int32_t companyNameCounter;
    int32_t selectedKind; // 1 rail car, 2 building, 3 flying object, 0 none
    int32_t selectedId;
    int32_t ledgerDue;
    int32_t weatherRampStart;
    int32_t weatherFull;
    int32_t weatherFade;
    int32_t weatherEnd;
    int32_t weatherLevel;
    float classSpeeds[3];
    float classRetention[3];
    float classValues[3];
    uint8_t hoverActive;
    int32_t modifiers[kScenarioModifierCount];
    int32_t modifierStamp;
    float cargoThisYear[kCargoSlotCount];
    float cargoTotals[kCargoSlotCount];
    float tallyAThisYear;
    float tallyATotal;
    float tallyBThisYear;
    float tallyBTotal;
    float priceFactor;
    float startPriceFactor;
    float inflationRates[kInflationRateCount];
    float sunOffset;
    char legacyBriefing[1001];
    SPortRecord ports[kPortRecordCount];
    int32_t outcome; // 0 running, 1 lost, 2..4 won
    int32_t outcomeHandled;
    int32_t spare19063;
    int32_t flags[kScenarioFlagCount];
    int32_t scenarioNumber;
    char resultText[301];
    int32_t trackToolSetting;
    int32_t settingA;
    int32_t settingB;
    int32_t pendingLockStepMinutes;
    int32_t computerActivity;
    int32_t outcomeMinute;
    uint8_t cheatFlags[4];
    uint8_t spare19596[3];
    int32_t teardownDepth;
    uint8_t regionFlags[3];
    int32_t flyingObjectTimers[2];
    float eraFactor;
    float tallyCTotal;
    float tallyCThisYear;
    float spareFloats[2];
    float interfaceValues[2];
    float speedScale;
    uint8_t spareEnd[622];
};

#pragma pack(pop)

static_assert(sizeof(SGameSessionBlock) == 20268);
static_assert(offsetof(SGameSessionBlock, startDate) == 1);
static_assert(offsetof(SGameSessionBlock, date) == 9);
static_assert(offsetof(SGameSessionBlock, minutes) == 17);
static_assert(offsetof(SGameSessionBlock, speed) == 21);
static_assert(offsetof(SGameSessionBlock, lastSpeed) == 25);
static_assert(offsetof(SGameSessionBlock, currentCompany) == 29);
static_assert(offsetof(SGameSessionBlock, currentPlayer) == 33);
static_assert(offsetof(SGameSessionBlock, interestRate) == 37);
static_assert(offsetof(SGameSessionBlock, economyState) == 41);
static_assert(offsetof(SGameSessionBlock, economyMomentum) == 45);
static_assert(offsetof(SGameSessionBlock, economyCheckDate) == 49);
static_assert(offsetof(SGameSessionBlock, economyPressure) == 57);
static_assert(offsetof(SGameSessionBlock, companyNameCounter) == 61);
static_assert(offsetof(SGameSessionBlock, selectedKind) == 65);
static_assert(offsetof(SGameSessionBlock, selectedId) == 69);
static_assert(offsetof(SGameSessionBlock, ledgerDue) == 73);
static_assert(offsetof(SGameSessionBlock, weatherRampStart) == 77);
static_assert(offsetof(SGameSessionBlock, weatherLevel) == 93);
static_assert(offsetof(SGameSessionBlock, classSpeeds) == 97);
static_assert(offsetof(SGameSessionBlock, classRetention) == 109);
static_assert(offsetof(SGameSessionBlock, classValues) == 121);
static_assert(offsetof(SGameSessionBlock, hoverActive) == 133);
static_assert(offsetof(SGameSessionBlock, modifiers) == 134);
static_assert(offsetof(SGameSessionBlock, modifierStamp) == 2590);
static_assert(offsetof(SGameSessionBlock, cargoThisYear) == 2594);
static_assert(offsetof(SGameSessionBlock, cargoTotals) == 2806);
static_assert(offsetof(SGameSessionBlock, tallyAThisYear) == 3018);
static_assert(offsetof(SGameSessionBlock, tallyBTotal) == 3030);
static_assert(offsetof(SGameSessionBlock, priceFactor) == 3034);
static_assert(offsetof(SGameSessionBlock, startPriceFactor) == 3038);
static_assert(offsetof(SGameSessionBlock, inflationRates) == 3042);
static_assert(offsetof(SGameSessionBlock, sunOffset) == 3062);
static_assert(offsetof(SGameSessionBlock, legacyBriefing) == 3066);
static_assert(offsetof(SGameSessionBlock, ports) == 4067);
static_assert(offsetof(SGameSessionBlock, outcome) == 19055);
static_assert(offsetof(SGameSessionBlock, outcomeHandled) == 19059);
static_assert(offsetof(SGameSessionBlock, flags) == 19067);
static_assert(offsetof(SGameSessionBlock, scenarioNumber) == 19263);
static_assert(offsetof(SGameSessionBlock, resultText) == 19267);
static_assert(offsetof(SGameSessionBlock, trackToolSetting) == 19568);
static_assert(offsetof(SGameSessionBlock, settingA) == 19572);
static_assert(offsetof(SGameSessionBlock, settingB) == 19576);
static_assert(offsetof(SGameSessionBlock, pendingLockStepMinutes) == 19580);
static_assert(offsetof(SGameSessionBlock, computerActivity) == 19584);
static_assert(offsetof(SGameSessionBlock, outcomeMinute) == 19588);
static_assert(offsetof(SGameSessionBlock, cheatFlags) == 19592);
static_assert(offsetof(SGameSessionBlock, teardownDepth) == 19599);
static_assert(offsetof(SGameSessionBlock, regionFlags) == 19603);
static_assert(offsetof(SGameSessionBlock, flyingObjectTimers) == 19606);
static_assert(offsetof(SGameSessionBlock, eraFactor) == 19614);
static_assert(offsetof(SGameSessionBlock, tallyCTotal) == 19618);
static_assert(offsetof(SGameSessionBlock, tallyCThisYear) == 19622);
static_assert(offsetof(SGameSessionBlock, spareFloats) == 19626);
static_assert(offsetof(SGameSessionBlock, interfaceValues) == 19634);
static_assert(offsetof(SGameSessionBlock, speedScale) == 19642);
static_assert(offsetof(SGameSessionBlock, spareEnd) == 19646);
