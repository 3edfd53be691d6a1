#pragma once
// A rail company (`Company`): one fixed 30,340-byte record of gpdCompanyDB, written into saved games
// exactly as held, so its layout is a file format. Besides its identity, chairman, shares and bonds
// it keeps the finance ledger: 43 statistics for the current year, the ten years before and the
// company's life. Every movement of money is booked here by statistic number; statistics 19..42 are
// live values of the current year, 43..56 are derived.
//
// The ledger's doubles and the cached share value sit at odd offsets of the packed record: they are
// read and written through the packed struct only, never through a reference or pointer.

#include "Engine/Core/GameDate.h"
#include "Engine/Core/ModifierTable.h"

#include <cstddef>
#include <cstdint>

class ImageFrame;
struct Player;
struct Station;
struct TrackPiece;

// Statistic numbers (`CompanyStatistic`): 0..18 stored ledger rows, 19..42 live values that are
// snapshotted into the ledger once a year, 43..56 derived.
enum CompanyStatistic : int32_t {
    kStatSpecialRevenue = 1,
    kStatFreightRevenue = 2,
    kStatIndustryIncome = 3,
    kStatOtherIncome = 4,
    kStatTrackUpkeep = 5,
    kStatStationUpkeep = 6,
    kStatOperatingCosts = 7,
    kStatMaintenance = 8,
    kStatInterest = 9,
    kStatOverhead = 10,
    kStatSalary = 11,
    kStatFees = 12,
    kStatCash = 13,
    kStatStationValue = 14,
    kStatTrackValue = 15,
    kStatRollingStockValue = 16,
    kStatIndustryValue = 17,
    kStatBonds = 18,
    kStatBreakdowns = 19,
    kStatFires = 20,
    kStatCounter21 = 21,
    kStatUnitsDelivered = 22,
    kStatUnitDistance = 23,
    kStatSpecialUnits = 24,
    kStatSpecialUnitDistance = 25,
    kStatFreightUnits = 26,
    kStatFreightUnitDistance = 27,
    kStatSharePrice = 28,
    kStatBookValuePerShare = 29,
    kStatRevenuePerShare = 30,
    kStatEarningsPerShare = 31,
    kStatDividend = 32,
    kStatAverageReturn = 33,
    kStatCreditRating = 34,
    kStatDividendsPaid = 35,
    kStatTrains = 36,
    kStatTrackLength = 37,
    kStatTripSpeed = 38,
    kStatSpecialTripSpeed = 39,
    kStatFreightTripSpeed = 40,
    kStatChairmanRating = 41,
    kStatSalaryRate = 42,
    kStatNetProfit = 43,
    kStatRevenue = 44,
    kStatExpenses = 45,
    kStatOperatingExpenses = 46,
    kStatInterestExpense = 47,
    kStatAssets = 48,
    kStatNetWorth = 49,
    kStatRevenuePerTrain = 50,
    kStatRevenuePerUnit = 51,
    kStatRevenuePerUnitDistance = 52,
    kStatSpecialRevenuePerUnit = 53,
    kStatSpecialRevenuePerUnitDistance = 54,
    kStatFreightRevenuePerUnit = 55,
    kStatFreightRevenuePerUnitDistance = 56,
    kStatLastDerived = kStatFreightRevenuePerUnitDistance,
};

constexpr int32_t kLedgerRows = 43;    // statistics 0..42
constexpr int32_t kLedgerColumns = 11; // this year and ten years back
constexpr int32_t kFirstLiveStatistic = 19;
// Year codes of a statistic reading; any other value is a calendar year.
constexpr int32_t kYearCurrent = 9001;
constexpr int32_t kYearLifetime = 9002;

constexpr int32_t kMaxBonds = 20;
constexpr int32_t kCompanyLogoCount = 36;
constexpr int32_t kCompanyNameLength = 50;
constexpr int32_t kCompanyTerritoryBlocks = 25;
constexpr int32_t kCompanyCargoSlots = 53;
// Players hold shares in a table of 32 by company id, so no company id may pass 31.
constexpr int32_t kMaxCompanyId = 31;
constexpr int32_t kNoTrackLimit = -1;

#pragma pack(push, 1)

struct CompanyBond {
    int32_t principal;
    int32_t maturityYear;
    float rate; // yearly, 0.05 = 5 %
};
static_assert(sizeof(CompanyBond) == 12);

// The company's figures in one territory: access, four delivery tallies (this year and earlier
// years), track counters and the first two tallies per cargo.
struct CompanyTerritoryStats {
    uint8_t access; // 1: the company may build here
    float tallies[4][2];
    int32_t trackSingle;
    int32_t trackDouble;
    int32_t trackTransition;
    int32_t reserved45;
    int32_t trackKind3;
    int32_t trackKind1;
    int32_t trackKind2;
    float cargoTallies[2][2][kCompanyCargoSlots]; // tally 1 and 2, this year and earlier, per cargo
};
static_assert(sizeof(CompanyTerritoryStats) == 909);
static_assert(offsetof(CompanyTerritoryStats, trackSingle) == 33);
static_assert(offsetof(CompanyTerritoryStats, cargoTallies) == 61);

struct Company {
    int32_t id;
    char name[51];
    int32_t logo;      // 0..35, a frame of the company-logo image bag
    int32_t chairman;  // player id, 0 none
    int32_t active;    // 0: dissolved or merged away
    int32_t chairmanStartYear;
    int32_t sharesOutstanding;
    float dividendPerShare; // yearly
    float tradingPressure;  // net shares recently bought by players
    float dividendsPaidThisYear;
    float initialSharePrice;
    int32_t bondCount;
    CompanyBond bonds[kMaxBonds];
    int32_t salary;   // chairman salary per year
    int32_t overhead; // per year, booked monthly
    GameDate foundingDate;
    int32_t lastMergerAttempt; // game minute of a failed merger offer, 0 none
    int32_t lastBankruptcyYear; // 0 never
    int32_t reserved359;        // 15 at founding
    GameDate lastShareIssue;
    GameDate previousShareIssue;
    float deliveredEarlier[kCompanyCargoSlots];
    float deliveredThisYear[kCompanyCargoSlots];
    float unitsDelivered;
    float unitDistance;
    float unitDistanceSpeed;
    float specialUnits;
    float specialUnitDistance;
    float specialUnitDistanceSpeed;
    float freightUnits;
    float freightUnitDistance;
    float freightUnitDistanceSpeed;
    float speedRecord;
    int32_t chairmanRating;
    int32_t lastBonusYear;
    int32_t lastBonusAmount; // 0 when none this year
    int32_t lastWarningYear;
    int32_t modifiers[kScenarioModifierCount];
    int32_t modifierStamp; // 1 after founding
    float efficiencyFactor; // 0.8..1.2
    int32_t shareValueMinute;
    double shareValue; // cached for shareValueMinute
    int32_t foundingMinute;
    int32_t breakdowns;
    int32_t fires;
    int32_t counter21; // never counted
    // The computer players' planning state.
    uint8_t prefersElectric;
    uint8_t wantsBuyBack;
    float fairShareValue; // the traders' fair value of one share
    int32_t nextPlanningTime;
    int32_t reserved3361;
    int32_t lastTrainReview;
    int32_t lastIndustryPurchase;
    int32_t lastDividendReviewYear;
    float computerWeight; // 0..1: how far the computer runs the company
    int32_t cachedTrackPiece; // -1 none
    uint8_t announceFounding;
    int32_t lastPairEvaluation;
    int32_t lastPairRebuild;
    int16_t rejectedCities[10];
    uint8_t actedThisMonth;
    uint16_t homeStation; // 0 none
    int32_t lastYearSalary;
    float powerThisYear;
    float powerEarlier;
    uint8_t reserved3429[22];
    float sharePrice; // as last stored
    double ledger[kLedgerRows][kLedgerColumns]; // [statistic][years back]
    double lifetime[kLedgerRows];
    CompanyTerritoryStats territories[kCompanyTerritoryBlocks];
    int32_t trackSingle;
    int32_t trackDouble;
    int32_t trackTransition;
    int32_t reserved30320;
    int32_t trackKind3;
    int32_t trackKind1;
    int32_t trackKind2;
    int32_t trackAllowance; // -1 unlimited

    // The ledger (CompanyLedger.cpp).
    double GetStatistic(int32_t number, int32_t yearCode);
    double GetCurrentStatistic(int32_t number);
    double GetDerivedStatistic(int32_t number, int32_t yearCode);
    // A full-year estimate of a flow statistic from the part of the year passed.
    double GetAnnualizedStatistic(int32_t number);
    // Adds the amount to the statistic's current year and lifetime; a number outside 0..42 is
    // logged and ignored.
    void AddToStatistic(int32_t number, float amount);
    // The same, and with `withCash` also to cash (statistic 13).
    void AddToStatisticAndCash(int32_t number, float amount, int32_t withCash);
    double GetCash() const { return ledger[kStatCash][0]; }
    // The frame of the company's logo in the session's "CompanyLogo.imb", or null without one.
    const ImageFrame* GetLogoImage() const;
    float GetSharePrice() const { return sharePrice; }
    void AddDelivery(float units, float unitDistance, float tripSpeed, int32_t isSpecial, int32_t cargoId);
    void CountBreakdown() { ++breakdowns; }
    void CountFire() { ++fires; }
    // Counts a committed piece in (add) or out of the style and structure counters, here and in the
    // territory under it.
    void TallyTrackPiece(const TrackPiece& piece, int32_t add);
    // The company's first committed track piece (cached while it stays the company's), -1 none.
    int32_t GetCachedTrackPiece();
    // The year end: columns shifted, the income statement and the yearly counters cleared.
    void RollLedger();
    // Column 0 of statistics 19..42 takes their current values; lifetime totals follow.
    void SnapshotLiveStatistics();
    void ClearIncomeHistory();
    void ClearLifetimeIncome();

    // What the company owns (CompanyAssets.cpp).
    double GetTrackLength();
    int32_t CountTrains();
    int32_t GetNthTrainId(int32_t n);
    int32_t CountStations(int32_t onlyTrainStations);
    int32_t GetNthStationId(int32_t n, int32_t onlyTrainStations);
    int32_t CountIndustries();
    int32_t GetNthIndustryId(int32_t n);
    Station* GetHomeStation();
    Player* GetChairman() const;
    bool HasHumanChairman() const;
    bool CanBuildInTerritory(int32_t territory) const;
    void SetTerritoryAccess(int32_t territory, int32_t value);
    bool IsTerritoryRestricted(int32_t territory) const;
    int32_t GetTrackAllowance() const;
    void AddTrackAllowance(int32_t delta);
    // A scenario event's change of the company's modifier table (ApplyModifierChange).
    void SetModifier(int32_t index, int32_t value, int32_t stamp, int32_t add)
    {
        ApplyModifierChange(*this, index, value, stamp, add);
    }
    int32_t GetChairmanLevel() const;
    float GetComputerWeight() const { return computerWeight; }
    // Position among the active companies, -1 when inactive or not in the collection.
    int32_t GetIndex() const;
    // Whole years since the founding year.
    int32_t GetAge() const;
    void MonthHook() {}

    // Share value and price (CompanyShares.cpp).
    double ComputeShareValue();
    double ComputeSharePrice(int32_t sharesTraded, int32_t store);
    double GetAverageReturn();
    void ClearShareValueCache() { shareValueMinute = -1; }

    // Credit, interest and bonds (CompanyCredit.cpp).
    double GetCreditRating(double extraDebt);
    float GetBondInterestRate(double amount);
    double GetBaseBorrowingRate();
    double GetOverdraftRate();
    double GetDepositRate();
    double GetCashInterestRate();
    bool CanIssueBond();
    bool IssueBond(int32_t amount, int32_t years, int32_t withFee, float rate);
    void RepayBond(int32_t index, int32_t withFee);
    double GetAverageBondRate() const;
    int32_t GetCostliestBondIndex() const;

    // Shares, dividends, bankruptcy, industries (CompanyCapital.cpp).
    void IssueShares(int32_t count, int32_t priceGiven, double price);
    void BuyBackShares(int32_t count);
    int32_t GetUnownedShares() const;
    int32_t GetShortedShares() const;
    int32_t GetHumanHeldShares() const;
    int32_t GetShortableShares(int32_t strict) const;
    // The position among the active players of the n-th largest holder (1-based), -1 when fewer
    // than n players hold shares.
    int32_t GetNthLargestShareholder(int32_t n) const;
    void SetDividend(float perShare) { dividendPerShare = perShare; }
    float GetMaxDividend();
    void DeclareBankruptcy();
    void AcquireBuilding(int32_t buildingId, float price);
    void SellBuilding(int32_t buildingId, float price);
    void InvestInBuilding(int32_t buildingId, float amount);
    double GetOperatingCostFactor() const;
    double GetBuildCostFactor() const;

    // Founding, chairmen, dissolution and mergers (CompanyFounding.cpp).
    // Founds the company in a record just added under that id; false (nothing changed) for an
    // id that the players' holdings cannot index.
    bool Init(int32_t newId, int32_t chairmanId, int32_t logoNumber, const char* givenName, int32_t capital);
    void NameAfterCities(int32_t cityA, int32_t cityB);
    void SetChairman(int32_t playerId);
    void RemoveChairmanIf(int32_t playerId);
    void AppointChairman(int32_t playerId);
    void Dissolve();
    void Merge(int32_t otherId, double pricePerShare);
    void FixUpAfterLoad();

    // The computer players' plans for the company (stand-ins, CompanyComputerPlans.cpp).
    void ResetComputerPlans();
    void RefreshStationPairs();

    // The periodic steps (CompanyPeriodic.cpp).
    void MonthTick();
    void YearEndReview();
    void YearTick();

private:
    // The modifier factor or sum asked for this company and its chairman.
    float ModifierFactor(int32_t index) const;
    int32_t ModifierSum(int32_t index) const;
    // Steps of the year-end review.
    void ReviewChairman();
    void ReviewEfficiency();
    void ReviewShareholderRevolt();
    void ReviewFailure();
    void SplitStock(int32_t factor);
};

#pragma pack(pop)

static_assert(sizeof(Company) == 30340);
static_assert(offsetof(Company, name) == 4);
static_assert(offsetof(Company, logo) == 55);
static_assert(offsetof(Company, chairman) == 59);
static_assert(offsetof(Company, active) == 63);
static_assert(offsetof(Company, sharesOutstanding) == 71);
static_assert(offsetof(Company, initialSharePrice) == 87);
static_assert(offsetof(Company, bondCount) == 91);
static_assert(offsetof(Company, bonds) == 95);
static_assert(offsetof(Company, salary) == 335);
static_assert(offsetof(Company, foundingDate) == 343);
static_assert(offsetof(Company, lastShareIssue) == 363);
static_assert(offsetof(Company, deliveredEarlier) == 379);
static_assert(offsetof(Company, deliveredThisYear) == 591);
static_assert(offsetof(Company, unitsDelivered) == 803);
static_assert(offsetof(Company, speedRecord) == 839);
static_assert(offsetof(Company, lastWarningYear) == 855);
static_assert(offsetof(Company, modifiers) == 859);
static_assert(offsetof(Company, modifierStamp) == 3315);
static_assert(offsetof(Company, shareValueMinute) == 3323);
static_assert(offsetof(Company, shareValue) == 3327);
static_assert(offsetof(Company, foundingMinute) == 3335);
static_assert(offsetof(Company, breakdowns) == 3339);
static_assert(offsetof(Company, prefersElectric) == 3351);
static_assert(offsetof(Company, fairShareValue) == 3353);
static_assert(offsetof(Company, computerWeight) == 3377);
static_assert(offsetof(Company, cachedTrackPiece) == 3381);
static_assert(offsetof(Company, lastPairEvaluation) == 3386);
static_assert(offsetof(Company, lastPairRebuild) == 3390);
static_assert(offsetof(Company, rejectedCities) == 3394);
static_assert(offsetof(Company, actedThisMonth) == 3414);
static_assert(offsetof(Company, homeStation) == 3415);
static_assert(offsetof(Company, lastYearSalary) == 3417);
static_assert(offsetof(Company, powerThisYear) == 3421);
static_assert(offsetof(Company, sharePrice) == 3451);
static_assert(offsetof(Company, ledger) == 3455);
static_assert(offsetof(Company, lifetime) == 7239);
static_assert(offsetof(Company, territories) == 7583);
static_assert(offsetof(Company, trackSingle) == 30308);
static_assert(offsetof(Company, trackAllowance) == 30336);

// The company of the id when it exists (null for 0, ids out of range and free ids).
Company* FindCompany(int32_t id);

// The soft limits of the trading-pressure factor of the share price: below 0.6 the distance is
// halved, and again below 0.45, with a floor of 0.3; above 1.7, 2.5 and 4 it is halved each time,
// with a cap of 6.
double LimitPressureFactor(double factor);

// The factor of a stock split at a share price: the price times 0.02 taken in single precision,
// cut to a whole number, so that 150 splits by 2 and 151 by 3.
int32_t StockSplitFactor(double price);
