// The company's periodic steps: the month step (upkeep, overhead, interest, dividends, salary), the
// year-end review (chairman, salary, bonus, efficiency, revolt, failure), the year step (roll,
// overhead, matured bonds, splits) and their order in the session's calendar.
#include "Economy/CompanyDB.h"
#include "Economy/PlayerDB.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/MessageHistory.h"
#include "World/MessageTicker.h"

#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Texts are kept short and distinct so that a test can tell from the posted string which branch
// ran. %1 and %2 are filled in by the game: with 305, a company name and a factor of 3 give
// "<name> splits 3 for 1".
const LanguageEntries kTexts = {
    {295, "Dividend cut"},      {296, "Dividend now %1"}, {299, "%2 ousts %1"},   {300, "Ousted"},
    {301, "Warning for %1"},    {302, "%1 is failing"},   {303, "%1 failed"},     {304, "Dissolved"},
    {305, "%1 splits %2 for 1"}, {306, "Split"},          {307, "%1 (gone)"},
};

// The tests drive the company in two ways. EndMonth goes through the session and so covers the
// calendar order, while a direct call to MonthTick, YearEndReview or YearTick isolates one step,
// for which the test must set the clock itself. SetUp puts the clock at June 1872, so a company
// from Found is in its founding year unless Backdate ages it.
class CompanyPeriodicTest : public ::testing::Test {
protected:
    void SetUp() override { fixture.SetDate(1872, 6, 10); }

    // Takes capital before chairman, the reverse of FoundCompany. Chairman 0 leaves the company
    // without a player in the chair. Tests go on using the returned reference after founding
    // further companies, so a company must keep its address while others are added.
    Company& Found(int32_t capital, int32_t chairman = 0)
    {
        return *gpdCompanyDB->GetCompany(fixture.FoundCompany(chairman, capital));
    }
    // The session's month tick at the end of the month (28th, 23:59).
    void EndMonth(int32_t year, int32_t month)
    {
        // The tick carries the clock into the next month, and the company's step sees that new
        // month. To reach a quarter month a test therefore passes the month before it: 8 for
        // September, 11 for December.
        fixture.SetDate(year, month, 28, 23, 59);
        fixture.Session().MonthTick();
    }
    // Founding date, founding minute and the chairman's start year must move together, or the
    // company's age and the chairman's tenure would disagree. Ledger columns stay as they are;
    // tests that need a past write the older columns themselves.
    static void Backdate(Company& company, int32_t years)
    {
        company.foundingDate.year = uint16_t(company.foundingDate.year - years);
        company.foundingMinute -= years * kMinutesPerYear;
        company.chairmanStartYear -= years;
    }
    // The ledger bytes, to tell a step that changed nothing.
    static std::vector<uint8_t> Bytes(const Company& company)
    {
        // Copies the whole object, not just the ledger array, so a change to any field of the
        // company makes the comparison fail.
        std::vector<uint8_t> bytes(sizeof company);
        std::memcpy(bytes.data(), &company, sizeof company);
        return bytes;
    }

    SessionFixture fixture{kTexts};
};

// The yearly rates behind the figures: 5% of the 240,000 track value is 12,000, or 1,000 a month;
// 5% of 480,000 gives 2,000; an overhead of 6,000 gives 500.
TEST_F(CompanyPeriodicTest, TheMonthStepChargesUpkeepOverheadInterestAndSalary)
{
    const int32_t chairmanId = fixture.CreatePlayer(0, 0.0);
    Company& company = Found(500000, chairmanId);
    company.AddToStatistic(kStatTrackValue, 240000.0f);
    company.AddToStatistic(kStatStationValue, 480000.0f);
    company.tradingPressure = 1000.0f;
    fixture.SetDate(1872, 7, 1); // no quarter month: no dividend
    // Read after the set-up, so that the differences below come from the month step alone.
    const double cash = company.GetCash();
    company.MonthTick();
    EXPECT_FLOAT_EQ(float(company.GetStatistic(kStatTrackUpkeep, kYearCurrent)), -1000.0f);
    EXPECT_FLOAT_EQ(float(company.GetStatistic(kStatStationUpkeep, kYearCurrent)), -2000.0f);
    EXPECT_FLOAT_EQ(float(company.GetStatistic(kStatOverhead, kYearCurrent)), -500.0f);
    const double interest = company.GetStatistic(kStatInterest, kYearCurrent);
    // Fixes the order of the step: interest is earned on the cash left after 1,000 + 2,000 + 500
    // of costs, but before the salary is taken.
    EXPECT_NEAR(interest, (cash - 3500.0) * company.GetDepositRate() / 12.0, 0.01);
    EXPECT_FLOAT_EQ(float(company.GetStatistic(kStatSalary, kYearCurrent)), float(-10000.0 / 12.0));
    // The chairman receives whole dollars, 833, while the company's ledger books the full 833.33.
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(chairmanId)->cash, 833.0);
    EXPECT_NEAR(company.GetCash(), cash - 1000 - 2000 - 500 + interest - 10000.0 / 12.0, 0.05);
    // Trading pressure fades by a tenth in a month, from 1,000 to 900.
    EXPECT_FLOAT_EQ(+company.tradingPressure, 900.0f);
}

// The free-build flag drops upkeep and overhead but not the salary, which is charged here even
// though no player holds the chair.
TEST_F(CompanyPeriodicTest, NoUpkeepOrOverheadWhereBuildingIsFree)
{
    Company& company = Found(500000);
    company.AddToStatistic(kStatTrackValue, 240000.0f);
    fixture.Session().block.flags[kFlagFreeBuild] = 1;
    company.MonthTick();
    EXPECT_EQ(company.GetStatistic(kStatTrackUpkeep, kYearCurrent), 0.0);
    EXPECT_EQ(company.GetStatistic(kStatOverhead, kYearCurrent), 0.0);
    EXPECT_LT(company.GetStatistic(kStatSalary, kYearCurrent), 0.0);
}

TEST_F(CompanyPeriodicTest, TheComputerWeightFollowsTheHumanShareholders)
{
    Company& company = Found(500000);
    const int32_t human = fixture.CreatePlayer(1);
    gpdPlayerDB->GetPlayer(human)->SetHolding(company.id, 10000);
    company.MonthTick();
    // The weight is 0.92 plus 0.08 times the mean of the share not in human hands and 1. The
    // human's part is taken over 10,001, one more than the shares outstanding, so it stays just
    // below 1 and the weight comes to about 0.96.
    EXPECT_FLOAT_EQ(+company.computerWeight, float(0.92 + 0.08 * (1.0 - 10000.0 / 10001.0 + 1.0) / 2.0));
    company.SetChairman(human);
    company.MonthTick();
    // A human chairman sets the weight to 0 outright, whatever the holdings are.
    EXPECT_EQ(+company.computerWeight, 0.0f);
}

TEST_F(CompanyPeriodicTest, DividendsArePaidInQuarterMonthsOnly)
{
    Company& company = Found(500000);
    const int32_t shortSeller = fixture.CreatePlayer(0, 1000000.0);
    const int32_t holder = fixture.CreatePlayer(0, 0.0);
    // SetHolding changes the holding without a trade, so the players' cash still has its starting
    // value and the exact comparisons below see the dividend alone.
    gpdPlayerDB->GetPlayer(shortSeller)->SetHolding(company.id, -2000);
    gpdPlayerDB->GetPlayer(holder)->SetHolding(company.id, 3000);
    company.dividendPerShare = 1.0f;
    // The month step of June runs once the clock has turned to July, not a quarter month.
    for (int32_t month : {7, 8}) {
        fixture.SetDate(1872, month, 1);
        company.MonthTick();
        EXPECT_EQ(+company.dividendsPaidThisYear, 0.0f) << month;
    }
    fixture.SetDate(1872, 9, 1);
    const double cash = company.GetCash();
    company.MonthTick();
    // The rate is per year and a quarter of it is paid: 1.00 gives 0.25 a share. The holder of
    // 3,000 shares gets 750, and the short seller of 2,000 has to pay 500.
    EXPECT_EQ(+company.dividendsPaidThisYear, 0.25f);
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(shortSeller)->cash, 1000000.0 - 500.0);
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(holder)->cash, 750.0);
    // The company pays on its 10,000 outstanding shares, which is 2,500. The extra 1 is slack for
    // the other bookings of the month.
    EXPECT_LT(company.GetCash(), cash - 10000 * 0.25 + 1.0);
}

TEST_F(CompanyPeriodicTest, ADividendTheCompanyCannotAffordIsCut)
{
    Company& company = Found(500000);
    fixture.Session().SetCurrentCompanyId(company.id);
    company.dividendPerShare = 10.0f;
    // Runs September's step, a quarter month. The cap is 1.25 * 25,000 / 10,001, about 3.12 a
    // share, so the 10.00 asked for is cut before anything is paid.
    EndMonth(1872, 8);
    // At most 1.25 times the founding allowance over the shares.
    EXPECT_FLOAT_EQ(+company.dividendPerShare, float(1.25 * 25000.0 / 10001.0));
    ASSERT_NE(fixture.Session().GetNoticeQueue(), nullptr);
    // A search from position 0 that returns 0 is a prefix test; the amount after the dollar sign
    // is left open.
    EXPECT_EQ(std::string(fixture.Session().GetNoticeQueue()->text).rfind("Dividend now $", 0), 0u);

    // Takes out more than the founding capital, so that the December payment meets a company
    // without money. The dividend then drops to 0 and the year's total stays at September's
    // quarter, about 0.78 a share.
    company.AddToStatistic(kStatCash, -600000.0f);
    EndMonth(1872, 11);
    EXPECT_EQ(+company.dividendPerShare, 0.0f);
    EXPECT_EQ(+company.dividendsPaidThisYear, float(1.25 * 25000.0 / 10001.0 * 0.25));
}

TEST_F(CompanyPeriodicTest, DecembersCostsFallIntoTheNewYear)
{
    Company& company = Found(500000);
    EndMonth(1872, 11);
    const double novemberOverhead = company.GetStatistic(kStatOverhead, kYearCurrent);
    EndMonth(1872, 12);
    EXPECT_EQ(+fixture.Session().GetDate().year, 1873);
    // A calendar year picks the closed column. It still equals the figure read after November's
    // tick, which shows that the December tick booked nothing more into 1872.
    EXPECT_EQ(company.GetStatistic(kStatOverhead, 1872), novemberOverhead);
    // The year step set the overhead anew before December's month step charged a twelfth of it.
    EXPECT_EQ(+company.overhead, 1000);
    EXPECT_FLOAT_EQ(float(company.GetStatistic(kStatOverhead, kYearCurrent)), float(-1000.0 / 12.0));
}

TEST_F(CompanyPeriodicTest, TheYearEndReviewSnapshotsTheLiveStatistics)
{
    Company& company = Found(500000);
    // Breakdowns are counted live. The review has to write them to the year's column before the
    // ledger rolls, or 1872 would lose them and 1873 would start with them.
    company.CountBreakdown();
    company.CountBreakdown();
    EndMonth(1872, 12);
    EXPECT_EQ(company.GetStatistic(kStatBreakdowns, 1872), 2.0);
    EXPECT_EQ(company.GetStatistic(kStatBreakdowns, kYearCurrent), 0.0);
    EXPECT_EQ(company.GetStatistic(kStatBreakdowns, kYearLifetime), 2.0);
    EXPECT_EQ(company.GetStatistic(kStatSalaryRate, 1872), double(+company.salary));
    EXPECT_GT(company.GetStatistic(kStatSharePrice, 1872), 0.0);
}

// The huge revenue would lift the salary target far above 10,000, so it is the level that holds
// the salary. The review is called directly, which keeps monthly salary out of the chairman's
// cash.
TEST_F(CompanyPeriodicTest, NoRiseAndNoBonusBelowLevelSeven)
{
    const int32_t chairmanId = fixture.CreatePlayer(0, 0.0);
    Company& company = Found(500000, chairmanId);
    company.AddToStatisticAndCash(kStatFreightRevenue, 1.0e8f, 1);
    company.AddToStatisticAndCash(kStatOperatingCosts, -1.2e8f, 1);
    fixture.SetDate(1872, 12, 28, 23, 59);
    company.YearEndReview();
    // Guards the premise of the test. The level is (rating + 58) / 9 in whole numbers: a rating of
    // 4 gives 62 / 9 = 6, and 5 gives 63 / 9 = 7.
    ASSERT_LE((company.chairmanRating + 58) / 9, 6);
    EXPECT_EQ(+company.salary, 10000);
    EXPECT_EQ(+company.lastYearSalary, 10000);
    EXPECT_EQ(+company.lastBonusAmount, 0);
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(chairmanId)->cash, 0.0);
}

TEST_F(CompanyPeriodicTest, ANegativeRevenueGivesTheSalaryOfNoRevenue)
{
    Company& company = Found(500000);
    company.AddToStatisticAndCash(kStatIndustryIncome, -5.0e6f, 1);
    company.salary = 3600;
    fixture.SetDate(1872, 12, 28, 23, 59);
    company.YearEndReview();
    ASSERT_LE((company.chairmanRating + 58) / 9, 6);
    // The root of a revenue below 0 is taken as 0: the target still counts the rating.
    const int32_t target = int32_t(200.0 * (3.0 * company.chairmanRating + 120.0) * 0.1);
    // The new salary leans on the old one. With a rating of 0 the target is 200 * 120 * 0.1 =
    // 2,400, and the blend is 2,340 + 840 = 3,180.
    int32_t expected = int32_t(0.65 * 3600 + 0.35 * target);
    // Adding 500 before the whole-number division rounds to the nearest thousand: 3,180 becomes
    // 3,680 / 1,000 = 3, so 3,000.
    expected = (expected + 500) / 1000 * 1000;
    // The result has a floor of 1,000 and, as this level allows no rise, a ceiling at the old
    // 3,600.
    EXPECT_EQ(+company.salary, expected < 1000 ? 1000 : (expected > 3600 ? 3600 : expected));
}

TEST_F(CompanyPeriodicTest, AWellRatedChairmanGetsARiseAndABonus)
{
    const int32_t chairmanId = fixture.CreatePlayer(0, 0.0);
    Company& company = Found(500000, chairmanId);
    Backdate(company, 3);
    company.chairmanRating = 200;
    company.AddToStatisticAndCash(kStatFreightRevenue, 4.0e6f, 1);
    fixture.SetDate(1872, 12, 28, 23, 59);
    company.YearEndReview();
    // Level 8 needs a rating of at least 14, since (14 + 58) / 9 = 8. The rating is read after the
    // review, so the start at 200 leaves ample room for whatever the review changes.
    ASSERT_GE((company.chairmanRating + 58) / 9, 8);
    EXPECT_GT(+company.salary, 10000);
    EXPECT_EQ(+company.salary % 1000, 0);
    // The bonus is at least 5,000, paid to the chairman and booked as salary.
    EXPECT_EQ(+company.lastBonusAmount, 5000);
    EXPECT_EQ(+company.lastBonusYear, 1872);
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(chairmanId)->cash, 5000.0);
    EXPECT_EQ(company.GetStatistic(kStatSalary, kYearCurrent), -5000.0);
}

// A company in its founding year gets the neutral 1.0. One that is six years old with a strong
// profit drops to 0.8, and the same company, reviewed again with a human chairman, gets 0.9.
TEST_F(CompanyPeriodicTest, TheEfficiencyFactorStaysWithinItsBand)
{
    Company& young = Found(500000);
    fixture.SetDate(1872, 12, 28, 23, 59);
    young.YearEndReview();
    EXPECT_EQ(+young.efficiencyFactor, 1.0f);
    Company& profitable = Found(500000);
    Backdate(profitable, 6);
    profitable.AddToStatisticAndCash(kStatFreightRevenue, 1.0e6f, 1);
    profitable.YearEndReview();
    EXPECT_EQ(+profitable.efficiencyFactor, 0.8f);
    const int32_t human = fixture.CreatePlayer(1);
    profitable.SetChairman(human);
    profitable.YearEndReview();
    EXPECT_EQ(+profitable.efficiencyFactor, 0.9f);
}

TEST_F(CompanyPeriodicTest, BondsAreRepaidInTheirMaturityYear)
{
    // The bonds issued first and last mature within a year and the middle one runs on. Repaying
    // must therefore close the gaps without skipping a neighbour, leaving the 200,000 bond in slot
    // 0.
    Company& company = Found(2000000);
    company.IssueBond(100000, 1, 0, 0.05f);
    company.IssueBond(200000, 2, 0, 0.05f);
    company.IssueBond(300000, 1, 0, 0.05f);
    const double cash = company.GetCash();
    EndMonth(1872, 12);
    EXPECT_EQ(+company.bondCount, 1);
    EXPECT_EQ(+company.bonds[0].principal, 200000);
    // The statistic holds the debt as a negative balance that survives the year roll: 600,000
    // issued less 400,000 repaid leaves -200,000.
    EXPECT_EQ(company.GetStatistic(kStatBonds, kYearCurrent), -200000.0);
    // The 50,000 is slack for interest and the other bookings that fall into the same tick.
    EXPECT_LT(company.GetCash(), cash - 400000.0 + 50000.0);
}

struct SplitCase {
    double price;
    int32_t factor;
};

// The expected factors step at multiples of 50: 101 to 150 gives 2, 151 to 200 gives 3, and 1,000
// gives 19. Prices on a multiple and just beside it are listed because a rounding difference in
// the division would show there first.
TEST(CompanySplitFactorTest, TheFactorTakesTheRateInSinglePrecision)
{
    for (const SplitCase& c : {SplitCase{101, 2}, SplitCase{149, 2}, SplitCase{150, 2}, SplitCase{151, 3},
                               SplitCase{200, 3}, SplitCase{201, 4}, SplitCase{1000, 19}})
        EXPECT_EQ(StockSplitFactor(c.price), c.factor) << c.price;
}

TEST_F(CompanyPeriodicTest, AnExpensiveStockSplitsAtTheYearEnd)
{
    Company& company = Found(500000);
    fixture.Session().SetCurrentCompanyId(company.id);
    const int32_t holderId = fixture.CreatePlayer(1, 0.0);
    Player& holder = *gpdPlayerDB->GetPlayer(holderId);
    holder.SetHolding(company.id, 3000);
    // Raises the share value past 100, the level at which the stock is due to split.
    company.AddToStatistic(kStatCash, 2500000.0f);
    company.dividendPerShare = 3.0f;
    // Placed four years back to show two things at once: the roll moves it to column 5, and the
    // split divides past dividends as well.
    company.ledger[kStatDividend][4] = 6.0;
    fixture.SetDate(1872, 12, 28, 23, 59);
    // One minute past the 28th, 23:59 is the new year, which is where the clock stands when the
    // session runs the year step.
    fixture.Session().SetClock(fixture.Session().GetMinutes() + 1);
    // The price must be taken before YearTick, because the split changes it. The expected factor
    // is then worked out from the same price.
    const double price = company.ComputeSharePrice(0, 0);
    ASSERT_GT(price, 100.0);
    const int32_t factor = StockSplitFactor(price);
    ASSERT_GE(factor, 2);
    const float initial = company.initialSharePrice;
    company.YearTick();
    EXPECT_EQ(+company.sharesOutstanding, 10000 * factor);
    // Shares are multiplied and per-share figures divided by the same factor, so what a holder is
    // due stays the same: 3,000 shares at 3.00 and 6,000 at 1.50 both make 9,000.
    EXPECT_EQ(holder.GetHolding(company.id), 3000 * factor);
    EXPECT_FLOAT_EQ(+company.dividendPerShare, 3.0f / float(factor));
    EXPECT_FLOAT_EQ(+company.initialSharePrice, initial / float(factor));
    EXPECT_DOUBLE_EQ(+company.ledger[kStatDividend][5], 6.0 / factor);
    EXPECT_LT(company.GetSharePrice(), 100.0f);
    // The split of the current company becomes a news item; the one further down, of a company
    // that is not current, is counted at the ticker.
    const NewsItem* news = gptMessageHistory->GetNewest();
    ASSERT_NE(news, nullptr);
    EXPECT_STREQ(news->headline, "Split");
    EXPECT_EQ(std::string(news->text), std::string(company.name) + " splits " + std::to_string(factor) + " for 1");

    // Another company's split goes to the ticker.
    Company& other = Found(500000);
    other.AddToStatistic(kStatCash, 2500000.0f);
    // Leaves the founding minute, so that the share value is worked out again with the added cash
    // in it.
    fixture.Session().SetClock(fixture.Session().GetMinutes() + 1);
    const int32_t posts = gptMessageTicker->PostCount();
    other.YearTick();
    EXPECT_EQ(gptMessageTicker->PostCount(), posts + 1);
    EXPECT_EQ(gptMessageTicker->LastKind(), 18);
}

// A company whose last `years` years failed on every count, this year included.
void MakeFailing(Company& company, int32_t years)
{
    // Booking the loss to cash too takes out more than the 500,000 of capital, so one call makes
    // both the result and the cash bad.
    company.AddToStatisticAndCash(kStatOperatingCosts, -600000.0f, 1);
    // The count includes the current year: 3 fills columns 1 and 2, and 2 fills column 1.
    for (int32_t back = 1; back < years; ++back) {
        company.ledger[kStatSharePrice][back] = 4.0;
        company.ledger[kStatCash][back] = -50000.0;
        company.ledger[kStatOperatingCosts][back] = -50000.0;
    }
}

TEST_F(CompanyPeriodicTest, TwoFailingYearsWarnAndTheThirdDissolves)
{
    Company& company = Found(500000);
    fixture.Session().SetCurrentCompanyId(company.id);
    Backdate(company, 3);
    MakeFailing(company, 2);
    fixture.SetDate(1872, 12, 28, 23, 59);
    company.YearEndReview();
    EXPECT_EQ(+company.active, 1);
    ASSERT_NE(fixture.Session().GetNoticeQueue(), nullptr);
    EXPECT_EQ(std::string(fixture.Session().GetNoticeQueue()->text), std::string(company.name) + " is failing");

    // Founded a minute earlier: the share value cached at founding is not the one reviewed.
    fixture.SetDate(1872, 12, 28, 23, 58);
    Company& doomed = Found(500000);
    Backdate(doomed, 3);
    MakeFailing(doomed, 3);
    // Copied first, because dissolving the company rewrites its name.
    const std::string name = doomed.name;
    fixture.SetDate(1872, 12, 28, 23, 59);
    doomed.YearEndReview();
    EXPECT_EQ(+doomed.active, 0);
    EXPECT_EQ(std::string(doomed.name), name + " (gone)");
    EXPECT_STREQ(gptMessageHistory->GetNewest()->text, (name + " failed").c_str());
    EXPECT_STREQ(gptMessageHistory->GetNewest()->headline, "Dissolved");
}

// Runs the same failing company under each protection in turn. The last case has none and must
// dissolve, which proves that the protections, and not the figures, saved the others.
TEST_F(CompanyPeriodicTest, ProtectionKeepsAFailingCompany)
{
    struct Protection {
        const char* name;
        std::function<void(SessionFixture&, int32_t)> set;
        int32_t active;
    };
    const Protection protections[] = {
        {"scenario", [](SessionFixture& f, int32_t on) { f.Session().block.flags[kFlagProtectChairmen] = on; }, 1},
        {"option", [](SessionFixture& f, int32_t on) { f.SetOption(GameOption::kNoChairmanOusters, on); }, 1},
        {"editor", [](SessionFixture& f, int32_t on) { f.Host().editorMode = on != 0; }, 1},
        {"none", [](SessionFixture&, int32_t) {}, 0},
    };
    for (const Protection& protection : protections) {
        // The previous round left the clock in December; each company has to be founded in June
        // again to be reviewed at the same age.
        fixture.SetDate(1872, 6, 10);
        Company& company = Found(500000);
        Backdate(company, 3);
        MakeFailing(company, 3);
        protection.set(fixture, 1);
        fixture.SetDate(1872, 12, 28, 23, 59);
        company.YearEndReview();
        EXPECT_EQ(+company.active, protection.active) << protection.name;
        // Lifted again so that the next case tests its own protection alone.
        protection.set(fixture, 0);
    }
}

TEST_F(CompanyPeriodicTest, ShareholdersWarnThenOustAPoorChairman)
{
    const int32_t chairmanId = fixture.CreatePlayer(1, 0.0);
    fixture.Session().SetCurrentPlayer(chairmanId);
    Company& company = Found(500000, chairmanId);
    Backdate(company, 2);
    company.chairmanRating = -80;
    // Last year's rating has to be poor as well as the present one; the chairman is judged on his
    // record here, not on the company's money.
    company.ledger[kStatChairmanRating][1] = -20.0;
    fixture.SetDate(1872, 12, 28, 23, 59);
    company.YearEndReview();
    EXPECT_EQ(+company.chairman, chairmanId);
    EXPECT_EQ(+company.lastWarningYear, 1872);
    ASSERT_NE(fixture.Session().GetNoticeQueue(), nullptr);
    EXPECT_EQ(std::string(fixture.Session().GetNoticeQueue()->text), "Warning for " + std::string(company.name));

    // Moves the columns by a year without the rest of the year step. Both ratings are then set
    // again, so the second review meets the same poor record, this time with a warning from the
    // year before.
    company.RollLedger();
    company.ledger[kStatChairmanRating][1] = -20.0;
    company.chairmanRating = -80;
    fixture.SetDate(1873, 12, 28, 23, 59);
    company.YearEndReview();
    EXPECT_EQ(+company.chairman, 0);
    // The link between company and chairman is kept on both sides, and an ouster must clear both.
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(chairmanId)->chairedCompany, 0);
    EXPECT_STREQ(gptMessageHistory->GetNewest()->headline, "Ousted");
}

TEST_F(CompanyPeriodicTest, InactiveCompaniesAreSkippedButKeepTheirLedger)
{
    Company& company = Found(500000);
    company.AddToStatisticAndCash(kStatFreightRevenue, 1000.0f, 1);
    company.Dissolve();
    // Taken after Dissolve, so the comparison covers the three steps and not the dissolution. An
    // unchanged ledger also means that an inactive company's years do not roll.
    const std::vector<uint8_t> before = Bytes(company);
    company.MonthTick();
    company.YearEndReview();
    company.YearTick();
    EXPECT_EQ(Bytes(company), before);
    EXPECT_EQ(company.GetStatistic(kStatFreightRevenue, kYearCurrent), 1000.0);
}

TEST_F(CompanyPeriodicTest, TheYearsBeforeTheStartOnlyRollTheLedger)
{
    Company& company = Found(500000);
    company.AddToStatisticAndCash(kStatFreightRevenue, 1000.0f, 1);
    fixture.Session().preStart = 1;
    const double cash = company.GetCash();
    company.MonthTick();
    company.YearEndReview();
    EXPECT_EQ(company.GetCash(), cash);
    company.YearTick();
    EXPECT_EQ(+company.ledger[kStatFreightRevenue][1], 1000.0);
    // Still the founding figure. A normal year step would have set the overhead anew, as the
    // December test shows with 1,000.
    EXPECT_EQ(+company.overhead, 6000);
}

TEST_F(CompanyPeriodicTest, TwoYearsOfTradingAndMonths)
{
    const int32_t human = fixture.CreatePlayer(1, 500000.0);
    const int32_t computer = fixture.CreatePlayer(0, 2000000.0);
    fixture.Session().SetCurrentPlayer(human);
    Company& own = Found(5000000, human);
    Company& rival = Found(3000000, computer);
    Player& player = *gpdPlayerDB->GetPlayer(human);
    Player& opponent = *gpdPlayerDB->GetPlayer(computer);
    // Counts months through from June 1872 and splits them into year and month: 12 gives December
    // 1872, 13 gives January 1873, and the last, 29, gives May 1874.
    for (int32_t month = 6; month < 6 + 24; ++month) {
        const int32_t year = 1872 + (month - 1) / 12;
        const int32_t m = (month - 1) % 12 + 1;
        own.AddToStatisticAndCash(kStatFreightRevenue, 60000.0f, 1);
        own.AddToStatisticAndCash(kStatOperatingCosts, -35000.0f, 1);
        rival.AddToStatisticAndCash(kStatSpecialRevenue, 20000.0f, 1);
        fixture.SetDate(year, m, 10);
        if (year == 1872 && m <= 9)
            player.BuyShares(own.id, 1000, 1, 0);
        opponent.BuyShares(rival.id, 1000, 0, 0);
        // The opponent never buys these shares, so the sales in April, August and December open a
        // short position; the negative holding is checked at the end.
        if (m % 4 == 0)
            opponent.SellShares(own.id, 1000);
        EndMonth(year, m);
    }
    EXPECT_EQ(+fixture.Session().GetDate().year, 1874);
    for (Company* company : {&own, &rival}) {
        EXPECT_TRUE(std::isfinite(company->GetCash()));
        EXPECT_GT(company->GetSharePrice(), 0.0f);
        EXPECT_LT(company->GetStatistic(kStatOverhead, 1873), 0.0);
        EXPECT_GT(company->GetStatistic(kStatRevenue, 1873), 0.0);
        EXPECT_GE(company->GetStatistic(kStatCreditRating, kYearCurrent), 0.0);
        EXPECT_LE(company->GetStatistic(kStatCreditRating, kYearCurrent), 10.0);
    }
    // Twelve bookings of 60,000, exactly. January's comes after December's tick has rolled the
    // year, so no booking slips into a neighbouring year.
    EXPECT_DOUBLE_EQ(own.GetStatistic(kStatFreightRevenue, 1873), 12 * double(60000.0f));
    EXPECT_GT(player.GetHolding(own.id), 0);
    EXPECT_GT(opponent.GetHolding(rival.id), 0);
    EXPECT_LT(opponent.GetHolding(own.id), 0);
    EXPECT_NE(+player.history[0][0], 0.0);
    EXPECT_GE(player.GetMarginNetWorth(1), 0.0);
}

} // namespace
