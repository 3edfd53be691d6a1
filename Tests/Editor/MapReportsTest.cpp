// The figures of the report pages: the event warnings, the map checks (with the wishes of cities
// tried only, never built), the city table's pages and the map statistics of a map without cities.
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Editor/MapReports.h"
#include "Engine/Core/Random.h"
#include "Support/SessionFixture.h"
#include "World/EventDB.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class MapReportsTest : public ::testing::Test {
protected:
    // Short texts that show which argument reaches which mark: "%2 wants %4" uses the second and
    // fourth arguments alone.
    static LanguageEntries Texts()
    {
        return {{1127, "no goals"},      {1128, "no win"},        {1129, "no loss"},      {1130, "cannot be lost"},
                {1131, "no end"},        {1132, "%1: %2"},        {1133, "nothing"},      {214, "no condition"},
                {1073, "%1 want, %2 allowed"}, {1074, "no briefing"}, {1075, "no description"},
                {1082, "%2 wants %4"},   {1083, "unbuildable:"},  {1085, "all well"},     {1072, "Placeholder"},
                {1033, "City"},          {1071, "%1 %2 grows nothing in %3"}};
    }
    // A header that passes the checks of seats, texts and cities.
    void Quiet()
    {
        SGameHeader& header = mGame.Session().scenarioArea.header;
        std::strcpy(header.description, "A map.");
        std::strcpy(mGame.Session().singleplayerBriefing, "Go.");
        // Zeroed seats allow no computer player, so none of them wants an opponent.
        std::memset(header.seats, 0, sizeof header.seats);
        gpdCityDB->ClearAll();
    }
    // Looks for a line whose whole text matches; a line that merely contains the text does not
    // count.
    static bool Has(const std::vector<ReportLine>& lines, const std::string& text)
    {
        for (const ReportLine& line : lines)
            if (line.text == text)
                return true;
        return false;
    }

    SessionFixture mGame{Texts()};
};

} // namespace

TEST_F(MapReportsTest, AMapWithoutEventsLacksEveryKindOfEvent)
{
    gpdEventDB->ClearAll();
    EXPECT_EQ(EventWarnings(), (std::vector<std::string>{"no goals", "no win", "no loss", "cannot be lost", "no end"}));
    // An event of every kind the page asks for, which its check accepts, leaves nothing to say.
    const int32_t id = gpdEventDB->AddEvent("Goals", 0);
    // This one event clears all five warnings at once: it gets a trigger, a condition, a main text
    // and effects on rows 4, 6 and 7.
    ScenarioEvent& event = *gpdEventDB->GetEvent(id);
    event.trigger = kTriggerLedger;
    EventConditionFields condition{};
    condition.variable = -1;
    event.AddCondition(condition);
    for (int32_t modifier : {4, 6, 7}) {
        EventEffectFields effect{};
        effect.effect = modifier;
        effect.delayYears = effect.delayMonths = -1;
        event.AddEffect(0, effect);
    }
    std::strcpy(event.mainText, "You are the railroad of the land.");
    EXPECT_EQ(EventWarnings(), (std::vector<std::string>{"nothing"}));
    // An event the check refuses is named with its problem.
    gpdEventDB->AddEvent("Empty", 1);
    // The second event has a name but no condition. Its line is built from "%1: %2" and takes the
    // place of "nothing", while the first event stays silent.
    EXPECT_EQ(EventWarnings(), (std::vector<std::string>{"Empty: no condition"}));
}

TEST_F(MapReportsTest, SeatsInUseWhereverTheyStandWantOpponents)
{
    Quiet();
    SGameHeader& header = mGame.Session().scenarioArea.header;
    std::memset(header.opponentsAllowed, 0, sizeof header.opponentsAllowed);
    header.opponentsAllowed[4] = 1;
    // Seats 0 and 5 are in use after seat 1 was removed; the count of seats in use says 2.
    for (int32_t seat : {0, 5})
        header.seats[seat].computerAllowed = 1;
    // Seats 0 and 5 want an opponent against an allowance of 1. A loop over the first seatsInUse
    // seats, here 0 and 1, would stop before seat 5 and count one.
    header.seatsInUse = 2;
    std::string demand;
    EXPECT_TRUE(Has(MapChecks(demand), "2 want, 1 allowed")) << "the seat after the gap counts";
    // With an opponent row of its own seat 5 drops out, leaving 1 wanted and 1 allowed; taking the
    // allowance to 0 then brings the line back for seat 0.
    header.seats[5].opponentRow = 7;
    EXPECT_FALSE(Has(MapChecks(demand), "2 want, 1 allowed")) << "a seat with its opponent wants none";
    header.opponentsAllowed[4] = 0;
    EXPECT_TRUE(Has(MapChecks(demand), "1 want, 0 allowed"));
}

TEST_F(MapReportsTest, WishesAreTriedWithoutBuildingAndTheGeneratorIsLeftAsItWas)
{
    Quiet();
    const int32_t mill = mGame.AddBuildingClass(2, 0);
    std::strcpy(gptBuildingClassDB->GetClass(mill)->name, "Mill");
    std::strcpy(gptBuildingClassDB->GetClass(mill)->displayKey, "Mill");
    City& city = *gpdCityDB->GetCity(gpdCityDB->CreateCity(3.0f, 3.0f, "Dale", 0));
    city.zoneCount = 2;
    city.SetBuildingWeight("Mill", 0.4f);
    City& small = *gpdCityDB->GetCity(gpdCityDB->CreateCity(6.0f, 3.0f, "Hamlet", 0));
    // The weight is the same as Dale's, so the missing line for Hamlet comes from its zone count
    // of 1.
    small.zoneCount = 1;
    small.SetBuildingWeight("Mill", 0.4f);
    // A known seed shows whether the trial put the generator back: numbers drawn and left standing
    // would move it away from 4242.
    SetSyncRandomSeed(4242);
    const int32_t buildings = gpdBuildingDB->Count();
    const std::string demand = UnbuildableDemand();
    EXPECT_EQ(demand, "unbuildable:\nDale wants Mill") << "a city of one zone is not tried";
    EXPECT_EQ(GetSyncRandomSeed(), 4242);
    EXPECT_EQ(gpdBuildingDB->Count(), buildings) << "a report page never builds";
    // Without a wish nothing is left to list, and the heading goes as well.
    city.SetBuildingWeight("Mill", 0.0f);
    EXPECT_EQ(UnbuildableDemand(), "");
}

TEST_F(MapReportsTest, AMapWithNothingToReportSaysSo)
{
    Quiet();
    std::string demand;
    const std::vector<ReportLine> lines = MapChecks(demand);
    ASSERT_FALSE(lines.empty());
    bool allWell = false;
    for (const ReportLine& line : lines)
        allWell = allWell || line.text == "all well";
    // Other lines may or may not come up on this map, so the check runs both ways: "all well"
    // stands alone, and a single line has to be "all well".
    EXPECT_EQ(allWell, lines.size() == 1);
    mGame.Session().singleplayerBriefing[0] = 0;
    EXPECT_TRUE(Has(MapChecks(demand), "no briefing"));
    EXPECT_FALSE(Has(MapChecks(demand), "all well"));
}

TEST_F(MapReportsTest, TheCityTableShowsThirtyFiveCitiesAPageAndWraps)
{
    gpdCityDB->ClearAll();
    for (int32_t n = 0; n < 70; ++n) {
        char name[16];
        // Names are given in falling order, City 69 first, so a list left in order of creation
        // would fail. The two-digit number makes order by text match order by number.
        std::snprintf(name, sizeof name, "City %02d", 69 - n);
        gpdCityDB->GetCity(gpdCityDB->CreateCity(1.0f, 1.0f, name, 0))->zoneCount = 1;
    }
    // By name this one would come first, so it would show at once if it were not left out.
    gpdCityDB->CreateCity(1.0f, 1.0f, "Aaa of no size", 0);
    const std::vector<int32_t> cities = CityTableCities();
    ASSERT_EQ(cities.size(), 70u) << "cities of no size are left out";
    EXPECT_STREQ(gpdCityDB->GetCity(cities.front())->name, "City 00") << "by name";
    struct Case {
        int32_t page, count, shown;
    };
    // Pages are counted from 0 and wrap both ways. 70 cities fill 2 pages, so page 2 becomes 0 and
    // -1 becomes 1; 71 need 3, so -3 becomes 0. No cities still give page 0.
    for (const Case c : {Case{0, 70, 0}, Case{1, 70, 1}, Case{2, 70, 0}, Case{-1, 70, 1}, Case{-1, 35, 0},
                         Case{1, 36, 1}, Case{5, 0, 0}, Case{-3, 71, 0}})
        EXPECT_EQ(CityTablePage(c.page, c.count), c.shown) << c.page << " of " << c.count;
}

TEST_F(MapReportsTest, AMapWithoutCitiesShowsZeroForItsRatios)
{
    gpdCityDB->ClearAll();
    const MapStatistics statistics = ComputeMapStatistics();
    EXPECT_GT(statistics.landCells, 0.0);
    EXPECT_EQ(statistics.cities, 0.0);
    // The blanks in front belong to the texts and are compared too. With no cities the ratios have
    // nothing to divide by and must still read as zero.
    const std::vector<std::string> rows = MapStatisticsRows(statistics);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[1], "0");
    EXPECT_EQ(rows[2], "0.0");
    EXPECT_EQ(rows[3], " 0");
    EXPECT_EQ(rows[4], "    0");
    EXPECT_EQ(rows[5], " 0");
    EXPECT_EQ(rows[8], "  0.0");
    // Here the land count is zero as well, a case the map above cannot give.
    MapStatistics empty;
    const std::vector<std::string> none = MapStatisticsRows(empty);
    EXPECT_EQ(none[2], "0.0") << "no land counts as one cell";
    // Two placeholders of 1 and 3 zones at 50 and 150 percent: (16 x 50 + 48 x 150) / 64 = 125.
    gpdCityDB->GetCity(gpdCityDB->CreateCity(1.0f, 1.0f, "P1", 1))->zoneCount = 1;
    gpdCityDB->GetCity(gpdCityDB->IdAt(0, 0))->baseSize = 50.0f;
    const int32_t second = gpdCityDB->CreateCity(2.0f, 1.0f, "P2", 1);
    gpdCityDB->GetCity(second)->zoneCount = 3;
    gpdCityDB->GetCity(second)->baseSize = 150.0f;
    EXPECT_EQ(MapStatisticsRows(ComputeMapStatistics())[5], "125");
}
