// What the monthly and yearly ticks do in the session itself: the historic announcements of March,
// autosaves, the yearly ledger, inflation of the price factor and the economy cycle.
#include "Support/SessionFixture.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "World/MessageTicker.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/MessageHistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Texts by id, served to the session by the fixture. %1, %2 and %3 are filled in by the
// announcement, 353 joins the last two items of a list, and 344 and 2661 are the message bodies
// that go with the headlines 343 and 2660.
const LanguageEntries kTexts = {
    {343, "Railway mania"}, {344, "Everybody builds."}, {351, "War: %1, %2, %3"}, {353, "and"},
    {354, "tools"},         {355, "weapons"},           {356, "munitions"},       {357, "Wanted: %1"},
    {360, "Arms race"},     {2660, "Boom"},             {2661, "Times are good."},
};

// Drives the session through its public clock and reads the results from the notice queue, the
// message history, the ticker and the session block.
class GameTicksTest : public ::testing::Test {
protected:
    // Runs the ticks of a month's end by setting the clock to 23:59 on day 28, the last day of a
    // game month, and advancing one minute over the boundary. With month 12 the same minute also
    // crosses the year, so the yearly work runs too.
    void EndMonth(int32_t year, int32_t month)
    {
        session.SetClock(GetGameMinutes(year, month, 28, 23, 59));
        session.AdvanceTime(1, 0);
    }
    // Adds a building whose class has the given name. An existing class is reused; otherwise a new
    // one is zeroed and named, so className must fit the name field.
    int32_t AddBuildingOfClass(const char* className)
    {
        int32_t classId = gptBuildingClassDB->FindIdByName(className);
        if (!classId) {
            classId = gptBuildingClassDB->AddRecord(nullptr, 0, 0, 0);
            BuildingClass* type = gptBuildingClassDB->GetClass(classId);
            std::memset(type, 0, sizeof *type);
            std::strcpy(type->name, className);
        }
        // A zeroed record leaves the class id as the one field set by hand.
        std::vector<uint8_t> bytes(BuildingDB::kRecordSize, 0);
        const int32_t id = gpdBuildingDB->AddRecord(bytes.data(), BuildingDB::kRecordSize, 0, 0);
        gpdBuildingDB->GetBuilding(id)->buildingClassId = classId;
        return id;
    }
    // Copies the queued texts from the head of the linked list onwards, so a whole queue can be
    // compared at once, order included.
    std::vector<std::string> QueuedTexts() const
    {
        std::vector<std::string> texts;
        for (const PendingNotice* n = session.GetNoticeQueue(); n; n = n->next)
            texts.emplace_back(n->text);
        return texts;
    }

    // Must stay declared before the session reference, which is bound from it during construction.
    SessionFixture fixture{kTexts};
    GameSession& session = fixture.Session();
};

TEST_F(GameTicksTest, TheEndOfMarchAnnouncesTheHistoricEventsOfTheYear)
{
    EndMonth(1850, 3);
    EXPECT_EQ(QueuedTexts(), std::vector<std::string>{"War: 10, 20, 30"});
    EXPECT_EQ(+session.GetNoticeQueue()->showWhileBusy, 0);

    // This event lands in the message history with a headline and a body, not in the notice queue
    // as the one of 1850 does.
    EndMonth(1865, 3);
    ASSERT_NE(gptMessageHistory->GetNewest(), nullptr);
    EXPECT_STREQ(gptMessageHistory->GetNewest()->headline, "Railway mania");
    EXPECT_STREQ(gptMessageHistory->GetNewest()->text, "Everybody builds.");

    EndMonth(1865, 4); // only March announces
    EXPECT_EQ(gptMessageHistory->Count(), 1);
}

// Munitions is added first yet listed last, so the order of the list does not follow the order of
// the buildings. The lower-case class name shows that case is ignored.
TEST_F(GameTicksTest, TheFactoriesOf1877AreListedWithTheJoiningWordBeforeTheLast)
{
    AddBuildingOfClass("Munitions Factory");
    AddBuildingOfClass("weapons factory");
    EndMonth(1877, 3);
    EXPECT_EQ(QueuedTexts(), std::vector<std::string>{"Wanted: weapons and munitions"});

    AddBuildingOfClass("Tool And Die");
    // Clears the notice of the first run, so the next comparison sees a single text.
    session.ResetDefaults(0);
    EndMonth(1877, 3);
    EXPECT_EQ(QueuedTexts(), std::vector<std::string>{"Wanted: tools, weapons and munitions"});

    // Looks at the last notice alone, since earlier ones may still be queued.
    EndMonth(1940, 3);
    EXPECT_EQ(QueuedTexts().back(), "Arms race");
}

// Uses March 1850, which does announce in the first test, and blocks it in two ways. Moving the
// start year back to 1800 before setting preStart leaves preStart as the sole reason for the
// second silence.
TEST_F(GameTicksTest, NothingIsAnnouncedInTheStartYearOrBeforeTheStart)
{
    session.block.startDate.year = 1850;
    EndMonth(1850, 3);
    session.block.startDate.year = 1800;
    session.preStart = 1;
    EndMonth(1850, 3);
    EXPECT_EQ(session.GetNoticeQueue(), nullptr);
}

// A row gives the option's value, the month that ends and whether it saves. Settings 4 and 5
// depend on the year as well: 4 saves in December 1851 but not 1850, 5 in December 1854 but not
// 1855. Settings 0 and 6 save in neither of their rows.
struct AutosaveCase {
    int32_t setting;
    int32_t year;
    int32_t month;
    bool saved;
};

class GameAutosaveTest : public GameTicksTest, public ::testing::WithParamInterface<AutosaveCase> {};

TEST_P(GameAutosaveTest, TheSettingPicksTheMonthsThatSave)
{
    const AutosaveCase c = GetParam();
    fixture.SetOption(GameOption::kAutosave, c.setting);
    EndMonth(c.year, c.month);
    EXPECT_EQ(fixture.Saves().saveCount, c.saved ? 1 : 0);
    if (c.saved) {
        EXPECT_EQ(fixture.Saves().lastFlags, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, GameAutosaveTest,
    ::testing::Values(AutosaveCase{0, 1880, 12, false}, AutosaveCase{1, 1880, 3, true}, AutosaveCase{1, 1880, 4, false},
                      AutosaveCase{2, 1880, 6, true}, AutosaveCase{2, 1880, 9, false}, AutosaveCase{3, 1880, 12, true},
                      AutosaveCase{3, 1880, 6, false}, AutosaveCase{4, 1851, 12, true}, AutosaveCase{4, 1850, 12, false},
                      AutosaveCase{5, 1854, 12, true}, AutosaveCase{5, 1855, 12, false}, AutosaveCase{6, 1880, 12, false}));

// Setting 1 saves in March 1880 in the table above, so preStart alone holds the save back here.
TEST_F(GameTicksTest, NoAutosaveBeforeTheStart)
{
    fixture.SetOption(GameOption::kAutosave, 1);
    session.preStart = 1;
    EndMonth(1880, 3);
    EXPECT_EQ(fixture.Saves().saveCount, 0);
}

// The factor starts at 1, so the expected value is 1 plus the rate chosen. The start year counts
// too: ending 1869 gives 1.02 from a start in 1860 but 1.015 from one in 1871.
struct InflationCase {
    int32_t startYear;
    int32_t endingYear;
    float factor;
};

class GameInflationTest : public GameTicksTest, public ::testing::WithParamInterface<InflationCase> {};

TEST_P(GameInflationTest, ThePriceFactorRisesByTheRateOfTheDecade)
{
    const InflationCase c = GetParam();
    session.block.startDate.year = uint16_t(c.startYear);
    // Rates set by hand make their slot recognisable in the result: 0.02 in slot 1 turns the
    // factor into 1.02.
    session.block.inflationRates[1] = 0.02f;
    session.block.inflationRates[4] = 0.1f;
    EndMonth(c.endingYear, 12);
    EXPECT_FLOAT_EQ(+session.block.priceFactor, c.factor);
}

INSTANTIATE_TEST_SUITE_P(Decades, GameInflationTest,
                         ::testing::Values(InflationCase{1871, 1871, 1.015f}, InflationCase{1871, 1869, 1.015f},
                                           InflationCase{1860, 1869, 1.02f}, InflationCase{1800, 1900, 1.1f},
                                           InflationCase{1000, 1698, 1.1f}, InflationCase{1000, 1799, 1.075f},
                                           InflationCase{500, 1600, 1.04f}, InflationCase{100, 1600, 1.0f}));

TEST_F(GameTicksTest, TheYearEndMakesTheLedgerDueUnlessTheGameJustEnded)
{
    EndMonth(1880, 12);
    EXPECT_EQ(+session.block.ledgerDue, 1);

    // The flag stays set until it is cleared, so it is reset before each further year end.
    session.block.ledgerDue = 0;
    // The clock has to be set before the outcome, because SetOutcome stamps it with the current
    // time.
    session.SetClock(GetGameMinutes(1881, 12, 20, 0, 0));
    session.SetOutcome(2);
    EndMonth(1881, 12); // the outcome is 8 days old
    EXPECT_EQ(+session.block.ledgerDue, 0);
    // Moves the stamp directly to exactly 14 days before the clock EndMonth sets, where the ledger
    // falls due again.
    session.block.outcomeMinute = GetGameMinutes(1882, 12, 14, 23, 59);
    EndMonth(1882, 12); // 14 days
    EXPECT_EQ(+session.block.ledgerDue, 1);

    session.block.ledgerDue = 0;
    fixture.SetOption(GameOption::kNoYearEndReport, 1);
    EndMonth(1883, 12);
    EXPECT_EQ(+session.block.ledgerDue, 0);
}

// The year's amount is added to the running total and then cleared: 100 + 12.5 = 112.5, leaving 0
// for the new year.
TEST_F(GameTicksTest, TheYearEndRollsTheCargoTotals)
{
    session.block.cargoThisYear[5] = 12.5f;
    session.block.cargoTotals[5] = 100.0f;
    session.block.tallyCThisYear = 3.0f;
    EndMonth(1880, 12);
    EXPECT_FLOAT_EQ(+session.block.cargoTotals[5], 112.5f);
    EXPECT_FLOAT_EQ(+session.block.cargoThisYear[5], 0.0f);
    EXPECT_FLOAT_EQ(+session.block.tallyCTotal, 3.0f);
}

TEST_F(GameTicksTest, AForcedEconomyChangeIsAnnouncedOnTheTicker)
{
    EXPECT_EQ(+session.block.economyState, 2);
    session.UpdateEconomyCycle(4);
    EXPECT_EQ(+session.block.economyState, 4);
    EXPECT_NEAR(session.block.interestRate, 0.05f, 1e-6);
    ASSERT_NE(gptMessageTicker->GetNewest(), nullptr);
    EXPECT_STREQ(gptMessageTicker->GetNewest()->text, "Boom");
    EXPECT_EQ(+gptMessageTicker->GetNewest()->kind, 2);

    fixture.SetOption(GameOption::kEconomyDialog, 1);
    // Going back to state 2 first makes the following 4 a real change again, this time with the
    // dialog option on, which sends headline and body to the history.
    session.UpdateEconomyCycle(2);
    session.UpdateEconomyCycle(4);
    ASSERT_NE(gptMessageHistory->GetNewest(), nullptr);
    EXPECT_STREQ(gptMessageHistory->GetNewest()->headline, "Boom");
    EXPECT_STREQ(gptMessageHistory->GetNewest()->text, "Times are good.");
}

// Passing -1 asks for the periodic check instead of forcing a state.
TEST_F(GameTicksTest, ThePeriodicEconomyCycleWaitsTenMonthsAndSkipsQuietScenarios)
{
    const GameDate before = session.block.economyCheckDate;
    session.SetClock(GetGameMinutes(1871, 8, 28, 23, 59));
    session.UpdateEconomyCycle(-1);
    EXPECT_EQ(+session.block.economyMomentum, 0); // 7 months after the start: only the date moves
    EXPECT_NE(std::memcmp(&before, &session.block.economyCheckDate, sizeof before), 0);

    // By 1875 the wait is long over, so an unchanged check date shows that the flag stops the
    // update before it even moves the date.
    session.block.flags[kFlagQuietWorld] = 1;
    session.SetClock(GetGameMinutes(1875, 2, 28, 23, 59));
    const GameDate quiet = session.block.economyCheckDate;
    session.UpdateEconomyCycle(-1);
    EXPECT_EQ(std::memcmp(&quiet, &session.block.economyCheckDate, sizeof quiet), 0);
}

// Covers all twelve month ends with autosave on, December's yearly work included, so no tick may
// move the clock itself.
TEST_F(GameTicksTest, AMonthTickAdvancesTheClockByOneMinuteWhateverItRuns)
{
    fixture.SetOption(GameOption::kAutosave, 1);
    for (int32_t month = 1; month <= 12; ++month) {
        session.SetClock(GetGameMinutes(1880, month, 28, 23, 59));
        const int32_t before = session.GetMinutes();
        session.AdvanceTime(1, 0);
        EXPECT_EQ(session.GetMinutes() - before, 1) << month;
    }
}

} // namespace
