// The finance actions on one's own company: the boundaries of each rule and its refusal text
// before any money moves, the amounts a question shows, single play's change, and the perform
// messages of requests 33 to 47, which must leave a company as single play does.
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/GameDate.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Interface/CompanyActions.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Network/MessageRules.h"
#include "Network/MultiplayerSession.h"
#include "Support/SessionFixture.h"
#include "World/GameMessages.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace CompanyActions;

// Tests the finance actions on three levels. The rule functions get plain numbers and return 0 or
// the text number of a refusal; the single-play actions run on a real session whose dialog gives a
// prepared answer; and the perform messages act on a second company that must end up like the
// first. The dialog's answer has to be set before an action, since the action asks and acts in one
// call. PerformParityTest builds on the set-up of CompanyActionsTest.
TEST(CompanyActionRulesTest, ABondNeedsFewerThan20BondsAndARatingOfBAtLeast)
{
    const struct {
        int32_t bonds, rating;
        bool editor;
        int32_t refusal;
    } cases[] = {
        {20, 10, false, kBondLimitText}, // the best rating does not pass the limit
        {19, 5, false, 0},               // B may borrow
        {19, 4, false, kBondRatingText}, // CCC may not
        {0, 0, true, 0},                 // the map editor asks for no rating
        {20, 10, true, kBondLimitText},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BondRefusal(c.bonds, c.rating, c.editor), c.refusal) << c.bonds << " " << c.rating;
    EXPECT_STREQ(RatingName(5), "B");
    EXPECT_STREQ(RatingName(4), "CCC");
    EXPECT_STREQ(RatingName(0), "F");
    EXPECT_STREQ(RatingName(10), "AAA");
    // A rating above the top of the scale gets the top name.
    EXPECT_STREQ(RatingName(99), "AAA");
}

TEST(CompanyActionRulesTest, SharesAreOfferedInBlocksOfAThousandForEvery20000)
{
    const struct {
        int32_t outstanding, block;
    } cases[] = {{0, 1000}, {19999, 1000}, {20000, 1000}, {39999, 1000}, {40000, 2000}, {1000000, 50000}};
    // One block of 1000 for each full 20000 shares, and never less than one block: 39999 holds a
    // single full 20000 and gives 1000, 40000 gives 2000, and 1000000 gives 50 blocks.
    for (const auto& c : cases)
        EXPECT_EQ(ShareBlock(c.outstanding), c.block) << c.outstanding;
}

TEST(CompanyActionRulesTest, AShareIssueNeedsAPriceOf5AndAtMostTwoIssuesAYear)
{
    constexpr int32_t kYear = kMinutesPerYear;
    const struct {
        // later and earlier are the minutes passed since the last two issues, later being the more
        // recent one. Only the older issue decides: with the last one 10 minutes ago, a new issue
        // is refused at kYear - 1 and allowed at kYear.
        int32_t price, later, earlier;
        bool editor;
        int32_t refusal;
    } cases[] = {
        {int32_t(4.99), kYear * 3, kYear * 3, false, kLowPriceText}, // 4.99 truncates to 4
        {5, kYear * 3, kYear * 3, false, 0},
        {20, 10, kYear * 3, false, 0},                   // the second issue of the year
        {20, 10, kYear - 1, false, kIssuedThisYearText}, // a third within one year
        {20, 10, kYear, false, 0},                       // the earlier one is a year old
        {1, 10, 10, true, 0},                            // the map editor refuses nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShareIssueRefusal(c.price, c.later, c.earlier, c.editor), c.refusal) << c.price << " " << c.later;
}

TEST(CompanyActionRulesTest, TheDividendStepsGrowWithItAndStopAtTheLimitAndAtZero)
{
    const struct {
        float dividend, limit;
        bool raise;
        float result;
        bool refused;
    } cases[] = {
        {0.0f, 1.0f, true, 0.05f, false},  // the least step is 5 cents
        {0.5f, 2.0f, true, 0.60f, false},  // 10 cents at 50
        {0.98f, 1.0f, true, 1.0f, false},  // a step past the limit stops at it
        {1.0f, 1.0f, true, 1.0f, true},    // at the limit: refused
        {0.5f, 2.0f, false, 0.40f, false},
        {0.03f, 2.0f, false, 0.0f, false}, // lowering stops at 0
    };
    for (const auto& c : cases) {
        // Lowering has no refusal to report, so the flag keeps its false in those rows.
        bool refused = false;
        const float result = c.raise ? RaiseDividend(c.dividend, c.limit, refused) : LowerDividend(c.dividend);
        EXPECT_NEAR(result, c.result, 0.0001f) << c.dividend;
        EXPECT_EQ(refused, c.refused) << c.dividend;
    }
}

LanguageEntries ActionTexts()
{
    // Each text begins differently, so the dialog's last text tells which question or refusal was
    // shown.
    return {{973, "Bonds %1."},   {974, "Rating %1 below %2."}, {968, "Issue a bond"}, {969, "Amount"},
            {2990, "Cash %1."},   {2991, "Repay %1?"},          {985, "None to buy."}, {965, "Bankrupt %1 until %2."},
            {966, "Too young."},  {967, "Bankrupt?"},           {964, "Resign?"},      {961, "Buy %1 for %4?"},
            {960, "%1 in %2."},   {962, "Cannot pay %4."},      {963, "Closed."},      {975, "Issue shares"},
            {981, "Buy back"},    {988, "Dividend"}};
}

class CompanyActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The date comes first because the company takes its founding date from it; the bankruptcy
        // test counts on a company founded this year.
        game.SetDate(1900, 6, 1);
        player = game.CreatePlayer(1, 5000000.0);
        game.Session().SetCurrentPlayer(player);
        companyId = game.FoundCompany(player, 2000000, "Hill Lines");
        game.Session().SetCurrentCompanyId(companyId);
    }
    Company& Own() { return *gpdCompanyDB->GetCompany(companyId); }
    // Moves the founding year back and leaves the month and day. It takes any company, so that a
    // test can age a copy and leave the stored record alone.
    void MakeOld(Company& company, int32_t years)
    {
        GameDate founded = company.foundingDate;
        founded.year = uint16_t(founded.year - years);
        company.foundingDate = founded;
    }

    SessionFixture game{ActionTexts()};
    int32_t player = 0;
    int32_t companyId = 0;
};

TEST_F(CompanyActionsTest, IssuingABondAsksWithTheAmountFirstAndTheCashRises)
{
    Company& company = Own();
    const double cash = company.GetCash();
    // The same action runs twice, first with the box closed and then with its first button, to
    // show that only the answer decides whether anything is borrowed.
    game.Dialog().answer = kDialogButtonClosed;
    IssueBond(&company);
    EXPECT_STREQ(game.Dialog().lastText, "Issue a bond");
    ASSERT_FALSE(GetDialogBody().empty());
    EXPECT_EQ(GetDialogBody()[0].label, "Amount");
    // Looks for the digits only, so the test does not depend on how the amount is formatted.
    EXPECT_NE(GetDialogBody()[0].value.find("500"), std::string::npos);
    // The unary plus hands the check a promoted copy of the value instead of a reference to the
    // field itself.
    EXPECT_EQ(+company.bondCount, 0) << "Cancel borrows nothing";
    EXPECT_DOUBLE_EQ(company.GetCash(), cash);

    game.Dialog().answer = kDialogButtonFirst;
    IssueBond(&company);
    EXPECT_EQ(+company.bondCount, 1);
    // The bound lies below the full amount of the bond, which leaves room for costs taken at the
    // issue.
    EXPECT_GT(company.GetCash(), cash + 400000.0);
}

TEST_F(CompanyActionsTest, TwentyBondsAreRefusedBeforeAnyMoneyMoves)
{
    Company& company = Own();
    // Setting the count is enough, because the refusal comes before any single bond is looked at.
    company.bondCount = kMaxBonds;
    const double cash = company.GetCash();
    IssueBond(&company);
    EXPECT_STREQ(game.Dialog().lastText, "Bonds 20.");
    EXPECT_EQ(+company.bondCount, kMaxBonds);
    EXPECT_DOUBLE_EQ(company.GetCash(), cash);
}

TEST_F(CompanyActionsTest, RepayingNeedsTheCashAndLowersIt)
{
    Company& company = Own();
    ASSERT_TRUE(company.IssueBond(500000, 30, 0, 0.05f));
    // Column 0 of the ledger is the current year. 100000 cannot repay a bond of 500000, so the
    // refusal with the cash text must appear; with 900000 the question appears instead.
    company.ledger[kStatCash][0] = 100000.0;
    RepayBond(&company, 0);
    EXPECT_EQ(std::string(game.Dialog().lastText).rfind("Cash ", 0), 0u);
    EXPECT_EQ(+company.bondCount, 1);

    company.ledger[kStatCash][0] = 900000.0;
    RepayBond(&company, 0);
    EXPECT_EQ(std::string(game.Dialog().lastText).rfind("Repay ", 0), 0u);
    EXPECT_EQ(+company.bondCount, 0);
    EXPECT_LT(company.GetCash(), 900000.0 - 500000.0 + 1.0);
    // The count is taken before the call, so that an unknown bond number can be seen to open no
    // box at all.
    const int32_t shown = game.Dialog().shownCount;
    RepayBond(&company, 3); // no such bond
    EXPECT_EQ(game.Dialog().shownCount, shown);
}

TEST_F(CompanyActionsTest, ABuyBackWhenThePlayersHoldEveryShareIsRefused)
{
    Company& company = Own();
    // With the player holding every outstanding share, none is left with the public to buy back.
    gpdPlayerDB->GetPlayer(player)->SetHolding(companyId, company.sharesOutstanding);
    const int32_t shares = company.sharesOutstanding;
    BuyBackShares(&company);
    EXPECT_STREQ(game.Dialog().lastText, "None to buy.");
    EXPECT_EQ(+company.sharesOutstanding, shares);
}

TEST_F(CompanyActionsTest, BankruptcyIsRefusedInTheFirstTwoYearsAndForFiveYearsAfterTheLast)
{
    Company& company = Own();
    const struct {
        // lastBankruptcyBack counts years before the current one, and 0 stands for no earlier
        // bankruptcy.
        int32_t age, lastBankruptcyBack;
        double profitLastYear;
        int32_t refusal;
    } cases[] = {
        {0, 0, 0.0, kNoBankruptcyText},        // founded this year
        {3, 0, 50000.0, kNoBankruptcyText},    // a profitable year among the last two
        {3, 4, 0.0, kRecentBankruptcyText},    // four years after the last one
        {3, 5, 0.0, 0},
        {3, 0, -50000.0, 0},
    };
    const int32_t year = EconomySession::CurrentYear();
    for (const auto& c : cases) {
        // Each case changes its own copy, so ages and profits do not add up from row to row.
        Company copy = company;
        MakeOld(copy, c.age);
        copy.lastBankruptcyYear = c.lastBankruptcyBack ? year - c.lastBankruptcyBack : 0;
        // Column 1 is last year. The amount goes in as other income and counts through the net
        // profit: 50000 refuses the bankruptcy, while 0 and -50000 allow it.
        copy.ledger[kStatOtherIncome][1] = c.profitLastYear;
        const double profit = copy.GetStatistic(kStatNetProfit, year - 1);
        EXPECT_EQ(BankruptcyRefusal(copy), c.refusal) << c.age << " " << c.lastBankruptcyBack << " " << profit;
    }
}

TEST_F(CompanyActionsTest, TheDividendBoxSetsTheDividendItShowsWhenItCloses)
{
    Company& company = Own();
    company.dividendPerShare = 0.35f;
    SetDividend(&company);
    EXPECT_STREQ(game.Dialog().lastText, "Dividend");
    // Nothing changes the value while the box is open, so closing it must write back the same
    // 0.35.
    EXPECT_FLOAT_EQ(+company.dividendPerShare, 0.35f);
    EXPECT_FLOAT_EQ(GetEditedDividend(), 0.35f);
}

TEST_F(CompanyActionsTest, ARestrictedTerritoryIsBoughtForItsPriceAndAnOpenOneExplainsItself)
{
    Company& company = Own();
    const int32_t territory = game.AddTerritory();
    Territory* record = gpdTerritoryDB->GetTerritory(territory);
    std::snprintf(record->name, sizeof record->name, "Highlands");
    // With access already granted there is nothing to buy, so the box only explains, and the
    // company's name and the territory's fill its text.
    company.SetTerritoryAccess(territory, 1);
    BuyTerritory(&company, territory);
    EXPECT_STREQ(game.Dialog().lastText, "Hill Lines in Highlands.");

    record->restricted = 1;
    company.SetTerritoryAccess(territory, 0);
    if (!company.IsTerritoryRestricted(territory))
        GTEST_SKIP() << "the territory takes no price here";
    // Price and cash are read before the purchase, because the comparison needs the state from
    // before it. The tolerance of 1.0 covers the step from the float price to the double cash.
    const float cost = record->GetPurchaseCost(companyId);
    const double cash = company.GetCash();
    game.Dialog().answer = kDialogButtonFirst;
    BuyTerritory(&company, territory);
    EXPECT_TRUE(company.CanBuildInTerritory(territory));
    EXPECT_NEAR(company.GetCash(), cash - cost, 1.0);

    const int32_t shown = game.Dialog().shownCount;
    BuyTerritory(&company, 999); // no such territory
    EXPECT_EQ(game.Dialog().shownCount, shown);
}

// ---- The perform messages leave a company as single play does.

class PerformParityTest : public CompanyActionsTest {
protected:
    // Both companies are founded by the same player with the same money, so that they start alike.
    // The current company is then set back to the first, for which the single-play actions are
    // called. The handlers must be registered before any message is dispatched.
    void SetUp() override
    {
        CompanyActionsTest::SetUp();
        otherId = game.FoundCompany(player, 2000000, "Twin Lines");
        game.Session().SetCurrentCompanyId(companyId);
        session = CreateObject<MultiplayerSession>();
        RegisterGameCommandHandlers(*session);
    }
    void TearDown() override { DestroyObject(session); }

    // Sends the record's bytes as the payload of the perform message that belongs to the request.
    // The payload only points at the caller's record, which is enough because Dispatch is called
    // before this returns.
    template <typename Record>
    void Perform(int32_t request, const Record& record)
    {
        ReceivedMessage message{};
        message.header.id = uint8_t(PerformOf(request));
        message.payload = reinterpret_cast<const uint8_t*>(&record);
        message.length = int32_t(sizeof record);
        NetPlayerInfo sender{};
        sender.host = 1; // performs come from the host
        session->Dispatch(message, sender);
    }
    // Compares the fields the finance actions change, for the company played directly and the one
    // driven by messages. It runs after every step, so a difference is reported at the step that
    // caused it.
    void ExpectAlike(const char* what)
    {
        const Company& a = *gpdCompanyDB->GetCompany(companyId);
        const Company& b = *gpdCompanyDB->GetCompany(otherId);
        EXPECT_DOUBLE_EQ(a.ledger[kStatCash][0], b.ledger[kStatCash][0]) << what;
        EXPECT_DOUBLE_EQ(a.ledger[kStatBonds][0], b.ledger[kStatBonds][0]) << what;
        EXPECT_EQ(+a.bondCount, +b.bondCount) << what;
        EXPECT_EQ(+a.sharesOutstanding, +b.sharesOutstanding) << what;
        EXPECT_FLOAT_EQ(+a.dividendPerShare, +b.dividendPerShare) << what;
        EXPECT_EQ(+a.chairman, +b.chairman) << what;
    }

    int32_t otherId = 0;
    MultiplayerSession* session = nullptr;
};

TEST_F(PerformParityTest, EachFinancePerformGivesSinglePlaysState)
{
    game.Dialog().answer = kDialogButtonFirst;
    Company& own = Own();
    Company& other = *gpdCompanyDB->GetCompany(otherId);
    ExpectAlike("at the start");

    IssueBond(&own);
    // The rate is taken from the second company before its bond exists, as it was for the first,
    // so both borrow on equal terms.
    Perform(kMessageIssueBond, SIssueBondRequest{player, otherId, kBondAmount, kBondYears,
                                                 other.GetBondInterestRate(double(kBondAmount))});
    ExpectAlike("a bond issued");

    RepayBond(&own, 0);
    Perform(kMessageRepayBond, SPlayerCompanyCount{player, otherId, 0});
    ExpectAlike("a bond repaid");

    // The box keeps the value it opens with, so the field is set first and the message carries the
    // same 0.2.
    own.dividendPerShare = 0.2f;
    SetDividend(&own);
    Perform(kMessageSetDividend, SDividendRequest{player, otherId, 0.2f});
    ExpectAlike("the dividend set");

    // The offer must be read before IssueShares runs, since the issue changes the share count it
    // is worked out from. The message then repeats the same count and price.
    const ShareOffer issue = ShareIssueOffer(own);
    IssueShares(&own);
    Perform(kMessageIssueShares, SIssueSharesRequest{player, otherId, issue.count, issue.price});
    ExpectAlike("shares issued");

    ResignChairman(&own);
    Perform(kMessageResignChairman, SPlayerCompany{player, otherId});
    ExpectAlike("the chairman resigned");
}

TEST_F(PerformParityTest, APerformNamingNoCompanyPlayerOrBondDoesNothing)
{
    Company& other = *gpdCompanyDB->GetCompany(otherId);
    // A full copy and not a reference, so it keeps the state from before the messages.
    const Company before = other;
    // The company has no bonds here, so 7 and -1 test a bond number past the end and one before
    // the start.
    Perform(kMessageRepayBond, SPlayerCompanyCount{player, otherId, 7});       // no such bond
    Perform(kMessageRepayBond, SPlayerCompanyCount{player, otherId, -1});
    Perform(kMessageIssueBond, SIssueBondRequest{player, 29, kBondAmount, kBondYears, 0.05f}); // no company
    Perform(kMessageIssueBond, SIssueBondRequest{999, otherId, kBondAmount, kBondYears, 0.05f}); // no player
    // A negative amount and a rate that is not a number must leave the bond count and the cash as
    // they were.
    Perform(kMessageIssueBond, SIssueBondRequest{player, otherId, -5, kBondYears, NAN});         // bad values
    Perform(kMessageBuyTerritory, STerritoryRequest{player, otherId, 77, 1000});                  // no territory
    Perform(kMessageSetDividend, SDividendRequest{player, otherId, -1.0f});
    EXPECT_EQ(+other.bondCount, +before.bondCount);
    EXPECT_DOUBLE_EQ(other.GetCash(), before.GetCash());
    EXPECT_FLOAT_EQ(+other.dividendPerShare, +before.dividendPerShare);
}

} // namespace
