// Players: creation, wealth at stored and live prices, buying and selling with the trading pressure,
// margin and short selling, block sizes, founding money, monthly interest, the yearly history and
// margin calls.
#include "Economy/CompanyDB.h"
#include "Economy/PlayerDB.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/OpponentTable.h"

#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The tests supply their own short texts, so a dialog or notice can be compared word for word: 287
// with month text 55 gives "Margin call until April".
const LanguageEntries kTexts = {
    {55, "April"},          {271, "Need %1, have %2"}, {287, "Margin call until %1"},
    {288, "Sold %1 of %2"}, {289, "Bought %1 of %2"},  {290, "Shorts of %1: %2 bought back"},
    {2951, "Player %1"},    {2952, "Not in this scenario"},
};

// Each test starts with a new session on 10 March 1872. The helpers return references to the
// table's records so that a test can change fields directly and then watch the effect.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { fixture.SetDate(1872, 3, 10); }

    Player& Create(int32_t human, double cash = 100000.0)
    {
        return *gpdPlayerDB->GetPlayer(fixture.CreatePlayer(human, cash));
    }
    // The arguments are swapped on the way to the fixture, which takes the chairman first. A
    // capital of 500,000 or 1,000,000 starts at a price of 50, so it buys 10,000 or 20,000 shares.
    Company& Found(int32_t capital, int32_t chairman = 0)
    {
        return *gpdCompanyDB->GetCompany(fixture.FoundCompany(chairman, capital));
    }
    // WhoMayBuyAndSell moves the clock on after changing a company's figures and before it asks
    // for the price again.
    void NextMinute() { fixture.Session().SetClock(fixture.Session().GetMinutes() + 1); }

    SessionFixture fixture{kTexts};
};

// Init without a name makes a human called by number; Init with a name makes a computer player.
// Overlong texts are cut, the profile to 300 characters and the name to 30.
TEST_F(PlayerTest, CreationSetsTheDefaultsAndMarksAnOpponentRow)
{
    const int32_t firstId = gpdPlayerDB->AddRecord(nullptr, 0, 0, 0);
    Player& first = *gpdPlayerDB->GetPlayer(firstId);
    first.Init(firstId, 7, nullptr, std::string(400, 'p').c_str(), 12);
    EXPECT_EQ(+first.active, 1);
    EXPECT_EQ(+first.human, 1);
    EXPECT_EQ(+first.cash, 100000.0);
    EXPECT_EQ(+first.creationValue, 7);
    EXPECT_EQ(+first.opponentRow, 12);
    EXPECT_STREQ(first.name, "Player 1");
    EXPECT_EQ(std::strlen(+first.profile), 300u);
    EXPECT_EQ(+first.severalPlayersFlags[0], 0);
    EXPECT_EQ(+first.creationFlags[1], 1);
    EXPECT_EQ(+first.modifierStamp, 1);
    // The first decision falls on a whole day somewhere from 45 to 270 days ahead, so the test
    // checks the range and the remainder and not one value. With fast opponents the wait is 3 days
    // at most.
    EXPECT_GE(+first.nextDecisionTime, 45 * kMinutesPerDay);
    EXPECT_LE(+first.nextDecisionTime, 270 * kMinutesPerDay);
    EXPECT_EQ(+first.nextDecisionTime % kMinutesPerDay, 0);
    // The sum over the whole table shows that one row was marked and no other with it. It is taken
    // before the second player is made, who would mark another.
    int32_t taken = 0;
    for (int32_t row = 0; row < kOpponentRowCount; ++row)
        taken += GetOpponentRow(row)->taken;
    EXPECT_EQ(taken, 1);

    fixture.SetOption(GameOption::kFastOpponents, 1);
    const int32_t secondId = gpdPlayerDB->AddRecord(nullptr, 0, 0, 0);
    Player& second = *gpdPlayerDB->GetPlayer(secondId);
    second.Init(secondId, 0, std::string(40, 'n').c_str(), "", 3);
    EXPECT_EQ(+second.human, 0);
    EXPECT_EQ(std::string(second.name), std::string(30, 'n'));
    EXPECT_EQ(+second.severalPlayersFlags[1], 1);
    EXPECT_LE(+second.nextDecisionTime, 3 * kMinutesPerDay);
}

TEST_F(PlayerTest, EveryOpponentRowIsTakenOnceWhileAnyIsFree)
{
    for (int32_t n = 0; n < kOpponentRowCount; ++n)
        Create(0);
    for (int32_t row = 0; row < kOpponentRowCount; ++row)
        EXPECT_EQ(+GetOpponentRow(row)->taken, 1) << row;
    // No row is free for this one. The creation still has to finish, which a search that runs
    // until it meets a free row would not.
    Create(0);
}

// The slots run from 0 to kHoldingSlots - 1. Both neighbours of that range are tried, and
// chairedCompany and the cash are checked for side effects of a stray write or trade.
TEST_F(PlayerTest, HoldingsOutsideTheTableAreNeitherReadNorWritten)
{
    Player& player = Create(1);
    const double cash = player.cash;
    player.SetHolding(kHoldingSlots, 500);
    player.SetHolding(-1, 500);
    EXPECT_EQ(player.GetHolding(kHoldingSlots), 0);
    EXPECT_EQ(player.GetHolding(-1), 0);
    EXPECT_EQ(+player.chairedCompany, 0);
    EXPECT_EQ(player.BuyShares(kHoldingSlots, 1000, 1, 1), 0);
    player.SellShares(kHoldingSlots, 1000);
    EXPECT_FALSE(player.CanBuyShares(kHoldingSlots, 1, 1000));
    EXPECT_FALSE(player.CanSellShares(-5, 1, 1000, 0));
    EXPECT_EQ(+player.cash, cash);
}

// Shares bought without end (or holdings from a damaged save) stop at the int32 range: a trade the
// holding cannot count is refused and changes nothing.
TEST_F(PlayerTest, AHoldingNearTheInt32LimitRefusesTradesItCannotCount)
{
    Company& company = Found(1000000);
    struct Case {
        const char* what;
        int32_t holding, count;
        bool bought;
    };
    // The first two rows are one share apart: INT32_MAX - 1000 + 1000 is exactly the limit and
    // passes, while INT32_MAX - 999 + 1000 would be one more and is refused.
    const Case buys[] = {
        {"up to the limit", INT32_MAX - 1000, 1000, true},
        {"one share past the limit", INT32_MAX - 999, 1000, false},
        {"at the limit", INT32_MAX, 1, false},
        {"the largest count onto a holding", 1, INT32_MAX, false},
    };
    for (const Case& c : buys) {
        // The cash of 1e12 rules out a refusal for lack of money.
        Player& player = Create(0, 1e12);
        player.SetHolding(company.id, c.holding);
        const double cash = player.cash;
        EXPECT_EQ(player.BuyShares(company.id, c.count, 1, 1), c.bought ? 1 : 0) << c.what;
        // The sum is formed only for a case that was bought, so the test itself never overflows.
        EXPECT_EQ(player.GetHolding(company.id), c.bought ? c.holding + c.count : c.holding) << c.what;
        EXPECT_EQ(player.cash == cash, !c.bought) << c.what;
        // The holding is cleared because the company is shared by the cases, and the next buyer
        // should not meet shares still held by this one.
        player.SetHolding(company.id, 0);
    }

    // A holder past every share there is leaves no room to short for a seller already short to
    // the limit.
    Player& holder = Create(0);
    Player& seller = Create(0);
    // Holdings are set directly, since no run of normal trades would reach these figures. Selling
    // 1000 more from INT32_MIN + 10 would wrap round to a large positive holding.
    holder.SetHolding(company.id, INT32_MAX);
    seller.SetHolding(company.id, INT32_MIN + 10);
    const double cash = seller.cash;
    EXPECT_LT(company.GetShortableShares(0), 0);
    seller.SellShares(company.id, 1000);
    EXPECT_EQ(seller.GetHolding(company.id), INT32_MIN + 10);
    EXPECT_EQ(+seller.cash, cash);
}

// With argument 1 the values use the company's sharePrice field; with 0 the price is worked out
// apart from it. Setting the field to 10 therefore moves only the first.
TEST_F(PlayerTest, StockValuesAtStoredAndLivePrices)
{
    Company& a = Found(500000); // price 50
    Company& b = Found(500000);
    Player& player = Create(1, 1000.0);
    player.SetHolding(a.id, 2000);
    player.SetHolding(b.id, -1000);
    EXPECT_EQ(player.GetStockValue(1), 2000 * 50.0 - 1000 * 50.0);
    // For margin, owned shares count half and shorted ones one and a half times: 50,000 - 75,000 =
    // -25,000, although the plain value of the same holdings is +50,000.
    EXPECT_EQ(player.GetMarginStockValue(1), 2000 * 50.0 * 0.5 - 1000 * 50.0 * 1.5);
    EXPECT_EQ(player.GetNetWorth(1), 1000.0 + 50000.0);
    EXPECT_EQ(player.GetMarginNetWorth(1), 1000.0 - 25000.0);
    EXPECT_EQ(player.GetWealthPart(0), 1000.0);
    EXPECT_EQ(player.GetWealthPart(1), player.GetStockValue(0));
    EXPECT_EQ(player.GetWealthPart(3), 1000.0 + player.GetStockValue(0));
    EXPECT_EQ(player.GetWealthPart(2), 0.0);
    a.sharePrice = 10.0f;
    EXPECT_EQ(player.GetStockValue(1), 2000 * 10.0 - 1000 * 50.0);
    EXPECT_EQ(player.GetStockValue(0), 2000 * 50.0 - 1000 * 50.0);
    EXPECT_FALSE(player.OwnsAllShares(a.id));
    player.SetHolding(a.id, a.sharesOutstanding);
    EXPECT_TRUE(player.OwnsAllShares(a.id));
    // Company id 0 stands for none, so nobody owns all of it.
    EXPECT_FALSE(player.OwnsAllShares(0));
}

// Both buyers order the same number of shares in the same minute, so the higher second cost can
// come only from the first purchase.
TEST_F(PlayerTest, PurchasesPressThePriceUpForTheNextBuyer)
{
    Company& company = Found(1000000);
    Player& first = Create(1, 1000000.0);
    Player& second = Create(0, 1000000.0);
    ASSERT_EQ(first.BuyShares(+company.id, 1000, 0, 0), 1);
    const double firstCost = 1000000.0 - first.cash;
    ASSERT_EQ(second.BuyShares(+company.id, 1000, 0, 0), 1);
    const double secondCost = 1000000.0 - second.cash;
    EXPECT_GT(secondCost, firstCost);
    EXPECT_EQ(first.GetHolding(company.id), 1000);
    EXPECT_EQ(second.GetHolding(company.id), 1000);
    // The cost is the price after the purchase, and 2 % on top.
    const double price = company.ComputeSharePrice(0, 0);
    // Cents are dropped twice, before and after the surcharge. At a price of exactly 50 it would
    // be 50,000 and then 51,000.
    EXPECT_EQ(secondCost, std::trunc(std::trunc(price * 1000) * 1.02));
}

// An order larger than the holding sells what is there and does not go on into a short position.
TEST_F(PlayerTest, SalesPayNinetyEightPercentAndStopAtTheHolding)
{
    Company& company = Found(1000000);
    Player& player = Create(1, 0.0);
    player.SetHolding(company.id, 1500);
    player.SellShares(company.id, 5000);
    EXPECT_EQ(player.GetHolding(company.id), 0);
    // The price is the one after the sale and is cut to a whole number per share: 49.6 would pay
    // 49 * 1500 * 0.98 = 72,030.
    const double price = std::trunc(double(company.sharePrice));
    EXPECT_EQ(+player.cash, std::trunc(price * 1500 * 0.98));
    EXPECT_LT(+company.sharePrice, 50.0f);
}

TEST_F(PlayerTest, ShortSalesStopAtTheSharesTheMarketLends)
{
    Company& company = Found(1000000); // 20,000 shares, all unowned
    Player& player = Create(0, 1000000.0);
    player.SellShares(company.id, 15000);
    EXPECT_EQ(player.GetHolding(company.id), -10000);
    EXPECT_EQ(company.GetShortableShares(0), 0);
    // Nothing is left to lend, so a further order must leave the holding as it is and not push it
    // past the limit.
    player.SellShares(company.id, 1000);
    EXPECT_EQ(player.GetHolding(company.id), -10000);
}

// In these calls the argument after the company id allows margin. Each condition is put back
// before the next check, so a refusal has a single cause.
TEST_F(PlayerTest, WhoMayBuyAndSell)
{
    Company& company = Found(1000000);
    Player& chairman = Create(1, 1000000.0);
    company.SetChairman(chairman.id);
    Player& poor = Create(1, 1000.0);
    poor.SetHolding(company.id, -3000);

    // Covering part of a short position needs no money.
    EXPECT_TRUE(poor.CanBuyShares(company.id, 0, 2000));
    // 3000 of these close the short position, but the last 1000 would be owned and cost about
    // 50,000, far more than the 1000 in cash.
    EXPECT_FALSE(poor.CanBuyShares(company.id, 0, 4000));
    // Nobody shorts the company he chairs.
    EXPECT_FALSE(chairman.CanSellShares(company.id, 1, 1000, 0));
    Player& other = Create(1, 1000000.0);
    EXPECT_TRUE(other.CanSellShares(company.id, 1, 1000, 0));
    // This player owns no shares, so any sale is a short one and needs margin.
    EXPECT_FALSE(other.CanSellShares(company.id, 0, 1000, 0));
    fixture.Session().block.flags[kFlagNoMarginTrading] = 1;
    EXPECT_FALSE(other.CanSellShares(company.id, 1, 1000, 0));
    fixture.Session().block.flags[kFlagNoMarginTrading] = 0;
    // Shares under 5 are not sold short.
    company.AddToStatistic(kStatCash, -990000.0f);
    company.initialSharePrice = 1.0f;
    NextMinute();
    // The price is checked first, so that the refusal below is known to come from the low price.
    EXPECT_LT(company.ComputeSharePrice(0, 0), 5.0);
    EXPECT_FALSE(other.CanSellShares(company.id, 1, 1000, 0));
}

TEST_F(PlayerTest, BuyingOnMarginNeedsItsPermission)
{
    Company& company = Found(1000000); // price 50
    Player& player = Create(1, 30000.0);
    // 4000 shares at 50, counted at half, support 100,000 beside the cash of 30,000.
    player.SetHolding(Found(1000000).id, 4000); // margin value 100,000
    // 1000 shares cost about 51,000, more than the cash but less than the 130,000 that cash and
    // margin value make together. The 3000 shares tried at the end cost about 150,000 and fail
    // even on margin.
    EXPECT_FALSE(player.CanBuyShares(company.id, 0, 1000));
    EXPECT_TRUE(player.CanBuyShares(company.id, 1, 1000));
    fixture.Session().block.flags[kFlagNoMarginTrading] = 1;
    EXPECT_FALSE(player.CanBuyShares(company.id, 1, 1000));
    fixture.Session().block.flags[kFlagNoMarginTrading] = 0;
    EXPECT_FALSE(player.CanBuyShares(company.id, 1, 3000));
}

// A human with a large holding trades in larger blocks, while a computer player stays at 1000 even
// with 50,000 shares, of which 4 % would be 2000.
TEST_F(PlayerTest, BlockSizes)
{
    Company& company = Found(5000000); // 80,000 shares at 62.5
    Player& computer = Create(0, 1.0e9);
    computer.SetHolding(company.id, 50000);
    EXPECT_EQ(computer.GetTradeLotSize(+company.id, 1), 1000);
    Player& human = Create(1, 1.0e9);
    human.SetHolding(company.id, 10000);
    EXPECT_EQ(human.GetTradeLotSize(+company.id, 0), 1000);
    human.SetHolding(company.id, 75000);
    // The computer's shares go back to the market here; otherwise the two holdings would exceed
    // the 80,000 shares there are.
    computer.SetHolding(company.id, 0);
    // 4 % of 75,000 and a block: 4000; the first size tried is 3000, which only 5000 unowned allow.
    EXPECT_EQ(human.GetTradeLotSize(+company.id, 1), 3000);
    EXPECT_EQ(human.GetTradeLotSize(+company.id, 0), 3000);
    human.SetHolding(company.id, 79500);
    // Only 500 shares are unowned now, so no larger size fits and the size falls back to the basic
    // block.
    EXPECT_EQ(human.GetTradeLotSize(+company.id, 1), 1000);
}

// The rate depends on the state of the economy and on the balance, and very large balances earn
// less. Interest is cut to whole units towards 0: 10,000 at 5 % gives 41.67 a month and pays 41,
// and a debt is charged 333, not 334.
TEST_F(PlayerTest, MonthlyInterestByBalance)
{
    struct Case {
        int32_t economy;
        double cash;
        double interest;
    };
    const Case cases[] = {
        {0, 3000000.0, 3000000.0 * 0.04 / 12},    {0, 600000000.0, 600000000.0 * 0.01 / 12},
        {0, 10000.0, std::trunc(10000.0 * 0.05 / 12)}, {1, -50000.0, -333.0},
        {4, 10000.0, std::trunc(10000.0 * 0.01 / 12)},
    };
    for (const Case& c : cases) {
        fixture.Session().SetEconomyState(c.economy);
        Player& player = Create(1, c.cash);
        EXPECT_EQ(player.MonthlyInterest(), int32_t(c.interest)) << c.cash;
        EXPECT_EQ(+player.cash, c.cash + c.interest) << c.cash;
    }
    Player& player = Create(1, 10000.0);
    // Before the start of the game no interest is paid, and the balance stays untouched.
    fixture.Session().preStart = 1;
    EXPECT_EQ(player.MonthlyInterest(), 0);
    EXPECT_EQ(+player.cash, 10000.0);
}

TEST_F(PlayerTest, TheYearlyHistoryKeepsTenYears)
{
    Player& player = Create(1, 100.0);
    for (int32_t year = 1; year <= 12; ++year) {
        // The cash is set to the number of the year, so each history entry tells which year it
        // came from. After 12 ticks entry 0 holds year 12 and entry 9 year 3; years 1 and 2 have
        // dropped out.
        player.cash = year;
        player.YearTick();
    }
    EXPECT_EQ(+player.history[0][0], 12.0);
    EXPECT_EQ(+player.history[9][0], 3.0);
}

// A chairman loses 7 points for each year short of ten: after 3 years 7 * (3 - 10) = -49. Without
// a company there is no penalty.
TEST_F(PlayerTest, TenureAndInfluence)
{
    Player& player = Create(1);
    EXPECT_EQ(player.GetTenurePenalty(), 0);
    Company& company = Found(500000, player.id);
    fixture.SetDate(1875, 1, 1);
    EXPECT_EQ(player.GetTenurePenalty(), 7 * (3 - 10));
    player.influence = 50;
    // The sum is 101 and the factor 10.1. With an influence of -99 the sum would be -48, so the
    // lower bound of 0.5 applies, and 400 runs into the upper bound of 15.
    EXPECT_DOUBLE_EQ(player.GetInfluenceFactor(), (50 - 49 + 100) * 0.1);
    player.influence = -99;
    EXPECT_DOUBLE_EQ(player.GetInfluenceFactor(), 0.5);
    fixture.SetDate(1890, 1, 1);
    player.influence = 400;
    EXPECT_DOUBLE_EQ(player.GetInfluenceFactor(), 15.0);
    player.human = 0;
    // The influence is still 400, but a computer player gets the fixed factor 10.
    EXPECT_DOUBLE_EQ(player.GetInfluenceFactor(), 10.0);
    EXPECT_EQ(+company.chairman, +player.id);
}

TEST_F(PlayerTest, StartingACompanyNeedsMoneyAndTheScenariosLeave)
{
    Player& player = Create(1, 79999.0);
    fixture.Session().SetCurrentPlayer(player.id);
    EXPECT_FALSE(player.CanStartCompany());
    EXPECT_EQ(+fixture.Dialog().shownCount, 1);
    EXPECT_NE(std::string(fixture.Dialog().lastText).find("Need "), std::string::npos);
    player.cash = 80000.0;
    EXPECT_TRUE(player.CanStartCompany());
    // The count is unchanged, so the successful check opened no dialog.
    EXPECT_EQ(+fixture.Dialog().shownCount, 1);
    // The money still suffices from here on, so the refusal can come only from the scenario flag
    // together with the earlier founding.
    player.companiesFounded = 1;
    fixture.Session().block.flags[kFlagNoTradingAfterFounding] = 1;
    EXPECT_TRUE(player.IsTradingRestricted());
    EXPECT_FALSE(player.CanStartCompany());
    EXPECT_STREQ(fixture.Dialog().lastText, "Not in this scenario");
}

// A flag of -1 sets none. The other two fields say whether the player chairs a company and whether
// he has founded one, the conditions that two of the flags depend on.
struct RestrictionCase {
    const char* name;
    int32_t flag;
    bool chairs;
    bool founded;
    bool restricted;
};

TEST_F(PlayerTest, TradingRestrictionsConcernTheLocalPlayer)
{
    // For the chairing and founding flags the unrelated condition is set the opposite way, so a
    // rule that looked at the wrong one would give the wrong answer.
    const RestrictionCase cases[] = {
        {"none", -1, true, true, false},
        {"stockTrading", kFlagNoStockTrading, false, false, true},
        {"chairingButNotChairman", kFlagNoTradingAsChairman, false, true, false},
        {"chairing", kFlagNoTradingAsChairman, true, false, true},
        {"foundingButNeverFounded", kFlagNoTradingAfterFounding, true, false, false},
        {"founding", kFlagNoTradingAfterFounding, false, true, true},
    };
    Player& player = Create(1);
    fixture.Session().SetCurrentPlayer(player.id);
    for (const RestrictionCase& c : cases) {
        // The cases share one session, so a flag left over from the case before would spoil the
        // next.
        for (int32_t n = 0; n < kScenarioFlagCount; ++n)
            fixture.Session().block.flags[n] = 0;
        if (c.flag >= 0)
            fixture.Session().block.flags[c.flag] = 1;
        // Chairing is judged by the session's current company id. No company is founded here; a
        // nonzero id is enough.
        fixture.Session().SetCurrentCompanyId(c.chairs ? 1 : 0);
        player.companiesFounded = c.founded ? 1 : 0;
        EXPECT_EQ(player.IsTradingRestricted(), c.restricted) << c.name;
    }
}

// 3000 shares at 50 count 75,000 for margin against a debt of 100,000, which leaves -25,000 and
// triggers the call. A human first gets a deadline and a notice and keeps his shares.
TEST_F(PlayerTest, AHumanGetsUntilTheEndOfNextMonthThenIsSoldOut)
{
    Company& company = Found(1000000); // price 50
    Player& player = Create(1, -100000.0);
    fixture.Session().SetCurrentPlayer(player.id);
    player.SetHolding(company.id, 3000);
    fixture.Session().SetGameSpeed(5, 0, 0);
    fixture.SetDate(1872, 3, 10);

    EXPECT_EQ(player.MarginCall(), 1);
    EXPECT_EQ(+player.marginDeadline, GetGameMinutes(1872, 4, 28, 23, 58));
    EXPECT_EQ(player.GetHolding(company.id), 3000);
    // The call also takes the game down from speed 5 to 4.
    EXPECT_EQ(fixture.Session().GetSpeed(), 4);
    ASSERT_NE(fixture.Session().GetNoticeQueue(), nullptr);
    EXPECT_STREQ(fixture.Session().GetNoticeQueue()->text, "Margin call until April");

    fixture.SetDate(1872, 4, 20);
    // While the deadline runs, a repeated call returns 0 and sells nothing.
    EXPECT_EQ(player.MarginCall(), 0);
    EXPECT_EQ(player.GetHolding(company.id), 3000);

    fixture.SetDate(1872, 5, 1);
    // After the deadline, blocks of 1000 are sold until the margin is no longer negative. A block
    // at about 50 brings some 49,000 in cash and takes away 25,000 of margin value, so part of the
    // holding can remain.
    fixture.Session().ProcessMarginCalls();
    EXPECT_LT(player.GetHolding(company.id), 3000);
    EXPECT_GE(player.GetMarginNetWorth(1), 0.0);
    EXPECT_EQ(player.GetHolding(company.id) % 1000, 0);
    EXPECT_EQ(+player.marginDeadline, 0);
}

// A computer player gets no deadline. The margin is 50,000 short, and the 4000 shares of the other
// company can cover that alone, so the shares of the company he chairs are not touched.
TEST_F(PlayerTest, AComputerIsSoldOutAtOnceItsOwnCompanyLast)
{
    Company& own = Found(1000000);
    Company& other = Found(1000000);
    Player& player = Create(0, -250000.0);
    own.SetChairman(player.id);
    player.SetHolding(own.id, 4000);
    player.SetHolding(other.id, 4000);
    fixture.Session().ProcessMarginCalls();
    EXPECT_EQ(player.GetHolding(own.id), 4000);
    EXPECT_LT(player.GetHolding(other.id), 4000);
    EXPECT_GE(player.GetMarginNetWorth(1), 0.0);
}

TEST_F(PlayerTest, ShortsAreBoughtBackWhenTheMarginRunsOutButNoFurther)
{
    Company& company = Found(1000000);
    Player& player = Create(0, 30000.0);
    // One and a half blocks are short, so buying back in full blocks of 1000 would end with 500
    // shares owned. The last purchase has to stop at 0.
    player.SetHolding(company.id, -1500);
    fixture.Session().ProcessMarginCalls();
    // Covering costs more than the player has, yet the short position ends at 0, not long.
    EXPECT_EQ(player.GetHolding(company.id), 0);
    EXPECT_LT(+player.cash, 0.0);
}

// Both players are rich, so money is not the cause: the 16,500 shares shorted together are more
// than the market lends.
TEST_F(PlayerTest, OverShortingStopsWhenThePlayersOwnShortIsCovered)
{
    Company& company = Found(1000000); // 20,000 shares
    Player& player = Create(0, 10000000.0);
    Player& others = Create(0, 10000000.0);
    player.SetHolding(company.id, -1500);
    others.SetHolding(company.id, -15000);
    ASSERT_LT(company.GetShortableShares(0), 0);
    // MarginCall is made for one player at a time, because ProcessMarginCalls could have the other
    // cover first. Buying back 1500 leaves the market over-lent, and the loop must still end at a
    // holding of 0.
    player.MarginCall();
    EXPECT_EQ(player.GetHolding(company.id), 0);
    EXPECT_LT(company.GetShortableShares(0), 0);
    // The other player covers only as far as the market needs.
    others.MarginCall();
    EXPECT_LT(others.GetHolding(company.id), 0);
    EXPECT_GE(company.GetShortableShares(0), 0);
}

} // namespace
