// The world map's periodic steps: the market schedule of the zones at each quarter day, a year of
// market steps run by the clock, and the daily regrowth of marked ground.
#include "Economy/TypeFiles.h"
#include "Engine/Core/Random.h"
#include "World/EconomyZone.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "World/EconomyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kCoal = 1;
constexpr int32_t kWood = 2;
// Index into the session's scenario flags; while it is off, marked ground does not change.
constexpr int32_t kFlagRegrowth = 29;

// The schedule every run builds: 256 draws of 0..13 from the seed 97.
std::vector<int32_t> ExpectedSchedule()
{
    // The draws come from the game's synchronised generator, so its seed is kept here and put back
    // below; the caller's sequence goes on as if nothing had been drawn.
    const int32_t saved = GetSyncRandomSeed();
    SetSyncRandomSeed(97);
    std::vector<int32_t> table;
    for (int32_t n = 0; n < 256; ++n)
        table.push_back(GetSyncRandom(0, 13));
    SetSyncRandomSeed(saved);
    return table;
}

class ZoneScheduleTest : public ::testing::Test {
protected:
    // Every zone asks for coal; the zones whose demand fell in the quarter-day step of the date.
    std::set<int32_t> ZonesSteppedAt(int32_t day, int32_t quarter)
    {
        WorldMap& map = *gptGameMap;
        // Demand goes back to 1024 before each step, so a lower value can only come from the step
        // that follows and not from an earlier date.
        for (int32_t n = 0; n < 64; ++n)
            map.GetZoneAt(n)->demand[kCoal] = 1024;
        GameSession& session = economy.Session();
        // Sets the last minute of the six-hour quarter: 5:59 for quarter 1 and 23:59 for quarter
        // 4. The step is then called directly, without running the clock up to that date.
        session.SetClock(GetGameMinutes(session.GetDate().year, 3, day, 6 * quarter - 1, 59));
        map.QuarterDayStep();
        std::set<int32_t> stepped;
        for (int32_t n = 0; n < 64; ++n) {
            if (map.GetZoneAt(n)->demand[kCoal] != 1024)
                stepped.insert(n);
        }
        return stepped;
    }

    EconomyFixture economy;
};

TEST_F(ZoneScheduleTest, EachZoneStepsTwiceAMonthInItsQuarterByTheFixedSchedule)
{
    const std::vector<int32_t> schedule = ExpectedSchedule();
    // For each zone, the days and quarters at which its demand fell, in the order of the calendar.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> steps(64);
    for (int32_t day = 1; day <= 28; ++day) {
        for (int32_t quarter = 1; quarter <= 4; ++quarter) {
            for (int32_t zone : ZonesSteppedAt(day, quarter))
                steps[size_t(zone)].push_back({day, quarter});
        }
    }
    for (int32_t zone = 0; zone < 64; ++zone) {
        ASSERT_EQ(steps[size_t(zone)].size(), 2u) << zone;
        for (const auto& [day, quarter] : steps[size_t(zone)]) {
            // Quarter 4 counts as 0, so zones 0, 4, 8 and so on step in the last quarter of the
            // day.
            EXPECT_EQ(quarter & 3, zone & 3) << zone;
            // A schedule value of 3 means days 3 and 17; a value of 0 means days 14 and 28.
            EXPECT_EQ(day % 14, schedule[size_t(zone)]) << zone;
        }
        EXPECT_EQ(steps[size_t(zone)][1].first - steps[size_t(zone)][0].first, 14) << zone;
    }
    // Zone 5 runs only in the first quarter of a day.
    EXPECT_EQ(steps[5][0].second, 1);
}

TEST_F(ZoneScheduleTest, TwoScenarioFlagsStopTheMarkets)
{
    GameSession& session = economy.Session();
    for (int32_t flag : {28, 30}) {
        session.block.flags[flag] = 1;
        // Fourteen days take in each value of the schedule, so with running markets each zone
        // would have stepped once.
        for (int32_t day = 1; day <= 14; ++day)
            for (int32_t quarter = 1; quarter <= 4; ++quarter)
                EXPECT_TRUE(ZonesSteppedAt(day, quarter).empty()) << flag;
        // Cleared again so that flag 30 is tested without flag 28.
        session.block.flags[flag] = 0;
    }
}

// A year of the clock over a small economy: coal asked for in one corner, wood made in another.
struct YearOfMarkets {
    // Members are built before the constructor's body runs, so the global map exists when the body
    // uses it.
    EconomyFixture economy;

    explicit YearOfMarkets(int32_t seed)
    {
        WorldMap& map = *gptGameMap;
        map.RefreshZoneWaterFlags();
        map.LinkEconomyZones();
        map.GetEconomyZone(1, 1)->demand[kCoal] = 20000;
        map.GetEconomyZone(6, 6)->supply[kCoal] = 40.0f;
        map.GetEconomyZone(6, 1)->supply[kWood] = 12.0f;
        map.GetEconomyZone(2, 5)->demand[kWood] = 40;
        // Seeded after the setup, so draws made while the economy was built cannot affect the
        // year.
        SetSyncRandomSeed(seed);
        // 336 days are twelve months of 28 days; each pass moves the clock on by the 1,440 minutes
        // of one day.
        for (int32_t day = 0; day < 336; ++day)
            economy.Session().AdvanceTime(1440, 0);
    }
    // Two prices per zone, coal then wood, in zone order: 128 values that can be compared after
    // the economy itself is gone.
    std::vector<uint16_t> Prices() const
    {
        std::vector<uint16_t> all;
        for (int32_t n = 0; n < 64; ++n)
            for (int32_t cargo : {kCoal, kWood})
                all.push_back(gptGameMap->GetZoneAt(n)->price[cargo]);
        return all;
    }
};

TEST(MarketYearTest, AYearOfMarketStepsFollowsTheScheduleAndRepeatsExactly)
{
    std::vector<uint16_t> prices;
    float checksum = 0.0f;
    {
        // The inner block ends this economy before the second one is built, as both use the same
        // global map. What has to outlive it is copied out at the end of the block.
        YearOfMarkets year(1234);
        WorldMap& map = *gptGameMap;
        // Two steps a month: 24 times 0.9583333, truncated each time.
        int32_t demand = 20000;
        // 20000 becomes 19166 and then 18367. The fraction is dropped at each step, so one
        // multiplication by the 24th power would not have to give the same number.
        for (int32_t n = 0; n < 24; ++n)
            demand = int32_t(float(demand) * 0.9583333f);
        EXPECT_EQ(map.GetEconomyZone(1, 1)->demand[kCoal], demand);
        const uint16_t small = map.GetEconomyZone(2, 5)->demand[kWood];
        EXPECT_LT(small, 40) << "a small demand is worn down";
        EXPECT_EQ(small % 2, 0) << "by two at a time";
        float wood = 0.0f;
        for (int32_t n = 0; n < 64; ++n)
            wood += map.GetZoneAt(n)->supply[kWood];
        EXPECT_LT(wood, 12.0f) << "wood decays wherever it flows";
        // A price is held as its base value divided by 16, so the coal price has to rise above
        // 1000.
        EXPECT_GT(map.GetEconomyZone(1, 1)->price[kCoal], 16000 >> 4) << "the asked-for coal got dearer";
        for (int32_t n = 0; n < 64; ++n) {
            const EconomyZone& zone = *map.GetZoneAt(n);
            // The highest price of the best economy (factor 1.1).
            EXPECT_LE(zone.price[kCoal], TruncateToInt(16000.0 * 1.1 * 2.2) >> 4) << n;
            // The limits come to 38,720 >> 4 = 2,420 for coal and 11,616 >> 4 = 726 for wood.
            EXPECT_LE(zone.price[kWood], TruncateToInt(4800.0 * 1.1 * 2.2) >> 4) << n;
            EXPECT_TRUE(std::isfinite(zone.supply[kCoal]) && zone.supply[kCoal] >= 0.0f) << n;
        }
        prices = year.Prices();
        checksum = map.GetEconomyChecksum(0);
    }
    YearOfMarkets again(1234);
    EXPECT_EQ(again.Prices(), prices) << "every machine of a multiplayer game computes the same";
    // Compared for exact equality although it is a float, since runs with the same seed must not
    // differ even by rounding.
    EXPECT_EQ(gptGameMap->GetEconomyChecksum(0), checksum);
}

class RegrowthTest : public ::testing::Test {
protected:
    void SetUp() override { economy.Session().block.flags[kFlagRegrowth] = 1; }
    WorldMap& Map() { return *gptGameMap; }
    // Calls the map's daily step directly, so the clock stands still and no market step runs in
    // between.
    void Days(int32_t n)
    {
        for (int32_t day = 0; day < n; ++day)
            Map().DailyStep();
    }

    EconomyFixture economy;
};

TEST_F(RegrowthTest, ARailCarMarksTheCellsWithinThreeAndAHalfCells)
{
    WorldMap& map = Map();
    // One water cell inside the circle; it must stay unmarked.
    map.GetVertexInfo(12, 10)->SetWaterCode(GroundVertexInfo::kWater);
    map.StartRegrowthAround(10.5f, 10.5f);
    int32_t marked = 0;
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // Measured from cell centre to cell centre. Cell 7 is 3 away and inside; cell 6 is 4
            // away and outside. The circle takes in 37 cells, 36 without the water.
            const float dx = float(x) + 0.5f - 10.5f, dy = float(y) + 0.5f - 10.5f;
            const bool inside = dx * dx + dy * dy < 3.5f * 3.5f && !(x == 12 && y == 10);
            EXPECT_EQ(map.GetRegrowthCounter(x, y), inside ? 1 : 0) << x << "," << y;
            marked += inside ? 1 : 0;
        }
    }
    EXPECT_EQ(map.GetRegrowthCount(), marked);
    int32_t x0, y0, x1, y1;
    map.GetRegrowthRect(x0, y0, x1, y1);
    // The rectangle includes its last cells, so it runs from 7 to 13 around cell 10.
    EXPECT_EQ(x0, 7);
    EXPECT_EQ(y1, 13);
    map.StartRegrowthAround(10.5f, 10.5f);
    EXPECT_EQ(map.GetRegrowthCount(), marked) << "running counters are not marked again";
    map.StartRegrowthAround(-1.0f, 3.0f);
    EXPECT_EQ(map.GetRegrowthCount(), marked) << "off the map";
}

TEST_F(RegrowthTest, CountersAdvanceDailyUntilThirtyAndTreesGrowFromTheFifthDay)
{
    WorldMap& map = Map();
    for (int32_t x = 4; x < 24; ++x)
        map.StartRegrowthAtCell(x, 6);
    // A wet cell grows no tree, yet its counter goes on like the others.
    map.GetVertexInfo(8, 6)->SetWetBit(1);
    // Marking sets a counter to 1, so three days bring it to 4, the last value without trees.
    Days(3);
    for (int32_t x = 4; x < 24; ++x)
        ASSERT_EQ(map.GetTreeCount(x, 6), 0) << "no trees while the counter is at most 4";
    Days(1);
    // Counter 5: a tree where the seeded draw of the cell is 0, of the low-ground kind 4.
    int32_t trees = 0;
    for (int32_t x = 4; x < 24; ++x) {
        EXPECT_EQ(map.GetRegrowthCounter(x, 6), 5);
        // The draw is seeded from the cell's position instead of the running generator, so the
        // test can repeat it for any cell; one of four results grows a tree.
        const bool grows = x != 8 && GetSeededRandom(17 * 6 + 5 + x, 0, 3) == 0;
        EXPECT_EQ(map.GetTreeCount(x, 6), grows ? 1 : 0) << x;
        if (grows) {
            EXPECT_EQ(map.GetTreeType(x, 6) / 7, 0) << "kind 0";
            EXPECT_EQ(map.GetTreeStage(x, 6), 2) << "stage 2 from counters 5..8";
        }
        trees += grows ? 1 : 0;
    }
    EXPECT_GT(trees, 0);
    // The counters need 25 more days to get from 5 to 30; the other 15 show that they stop there.
    Days(40);
    for (int32_t x = 4; x < 24; ++x)
        EXPECT_EQ(map.GetRegrowthCounter(x, 6), 30) << "finished counters stay";
    map.InitRegrowthRect();
    EXPECT_EQ(map.GetRegrowthCount(), 20) << "finished counters are part of the rectangle";
}

TEST_F(RegrowthTest, WithoutTheScenarioFlagNothingGrowsBack)
{
    WorldMap& map = Map();
    map.StartRegrowthAtCell(5, 5);
    economy.Session().block.flags[kFlagRegrowth] = 0;
    Days(10);
    // The cell was marked while the flag was on, so its counter is 1 and stays there for the ten
    // days.
    EXPECT_EQ(map.GetRegrowthCounter(5, 5), 1);
    map.InitRegrowthRect();
    // With the flag off the recount leaves out even the cell whose counter is still 1.
    EXPECT_EQ(map.GetRegrowthCount(), 0);
}

TEST_F(RegrowthTest, TheColourPassIsLeftOutWhileTheColourMapIsLocked)
{
    WorldMap& map = Map();
    for (int32_t y = 5; y < 15; ++y)
        for (int32_t x = 5; x < 15; ++x)
            map.StartRegrowthAtCell(x, y);
    int32_t width = 0, height = 0;
    // An editor brush holds the lock: the day's step cannot take it.
    ASSERT_NE(map.LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, width, height), nullptr);
    // A known state of the generator: had the colour pass run and drawn numbers for its pixels,
    // the state would differ after the six days.
    SetFreeRandomState(99);
    Days(6);
    EXPECT_EQ(GetFreeRandomState(), 99) << "no pixel was drawn for";
    // Marked at 1 and moved on by six days; being unable to take the lock costs the colour pass
    // alone.
    EXPECT_EQ(map.GetRegrowthCounter(5, 5), 7) << "the rest of the day's step ran";
    map.UnlockColorMap(1);
}

TEST_F(RegrowthTest, TheColourPassTintsTheColourMapOverFreshCells)
{
    WorldMap& map = Map();
    for (int32_t y = 8; y < 20; ++y)
        for (int32_t x = 8; x < 20; ++x)
            map.StartRegrowthAtCell(x, y);
    int32_t width = 0, height = 0;
    const uint32_t* pixels = map.LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, width, height);
    ASSERT_NE(pixels, nullptr);
    // The pixels are copied while the lock is held; the pointer is not used after the unlock.
    const std::vector<uint32_t> before(pixels, pixels + size_t(width) * height);
    // Needed before the days run, as the step leaves out the colour pass while the map is locked.
    map.UnlockColorMap(1);
    Days(6);
    // The new lock may return another address, so the pointer is taken again.
    pixels = map.LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, width, height);
    ASSERT_NE(pixels, nullptr);
    // Colour-map pixels per cell, and the middle of the fresh cells and a far corner.
    const float perCellX = float(width) / float(map.GetCellsX()), perCellY = float(height) / float(map.GetCellsY());
    int32_t tinted = 0, far = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (pixels[size_t(y) * width + x] == before[size_t(y) * width + x])
                continue;
            // The top byte of a pixel is its alpha, which the tint must leave as it was.
            EXPECT_EQ(pixels[size_t(y) * width + x] >> 24, before[size_t(y) * width + x] >> 24) << "alpha stays";
            // Brings the pixel back to cell units, so the check does not depend on the colour
            // map's resolution.
            const float cx = float(x) / perCellX, cy = float(y) / perCellY;
            // The marked cells span 8 to 20; two cells of margin on each side allow for a tint
            // that spreads past their edges.
            if (cx >= 6.0f && cx < 22.0f && cy >= 6.0f && cy < 22.0f)
                ++tinted;
            else
                ++far;
        }
    }
    map.UnlockColorMap(1);
    EXPECT_GT(tinted, 0);
    EXPECT_EQ(far, 0);
}

} // namespace
