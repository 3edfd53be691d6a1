// Company finance: share value and price, credit rating, interest rates, bonds, share issues and
// buy-backs, holdings, dividends, bankruptcy, industries and cost factors.
#include "Economy/BuildingDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/PlayerDB.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test founds companies at a fixed date, sets cash, debt, age or holdings directly, and
// compares the result with a formula worked out by hand. A founded company has 10,000 shares, so a
// capital of 500,000 gives a book value of 50 a share. The share value is cached per game minute,
// so a test that changes cash must move the clock before it asks for a new price. Statistics and
// the cash balance share one ledger, where debt and fees are negative.
class CompanyFinanceTest : public ::testing::Test {
protected:
    void SetUp() override { fixture.SetDate(1871, 3, 10); }

    // Each call founds another company, so a test can hold a small and a large one side by side. A
    // chairman of 0 means that no player chairs it.
    Company& Found(int32_t capital, int32_t chairman = 0)
    {
        return *gpdCompanyDB->GetCompany(fixture.FoundCompany(chairman, capital));
    }
    // The company as if founded that many years before the current year.
    static void Backdate(Company& company, int32_t years)
    {
        // The founding date and the founding minute both carry the company's age and have to move
        // by the same span.
        company.foundingDate.year = uint16_t(company.foundingDate.year - years);
        company.foundingMinute -= years * kMinutesPerYear;
    }
    // The next game minute: the cached share value is taken anew.
    void NextMinute() { fixture.Session().SetClock(fixture.Session().GetMinutes() + 1); }

    SessionFixture fixture;
};

struct PressureCase {
    double factor;
    double limited;
};

TEST(CompanyPressureFactorTest, SoftLimits)
{
    const PressureCase cases[] = {
        {1.0, 1.0},   {0.6, 0.6},   {1.7, 1.7},    {7.0, 3.425}, {25.0, 5.9625}, {25.4, 6.0},
        {100.0, 6.0}, {0.2, 0.425}, {-0.2, 0.325}, {-0.3, 0.3},  {-0.4, 0.3},    {3.0, 2.35},
    };
    // Factors from 0.6 to 1.7 pass unchanged; beyond that they are flattened, down to 0.3 and up
    // to 6.0. For example, 3.0 becomes 1.7 + 1.3 / 2 = 2.35.
    for (const PressureCase& c : cases)
        EXPECT_NEAR(LimitPressureFactor(c.factor), c.limited, 1e-12) << c.factor;
}

TEST_F(CompanyFinanceTest, AFreshCompanyTradesAtItsBookValuePerShare)
{
    Company& company = Found(500000);
    EXPECT_EQ(company.ComputeShareValue(), 50.0);
    EXPECT_EQ(company.ComputeSharePrice(0, 0), 50.0);
    EXPECT_EQ(+company.sharePrice, 50.0f);
}

TEST_F(CompanyFinanceTest, TheShareValueIsCachedForTheGameMinute)
{
    Company& company = Found(500000);
    const double before = company.ComputeSharePrice(0, 0);
    // The added cash is real at once, but within the same minute the price still comes from the
    // cached value.
    company.AddToStatistic(kStatCash, 1000000.0f);
    EXPECT_EQ(company.ComputeSharePrice(0, 0), before);
    NextMinute();
    EXPECT_GT(company.ComputeSharePrice(0, 0), before);
}

TEST_F(CompanyFinanceTest, TradingPressureMovesThePriceAndTheTradeShareIsClamped)
{
    Company& company = Found(500000);
    // The trade of 100,000 is twice the shares outstanding, which drives the trade share into its
    // limit.
    company.sharesOutstanding = 50000;
    company.tradingPressure = 1000.0f;
    // The price before the trade already includes the old pressure of 1000, so the rise comes from
    // the trade alone.
    const double quiet = company.ComputeSharePrice(0, 0);
    const double pressed = company.ComputeSharePrice(100000, 1);
    // r stays at 0.2: (1 - 0.2) * 1000 + 100000.
    EXPECT_EQ(+company.tradingPressure, 100800.0f);
    EXPECT_GT(pressed, quiet);
    EXPECT_EQ(+company.sharePrice, float(pressed));
    EXPECT_EQ(company.ComputeSharePrice(0, 0), pressed);
}

TEST_F(CompanyFinanceTest, APriceThatRoundsToNothingIsAFloorAndAnInactiveCompanyHasItsOwn)
{
    Company& company = Found(500000);
    fixture.Session().block.modifiers[55] = -99;
    // The whole capital is taken out, so together with the low initial price nothing is left that
    // rounds to a price above zero.
    company.AddToStatistic(kStatCash, -500000.0f);
    company.initialSharePrice = 0.5f;
    NextMinute();
    EXPECT_EQ(company.ComputeSharePrice(0, 0), 0.0001);
    // An inactive company leaves the normal calculation: its price is 0.001, not the floor of
    // 0.0001, and its value is 0.
    company.active = 0;
    EXPECT_EQ(company.ComputeSharePrice(0, 1), 0.001);
    EXPECT_EQ(company.ComputeShareValue(), 0.0);
}

TEST_F(CompanyFinanceTest, WithoutSharesThePriceAndThePerShareFiguresStayFinite)
{
    Company& company = Found(500000);
    // With no shares, every figure per share would divide by zero. The price must stay finite and
    // at least 1, and the statistics read 0.
    company.sharesOutstanding = 0;
    company.tradingPressure = 5000.0f;
    NextMinute();
    const double price = company.ComputeSharePrice(1000, 1);
    EXPECT_TRUE(std::isfinite(price));
    EXPECT_GE(price, 1.0);
    for (int32_t number : {kStatBookValuePerShare, kStatRevenuePerShare, kStatEarningsPerShare})
        EXPECT_EQ(company.GetStatistic(number, kYearCurrent), 0.0) << number;
}

TEST_F(CompanyFinanceTest, AYoungCompanysPriceLeansOnItsInitialPrice)
{
    Company& company = Found(500000);
    company.AddToStatistic(kStatCash, 500000.0f); // book value 100 a share
    NextMinute();
    // Founded this minute: halfway between the initial price 50 and the value 100.
    EXPECT_EQ(company.ComputeSharePrice(0, 0), 75.0);
    // Five months later the value weighs more.
    fixture.Session().SetClock(fixture.Session().GetMinutes() + 5 * kMinutesPerMonth);
    // Each month moves one point of weight from the initial price to the value. After five months
    // the weights are 45 and 55, which gives (2250 + 5500) / 100 = 77.5, rounded to 78.
    EXPECT_EQ(company.ComputeSharePrice(0, 0), std::trunc((45.0 * 50 + 55.0 * 100) / 100.0 + 0.5));
}

TEST_F(CompanyFinanceTest, CreditRatingWithoutDebt)
{
    // Young and small: coverage and debt score 10, then the penalties for worth and age.
    EXPECT_EQ(Found(500000).GetCreditRating(0.0), 3.0);
    // Four times the capital removes the penalty for low worth, three points here. The missing
    // four points up to 10 come from the company's age.
    EXPECT_EQ(Found(2000000).GetCreditRating(0.0), 6.0);
    Company& old = Found(2000000);
    // Six years are enough to drop the age penalty, so the same capital now rates 10.
    Backdate(old, 6);
    EXPECT_EQ(old.GetCreditRating(0.0), 10.0);
    EXPECT_EQ(old.GetStatistic(kStatCreditRating, kYearCurrent), 10.0);
}

TEST_F(CompanyFinanceTest, ExtraDebtLowersTheRating)
{
    Company& company = Found(2000000);
    Backdate(company, 6);
    // Debt ratio 0.5: debt score 7, rating (0.2 * 70 + 0.5 * 17) / 3 = 7.5, rounded to 8.
    EXPECT_EQ(company.GetCreditRating(1000000.0), 8.0);
    // The bond is the same 1,000,000 that was only assumed in the call above, so the further drop
    // comes from its interest.
    ASSERT_TRUE(company.IssueBond(1000000, 10, 0, 0.06f));
    // Now the bond carries interest and the operating result of past years covers none of it.
    EXPECT_LT(company.GetCreditRating(0.0), 8.0);
    // Another assumed 2,000,000 on top of the bond takes the rating to its lowest value, 0.
    EXPECT_EQ(company.GetCreditRating(2000000.0), 0.0);
}

TEST_F(CompanyFinanceTest, BankruptcyDepressesTheRatingForFifteenYears)
{
    Company& company = Found(2000000);
    Backdate(company, 6);
    company.lastBankruptcyYear = 1871 - 5;
    // The full rating is scaled by the years since the bankruptcy: 10 * 5 * 0.0666 = 3.33, which
    // rounds to 3. After 15 years the scaling ends.
    EXPECT_EQ(company.GetCreditRating(0.0), std::trunc(10.0 * 5 * 0.0666 + 0.5));
    company.lastBankruptcyYear = 1871 - 15;
    EXPECT_EQ(company.GetCreditRating(0.0), 10.0);
}

TEST_F(CompanyFinanceTest, DepositRatesByBalanceAndTheOverdraftRate)
{
    Company& company = Found(500000);
    fixture.Session().SetEconomyState(0); // interest rate 9 %
    struct Case {
        double cash;
        double rate;
    };
    // Larger balances earn less. With the base rate at 9 %, a small deposit gets four points below
    // it, and the rate falls by a point at each step to 1 %.
    for (const Case& c : {Case{1000, 0.05}, Case{3000000, 0.04}, Case{6000000, 0.03}, Case{25000000, 0.02},
                          Case{600000000, 0.01}}) {
        // The cash is written straight into the ledger, so the balance is exactly the one in the
        // table.
        company.ledger[kStatCash][0] = c.cash;
        EXPECT_NEAR(company.GetCashInterestRate(), c.rate, 1e-6) << c.cash;
    }
    fixture.Session().SetEconomyState(4); // 5 %: the deposit rate stays at 1 %
    company.ledger[kStatCash][0] = 1000;
    EXPECT_NEAR(company.GetDepositRate(), 0.01, 1e-9);
    company.ledger[kStatCash][0] = -1000;
    // The rating is read after the cash turns negative, since the rate below uses the rating of
    // that moment. A rating of 3 would give 0.07 + 0.05 + 0.02 = 0.14.
    const double rating = company.GetStatistic(kStatCreditRating, kYearCurrent);
    EXPECT_NEAR(company.GetCashInterestRate(), (10 - rating) * 0.01 + 0.05 + 0.02, 1e-6);
}

TEST_F(CompanyFinanceTest, BondsAreIssuedWithTheirFeeAndRepaidInOrder)
{
    Company& company = Found(2000000);
    Backdate(company, 6);
    const double cash = company.GetCash();
    // The rate is asked for before the bond is issued, because the new debt can change the rating
    // it rests on. Passing a rate of 0 to IssueBond makes it use this rate.
    const float expectedRate = company.GetBondInterestRate(100000.0);
    ASSERT_TRUE(company.IssueBond(100000, 10, 1, 0.0f));
    // The fee is 2 % of the principal: 2,000 on 100,000.
    EXPECT_DOUBLE_EQ(company.GetCash(), cash + 100000 - 2000);
    EXPECT_EQ(company.GetStatistic(kStatBonds, kYearCurrent), -100000.0);
    EXPECT_EQ(company.GetStatistic(kStatFees, kYearCurrent), -2000.0);
    EXPECT_EQ(+company.bonds[0].rate, expectedRate);
    EXPECT_EQ(+company.bonds[0].maturityYear, 1881);
    // Fills the remaining places with principals of 1000 * n and rates that repeat every seven
    // bonds. The highest rate, 0.11, first appears at n = 6, and the first of equal rates wins.
    for (int32_t n = 1; n < kMaxBonds; ++n)
        ASSERT_TRUE(company.IssueBond(1000 * n, 5, 0, 0.05f + 0.01f * float(n % 7)));
    EXPECT_EQ(company.GetCostliestBondIndex(), 6);
    EXPECT_FALSE(company.CanIssueBond());
    const double full = company.GetCash();
    // With all places taken the bond is refused, and neither the count nor the cash changes.
    EXPECT_FALSE(company.IssueBond(5000, 5, 1, 0.05f));
    EXPECT_EQ(+company.bondCount, kMaxBonds);
    EXPECT_EQ(company.GetCash(), full);

    // An index below 0 or past the last bond is ignored.
    company.RepayBond(-1, 1);
    company.RepayBond(kMaxBonds, 1);
    EXPECT_EQ(+company.bondCount, kMaxBonds);
    company.RepayBond(1, 1);
    EXPECT_EQ(+company.bondCount, kMaxBonds - 1);
    // The later bonds move down to close the gap, so the bond of 2,000 now stands at index 1.
    // Repaying the bond of 1,000 cost a fee of 20.
    EXPECT_EQ(+company.bonds[1].principal, 2000);
    EXPECT_DOUBLE_EQ(company.GetCash(), full - 1000 - 20);
}

TEST_F(CompanyFinanceTest, AverageBondRateWeighsByPrincipal)
{
    Company& company = Found(2000000);
    EXPECT_EQ(company.GetAverageBondRate(), 0.0);
    EXPECT_EQ(company.GetCostliestBondIndex(), -1);
    company.IssueBond(300000, 5, 0, 0.04f);
    company.IssueBond(100000, 5, 0, 0.08f);
    // The interest adds up to 12,000 + 8,000 on 400,000, so the average is 0.05 and not the plain
    // mean of 0.06.
    EXPECT_NEAR(company.GetAverageBondRate(), (300000 * 0.04 + 100000 * 0.08) / 400000, 1e-7);
}

TEST_F(CompanyFinanceTest, ABondNeedsARatingOfFiveAndTheScenariosLeave)
{
    // The capital of 500,000 rates 3, below the 5 a bond needs, while 2,000,000 rates 6.
    Company& small = Found(500000);
    EXPECT_FALSE(small.CanIssueBond());
    Company& big = Found(2000000);
    EXPECT_TRUE(big.CanIssueBond());
    fixture.Session().block.flags[kFlagNoBonds] = 1;
    EXPECT_FALSE(big.CanIssueBond());
}

TEST_F(CompanyFinanceTest, BankruptcyHalvesDebtAndTakesTheCash)
{
    Company& company = Found(500000);
    company.IssueBond(500000, 10, 0, 0.05f);
    company.IssueBond(300001, 10, 0, 0.05f);
    company.DeclareBankruptcy();
    EXPECT_EQ(+company.bonds[0].principal, 250000);
    // Halving rounds down, so 300,001 becomes 150,000.
    EXPECT_EQ(+company.bonds[1].principal, 150000);
    EXPECT_EQ(company.GetStatistic(kStatBonds, kYearCurrent), -800001.0 + 400000.0);
    EXPECT_EQ(company.GetCash(), 0.0);
    // The number of shares grows by half, from 10,000 to 15,000.
    EXPECT_EQ(+company.sharesOutstanding, 15000);
    EXPECT_EQ(+company.lastBankruptcyYear, 1871);

    Company& indebted = Found(500000);
    indebted.AddToStatistic(kStatCash, -700000.0f);
    indebted.DeclareBankruptcy();
    // The overdraft was 500,000 - 700,000 = -200,000. Negative cash is halved like other debt, not
    // cleared.
    EXPECT_EQ(indebted.GetCash(), -100000.0);
    Company& inactive = Found(500000);
    inactive.active = 0;
    inactive.DeclareBankruptcy();
    EXPECT_EQ(+inactive.lastBankruptcyYear, 0);
}

TEST_F(CompanyFinanceTest, SharesIssuedAtTheMarketPayAFeeAndMarkTheDate)
{
    Company& company = Found(500000);
    fixture.SetDate(1871, 5, 2);
    const double cash = company.GetCash();
    company.IssueShares(1000, 0, 0.0);
    // The price is cut to whole money before it is multiplied. At a price of 50, the 1,000 shares
    // would bring 50,000 less a fee of 2,500.
    const double price = std::trunc(double(company.sharePrice));
    EXPECT_EQ(+company.sharesOutstanding, 11000);
    EXPECT_DOUBLE_EQ(company.GetCash(), cash + 1000 * price - 0.05 * 1000 * price);
    EXPECT_EQ(+company.lastShareIssue.month, 5);
    // Issuing moves the old last date into the previous one, and a company that has never issued
    // shares carries the year 1800 there.
    EXPECT_EQ(+company.previousShareIssue.year, 1800);
    const double before = company.GetCash();
    // In this mode the given price is used instead of the market's, cut from 20.9 to 20, and no
    // fee is taken.
    company.IssueShares(500, 1, 20.9);
    EXPECT_DOUBLE_EQ(company.GetCash(), before + 500 * 20.0);
    EXPECT_EQ(+company.lastShareIssue.month, 5);
}

TEST_F(CompanyFinanceTest, BuyingBackPaysTwoPercent)
{
    Company& company = Found(500000);
    const double cash = company.GetCash();
    company.BuyBackShares(1000);
    const double price = double(company.sharePrice);
    EXPECT_EQ(+company.sharesOutstanding, 9000);
    // The fee comes on top of the price, so 1.02 times the value leaves the cash. The tolerance
    // covers amounts that pass through float.
    EXPECT_NEAR(company.GetCash(), cash - 1000 * price * 1.02, 0.05);
}

TEST_F(CompanyFinanceTest, HoldingsAndTheLargestShareholders)
{
    Company& company = Found(500000);
    const int32_t a = fixture.CreatePlayer(1);
    const int32_t b = fixture.CreatePlayer(0);
    const int32_t c = fixture.CreatePlayer(0);
    gpdPlayerDB->GetPlayer(a)->SetHolding(company.id, 3000);
    gpdPlayerDB->GetPlayer(b)->SetHolding(company.id, -1000);
    EXPECT_EQ(company.GetNthLargestShareholder(1), 0);
    // A short position does not make a shareholder, so with one real holder the second place is
    // empty and gives -1.
    EXPECT_EQ(company.GetNthLargestShareholder(2), -1);
    gpdPlayerDB->GetPlayer(c)->SetHolding(company.id, 3000);
    EXPECT_EQ(company.GetNthLargestShareholder(2), 2);
    // The two long holdings leave 10,000 - 6,000 shares; the short position is not added back.
    EXPECT_EQ(company.GetUnownedShares(), 4000);
    EXPECT_EQ(company.GetShortedShares(), 1000);
    EXPECT_EQ(company.GetHumanHeldShares(), 3000);
    // Half of the unowned shares may be shorted in the first mode and a quarter in the second,
    // less the 1,000 already short. That leaves 1,000 and 0.
    EXPECT_EQ(company.GetShortableShares(0), 4000 / 2 - 1000);
    EXPECT_EQ(company.GetShortableShares(1), 4000 / 4 - 1000);
    gpdPlayerDB->GetPlayer(a)->active = 0;
    EXPECT_EQ(company.GetUnownedShares(), 7000);
    // The result is a place among the active players, counted from 0. With the first player
    // inactive, the third moves from place 2 to place 1.
    EXPECT_EQ(company.GetNthLargestShareholder(1), 1);
}

TEST_F(CompanyFinanceTest, TheHighestDividendOfAYoungCompany)
{
    Company& company = Found(500000);
    // Cash per share 500,000 / 10,001 is more than 1.25 times the founding allowance of 5 % of the
    // capital spread over the shares.
    EXPECT_FLOAT_EQ(company.GetMaxDividend(), float(1.25 * 25000.0 / 10001.0));
    // The cash is down to 1,000 now, so it sets the limit instead of the founding allowance.
    company.AddToStatistic(kStatCash, -499000.0f);
    EXPECT_FLOAT_EQ(company.GetMaxDividend(), float(1000.0 / 10001.0));
    company.AddToStatistic(kStatCash, -2000.0f);
    // Negative cash gives a dividend of 0, never a negative one.
    EXPECT_EQ(company.GetMaxDividend(), 0.0f);
}

TEST_F(CompanyFinanceTest, IndustriesAreBoughtSoldAndImproved)
{
    Company& company = Found(500000);
    const int32_t building = fixture.AddBuilding(0, 0);
    const double cash = company.GetCash();
    company.AcquireBuilding(building, 80000.0f);
    // This id names no building, so nothing is bought, and the cash check below sees a single
    // payment.
    company.AcquireBuilding(building + 100, 80000.0f);
    Building& bought = *gpdBuildingDB->GetBuilding(building);
    EXPECT_EQ(+bought.ownerCompany, +company.id);
    EXPECT_EQ(company.GetCash(), cash - 80000.0);
    EXPECT_EQ(company.GetStatistic(kStatIndustryValue, kYearCurrent), 80000.0);
    EXPECT_EQ(company.CountIndustries(), 1);
    EXPECT_EQ(company.GetNthIndustryId(1), building);
    company.InvestInBuilding(building, 20000.0f);
    // The improvement adds to the price paid, 80,000 + 20,000, and this sum is what a later sale
    // is measured against.
    EXPECT_EQ(+bought.investedValue, 100000.0f);
    company.SellBuilding(building, 90000.0f);
    EXPECT_EQ(+bought.ownerCompany, 0);
    EXPECT_EQ(+bought.investedValue, 0.0f);
    EXPECT_EQ(company.GetStatistic(kStatIndustryValue, kYearCurrent), 0.0);
    // The sale at 90,000 falls short of the 100,000 invested, and the loss is booked as industry
    // income.
    EXPECT_EQ(company.GetStatistic(kStatIndustryIncome, kYearCurrent), -10000.0);
    EXPECT_EQ(company.GetCash(), cash - 100000.0 + 90000.0);
}

// The new-game setup of one test.
struct SetupScope {
    // The global pointer refers to this object's own member, so it must be cleared when the scope
    // ends. It is set to null and not to an earlier setup, so scopes must not be nested.
    SetupScope() { gptGameSetup = &setup; }
    ~SetupScope() { gptGameSetup = nullptr; }
    GameSetup setup = {};
};

TEST_F(CompanyFinanceTest, InASandboxOnlyTheOwnerChanges)
{
    SetupScope scope;
    scope.setup.bytes[130] = 1;
    Company& company = Found(500000);
    const int32_t building = fixture.AddBuilding(0, 0);
    // Read after the founding, so that an unchanged balance later shows that the purchase was
    // free.
    const double cash = company.GetCash();
    company.AcquireBuilding(building, 80000.0f);
    EXPECT_EQ(+gpdBuildingDB->GetBuilding(building)->ownerCompany, +company.id);
    EXPECT_EQ(company.GetCash(), cash);
}

struct CostCase {
    int32_t difficulty;
    float weight;
    double factor;
};

TEST_F(CompanyFinanceTest, CostFactorsBlendHumanAndComputerTablesByWeight)
{
    SetupScope scope;
    Company& company = Found(500000);
    // Weight 0 takes the human factor and weight 1 the computer's, with a blend between them. At
    // difficulty 3 these are 1.1 and 0.9.
    for (const CostCase& c : {CostCase{0, 0.0f, 0.9}, CostCase{3, 0.0f, 1.1}, CostCase{3, 1.0f, 0.9},
                              CostCase{2, 0.5f, 1.0}, CostCase{1, 0.25f, 1.0}}) {
        scope.setup.bytes[125] = uint8_t(c.difficulty);
        company.computerWeight = c.weight;
        EXPECT_NEAR(company.GetOperatingCostFactor(), c.factor, 1e-9) << c.difficulty << " " << c.weight;
        // Building costs follow the same factor as operating costs in all of these cases.
        EXPECT_NEAR(company.GetBuildCostFactor(), c.factor, 1e-9);
    }
}

} // namespace
