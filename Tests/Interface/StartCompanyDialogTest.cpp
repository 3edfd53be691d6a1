// The start-company dialog: the slider bands of the personal investment and of the outside
// capital, the founding with the founder's shares to the nearest thousand (bad sums from a peer
// included), and the dialog's OK and Cancel.
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Interface/StartCompanyDialog.h"
#include "Network/CommandRecords.h"
#include "Support/SessionFixture.h"
#include "World/GameMessages.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// One row pairs a founder's worth with the range expected from it. The maximum counts only in rows
// with more than one position.
struct RangeCase {
    double worth;
    int32_t minimum, maximum, step, positions;
};

TEST(InvestmentRangeTest, ThePersonalSliderBandsFollowTheFoundersWorth)
{
    // The positions follow from the band: (maximum - minimum) / step + 1. For a worth of 555,555
    // that is (550,000 - 80,000) / 10,000 + 1 = 48, and for 2,345,678 it is (2,300,000 - 100,000)
    // / 100,000 + 1 = 23.
    const RangeCase cases[] = {
        {50000.0, 80000, 0, 10000, 1},            // too poor: one position at the minimum
        {555555.0, 80000, 550000, 10000, 48},     // below a million: steps of 10,000 from 80,000
        {2345678.0, 100000, 2300000, 100000, 23}, // millions: steps and minimum of 100,000
        {12345678.0, 1000000, 12000000, 1000000, 12},
        {150000000.0, 10000000, 100000000, 10000000, 10}, // capped at 100 million
    };
    for (const RangeCase& c : cases) {
        const InvestmentRange range = PersonalInvestmentRange(c.worth);
        EXPECT_EQ(range.minimum, c.minimum) << c.worth;
        EXPECT_EQ(range.step, c.step) << c.worth;
        EXPECT_EQ(range.positions, c.positions) << c.worth;
        // A slider with one position cannot leave the minimum, so its maximum is not checked.
        if (c.positions > 1) {
            EXPECT_EQ(range.maximum, c.maximum) << c.worth;
            // Positions count from 0, so the last one is positions - 1 and must land exactly on
            // the maximum.
            EXPECT_EQ(range.ValueAt(range.positions - 1), c.maximum) << c.worth;
        }
        EXPECT_EQ(range.ValueAt(0), c.minimum) << c.worth;
    }
}

// One row holds the two arguments of OutsideInvestmentRange and the whole range expected from
// them, the maximum included.
struct OutsideCase {
    int32_t personal;
    double leverage;
    int32_t minimum, maximum, step, positions;
};

TEST(InvestmentRangeTest, TheOutsideSliderBandsFollowThePersonalInvestment)
{
    // The leverage scales the personal sum into the maximum before the limits apply: 2,000,000 *
    // 1.5 gives 3,000,000, while 500,000 * 0.05 gives 25,000 and is raised to 50,000. In the
    // second row 80,000 needs 120,000 more to reach 200,000, which becomes the maximum.
    const OutsideCase cases[] = {
        {500000, 1.0, 0, 500000, 10000, 51},          // half a million or more: no least capital
        {80000, 1.0, 60000, 120000, 10000, 7},        // at least 200,000 in all
        {10000000, 1.0, 0, 4000000, 100000, 41},      // at most 4 million
        {500000, 0.05, 0, 50000, 1000, 51},           // below 50,000: 50,000 in steps of 1000
        {2000000, 1.5, 0, 3000000, 100000, 31},
    };
    for (const OutsideCase& c : cases) {
        const InvestmentRange range = OutsideInvestmentRange(c.personal, c.leverage);
        EXPECT_EQ(range.minimum, c.minimum) << c.personal;
        EXPECT_EQ(range.maximum, c.maximum) << c.personal;
        EXPECT_EQ(range.step, c.step) << c.personal;
        EXPECT_EQ(range.positions, c.positions) << c.personal;
    }
}

TEST(InvestmentRangeTest, TheSliderKeepsThePositionNearestBelowAValue)
{
    const InvestmentRange range = OutsideInvestmentRange(80000, 1.0); // 60,000 .. 120,000 by 10,000
    // 85,000 lies between position 2 (80,000) and position 3 (90,000), and the lower one wins. The
    // next two checks show sums outside the band held to the first and the last position.
    EXPECT_EQ(range.PositionBelow(85000), 2);
    EXPECT_EQ(range.PositionBelow(10), 0);
    EXPECT_EQ(range.PositionBelow(900000), range.positions - 1);
    // A sum that is exactly on a position must survive the trip to a position and back: 100,000 is
    // position 4, and 60,000 + 4 * 10,000 is 100,000 again.
    EXPECT_EQ(range.ValueAt(range.PositionBelow(100000)), 100000);
}

// Each test gets its own session with one player, who owns 3,000,000 and no company yet.
class FoundingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        founder = game.CreatePlayer(1, 3000000.0);
        // StartCompanyDialog::Open takes no founder, so the session has to name him before a test
        // opens the dialog.
        game.Session().SetCurrentPlayer(founder);
    }
    // The player is looked up anew on each call and the result is dereferenced unchecked, so
    // founder must hold a valid id, which SetUp provides.
    Player& Founder() { return *gpdPlayerDB->GetPlayer(founder); }
    SStartCompanyRequest Request(int32_t investment, int32_t capital, const char* name = "Lakeside Rail")
    {
        SStartCompanyRequest request{};
        request.founderId = founder;
        request.logo = 3;
        request.investment = investment;
        request.capital = capital;
        // At most size - 1 characters are copied. The last byte keeps the zero from the braces
        // above, so the name always ends.
        std::strncpy(request.name, name, sizeof request.name - 1);
        return request;
    }

    // The forty names take the ids 534 to 573, directly below the dialog's title at 574. The
    // function is static because it runs while the fixture's members are still being initialised.
    static LanguageEntries Texts()
    {
        LanguageEntries texts = {{574, "Start a company"}};
        for (int32_t n = 0; n < 40; ++n)
            texts.push_back({534 + n, "Name " + std::to_string(n)});
        return texts;
    }

    SessionFixture game{Texts()};
    int32_t founder = 0;
};

// One row holds the two sums of a request, possibly negative, and a label that names the row when
// a check fails.
struct FoundingCase {
    int32_t investment, capital;
    const char* what;
};

TEST_F(FoundingTest, TheFounderBuysHisInvestmentsWorthToTheNearestThousandAndNoMoreThanThereAre)
{
    // The rows run one after another on the same founder, so his cash falls and he gives up the
    // previous company's chair as the loop goes on.
    const FoundingCase cases[] = {
        {1000000, 1000000, "a plain founding"},
        {10600, 0, "the rounding passes the shares outstanding: he gets them all"},
        {5000, 0, "a capital below 10,000 founds at the least price"},
        {-500, 20000, "a negative investment from a peer counts as none"},
        {20000, -900000, "negative outside capital counts as none"},
    };
    for (const FoundingCase& c : cases) {
        // Read anew in each round, because the earlier foundings have already taken their price
        // from his cash.
        const double cashBefore = Founder().cash;
        const int32_t id = GameCommands::FoundCompany(Request(c.investment, c.capital), Founder());
        ASSERT_GT(id, 0) << c.what;
        const Company& company = *gpdCompanyDB->GetCompany(id);
        const int32_t price = int32_t(company.initialSharePrice);
        // The price is a divisor two lines below, so a price of 0 has to end the test here and not
        // merely be noted.
        ASSERT_GE(price, 1) << c.what;
        const int32_t invested = c.investment > 0 ? c.investment : 0;
        // Whole-number division drops the remainder, so adding 500 first rounds to the nearest
        // thousand: 10,600 at a price of 1 gives 11,100 / 1000 = 11, thus 11,000 shares, cut to
        // the 10,000 outstanding. The unary plus yields a plain value, as std::min needs both
        // arguments of one type.
        const int32_t expected = std::min((invested / price + 500) / 1000 * 1000, +company.sharesOutstanding);
        EXPECT_EQ(Founder().GetHolding(id), expected) << c.what;
        EXPECT_GE(+company.sharesOutstanding, 0) << c.what;
        // He pays for the shares he receives, not for the sum he asked to invest: a request of
        // 10,600 that ends in 10,000 shares at a price of 1 costs 10,000.
        EXPECT_DOUBLE_EQ(+Founder().cash, cashBefore - double(price) * expected) << c.what;
        EXPECT_EQ(game.Session().GetCurrentCompanyId(), id) << c.what;
        EXPECT_EQ(+company.chairman, founder) << c.what;
    }
}

TEST_F(FoundingTest, TheRoundedHoldingIsCappedByTheSharesOutstanding)
{
    // 10,600 at a price of 1 rounds to 11,000 shares, but the company has 10,000.
    const int32_t id = GameCommands::FoundCompany(Request(10600, 0), Founder());
    const Company& company = *gpdCompanyDB->GetCompany(id);
    // The literal numbers hold the result independently of the formula in the table test, which
    // takes the shares outstanding from the company itself.
    EXPECT_EQ(+company.sharesOutstanding, 10000);
    EXPECT_EQ(Founder().GetHolding(id), 10000);
}

TEST_F(FoundingTest, FoundingWhileChairingAnotherCompanyLeavesThatCompanyWithoutAChairman)
{
    const int32_t first = GameCommands::FoundCompany(Request(200000, 200000, "First Lines"), Founder());
    // Without this the last check would prove little: the first company must have had the founder
    // as its chairman before it can lose him.
    ASSERT_EQ(+Founder().chairedCompany, first);
    const int32_t second = GameCommands::FoundCompany(Request(200000, 200000, "Second Lines"), Founder());
    // A chairman of 0 means that the seat is empty. The company itself stays in the database.
    EXPECT_EQ(+gpdCompanyDB->GetCompany(first)->chairman, 0);
    EXPECT_EQ(+gpdCompanyDB->GetCompany(second)->chairman, founder);
}

TEST_F(FoundingTest, OkFoundsTheCompanyAtTheSlidersMaximaAndCancelFoundsNothing)
{
    // Cancel comes first, while no company exists, so a current company id of 0 shows that nothing
    // was founded.
    game.Dialog().answer = kDialogButtonClosed;
    StartCompanyDialog::Open();
    EXPECT_EQ(game.Session().GetCurrentCompanyId(), 0);
    EXPECT_EQ(StartCompanyDialog::GetLogoChoice(), -1) << "the next opening picks a new logo";
    EXPECT_STREQ(game.Dialog().lastText, "Start a company");

    game.Dialog().answer = kDialogButtonFirst;
    StartCompanyDialog::Open();
    const int32_t id = game.Session().GetCurrentCompanyId();
    ASSERT_GT(id, 0);
    const Company& company = *gpdCompanyDB->GetCompany(id);
    // The range is worked out from his starting 3,000,000, because the founding has already
    // lowered his cash by now.
    const InvestmentRange personal = PersonalInvestmentRange(3000000.0);
    // The test moves no slider, so the sum used is the one the dialog sets on opening.
    EXPECT_EQ(StartCompanyDialog::GetPersonalInvestment(), personal.maximum);
    EXPECT_GT(StartCompanyDialog::GetOutsideInvestment(), 0);
    EXPECT_EQ(+company.chairman, founder);
    EXPECT_GT(Founder().GetHolding(id), 0);
    EXPECT_LT(+Founder().cash, 3000000.0);
    EXPECT_EQ(StartCompanyDialog::GetLogoChoice(), -1);
}

TEST_F(FoundingTest, TheDefaultNameTakesTheNextOfTheFortyNamesForThePlayer)
{
    game.Dialog().answer = kDialogButtonFirst;
    for (int32_t opening = 0; opening < 2; ++opening) {
        // The counter has to be read before the opening, which moves it on by one.
        const int32_t counter = game.Session().block.companyNameCounter;
        StartCompanyDialog::Open();
        // With a counter of 0 and a founder id of 1 this is 17 % 40, so "Name 17", and the next
        // opening gives "Name 18". The remainder keeps the number within the forty names of
        // Texts().
        const std::string expected = "Name " + std::to_string((counter + founder * 17) % 40);
        EXPECT_EQ(StartCompanyDialog::GetName(), expected);
        EXPECT_EQ(+game.Session().block.companyNameCounter, counter + 1);
        ASSERT_NE(game.Session().GetCurrentCompany(), nullptr);
        EXPECT_EQ(std::string(game.Session().GetCurrentCompany()->name), expected);
    }
}

TEST_F(FoundingTest, ANameOfAPeerWithoutItsEndIsCutTo50Characters)
{
    SStartCompanyRequest request = Request(200000, 200000);
    // This overwrites the name from Request() and its closing zero too, so the founding cannot
    // rely on finding an end within the field.
    std::memset(request.name, 'x', sizeof request.name);
    const int32_t id = GameCommands::FoundCompany(request, Founder());
    ASSERT_GT(id, 0);
    EXPECT_EQ(std::strlen(gpdCompanyDB->GetCompany(id)->name), 50u);
}

} // namespace
