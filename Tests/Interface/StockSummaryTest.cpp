// The company stock summary's chart: the years it spans, each series' scale, which series share an
// axis, and the lines of a known company read back into its figures.
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Interface/StockSummary.h"
#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

GameDate Day(int32_t year, int32_t month, int32_t day)
{
    return GameDate::Make(year, month, day, 12, 0);
}

TEST(StockChartYearsTest, TheChartStartsTheYearBeforeTheFoundingAndSpansAtMostTenYearsBack)
{
    struct Case {
        int32_t founded;
        GameDate today;
        int32_t first, last;
    } cases[] = {
        {1900, Day(1900, 6, 10), 1899, 1900}, // founded this year: the year before and this one
        {1890, Day(1900, 6, 10), 1890, 1900}, // the ten years before the current one at most
        {1895, Day(1900, 6, 10), 1894, 1900},
        {1895, Day(1900, 1, 1), 1894, 1899}, // on the year's first day the current year is left out
    };
    for (const Case& c : cases) {
        const StockChartYears years = ComputeStockChartYears(c.founded, c.today);
        EXPECT_EQ(years.first, c.first) << c.founded;
        EXPECT_EQ(years.last, c.last) << c.founded;
        const int32_t count = c.last - c.first + 1;
        EXPECT_FLOAT_EQ(years.step, 0.463f / float(std::max(1, count - 1)));
    }
}

TEST(StockChartYearsTest, ADateFallsInItsYearByTwentyEightDayMonths)
{
    EXPECT_FLOAT_EQ(YearFraction(Day(1900, 1, 1)), 0.0f);
    EXPECT_FLOAT_EQ(YearFraction(Day(1900, 7, 1)), 168.0f / 336.0f);
    EXPECT_FLOAT_EQ(YearFraction(Day(1900, 12, 28)), 335.0f / 336.0f);
}

TEST(StockChartScaleTest, EachSeriesRoundsItsLargestValueUpToItsOwnSteps)
{
    struct Case {
        int32_t series;
        double largest;
        double minimum, maximum;
    } cases[] = {
        {0, 0.0, 0.0, 20.0},    {0, 18.0, 0.0, 20.0},  {0, 19.0, 0.0, 40.0}, // 19 x 1.1 passes 20
        {1, 45.0, 0.0, 60.0},   {2, 0.0, -2.0, 2.0},   {3, 1.5, -2.0, 2.0},
        {4, 2.0, -4.0, 4.0},    {5, 0.0, -0.05, 0.05}, {5, 0.1, -0.15, 0.15},
    };
    for (const Case& c : cases) {
        const StockSeriesRange range = ComputeStockSeriesRange(c.series, c.largest);
        EXPECT_NEAR(range.minimum, c.minimum, 1e-9) << c.series << " " << c.largest;
        EXPECT_NEAR(range.maximum, c.maximum, 1e-9) << c.series << " " << c.largest;
    }
}

TEST(StockChartAxesTest, SharingSeriesTakeOneScaleAndTheOthersHoldTheAxes)
{
    struct Case {
        uint8_t shown[kStockSeriesCount];
        int32_t primary, secondary;
        int32_t groups[kStockSeriesCount];
    } cases[] = {
        {{1, 0, 0, 0, 0, 0}, 0, -1, {0, -1, -1, -1, -1, -1}},
        {{1, 1, 0, 0, 0, 0}, 0, -1, {0, 0, -1, -1, -1, -1}},  // book value shares the price's axis
        {{0, 0, 1, 0, 1, 0}, 2, -1, {-1, -1, 2, -1, 2, -1}},  // the dividend shares with series 2
        {{0, 0, 0, 1, 1, 0}, 3, -1, {-1, -1, -1, 3, 3, -1}},  // and with 3 when 2 is hidden
        {{0, 0, 1, 1, 1, 0}, 2, -1, {-1, -1, 2, 2, 2, -1}},   // 2, 3 and 4 on one scale
        {{1, 0, 1, 0, 0, 1}, 0, 2, {0, -1, 2, -1, -1, 5}},    // a third own scale holds no axis
        {{0, 1, 0, 0, 0, 1}, 1, 5, {-1, 1, -1, -1, -1, 5}},
    };
    const double largest[kStockSeriesCount] = {30.0, 70.0, 1.0, 5.0, 9.0, 0.2};
    for (const Case& c : cases) {
        const StockChartAxes axes = ComputeStockChartAxes(c.shown, largest);
        EXPECT_EQ(axes.primary, c.primary);
        EXPECT_EQ(axes.secondary, c.secondary);
        for (int32_t s = 0; s < kStockSeriesCount; ++s) {
            EXPECT_EQ(axes.group[s], c.groups[s]) << "series " << s;
            if (c.groups[s] < 0)
                continue;
            // Every member of a group has the lowest minimum and the highest maximum of the group.
            double low = 0.0, high = 0.0;
            bool any = false;
            for (int32_t t = 0; t < kStockSeriesCount; ++t) {
                if (c.groups[t] != c.groups[s])
                    continue;
                const StockSeriesRange own = ComputeStockSeriesRange(t, largest[t]);
                low = any ? std::min(low, own.minimum) : own.minimum;
                high = any ? std::max(high, own.maximum) : own.maximum;
                any = true;
            }
            EXPECT_DOUBLE_EQ(axes.ranges[s].minimum, low) << "series " << s;
            EXPECT_DOUBLE_EQ(axes.ranges[s].maximum, high) << "series " << s;
        }
    }
}

TEST(StockChartSegmentsTest, TheLinesOfAKnownCompanyReadBackAsItsYearlyFigures)
{
    SessionFixture session;
    session.SetDate(1900, 4, 15);
    const int32_t chairman = session.CreatePlayer(1, 1000000.0);
    const int32_t id = session.FoundCompany(chairman, 500000, "Known Lines");
    Company& company = *gpdCompanyDB->GetCompany(id);
    session.SetDate(1903, 7, 1);
    // The stored average returns of the three years before this one, newest first.
    const double stored[4] = {0.0, 0.04, -0.02, 0.01};
    for (int32_t back = 1; back <= 3; ++back)
        company.ledger[kStatAverageReturn][back] = stored[back];
    const GameDate today = Day(1903, 7, 1);
    const StockChartYears years = ComputeStockChartYears(company.foundingDate.year, today);
    ASSERT_EQ(years.first, 1899);
    const StockSeriesRange range = ComputeStockSeriesRange(5, 0.04);
    const float left = 0.1f, bottom = 0.5f;
    const std::vector<StockChartSegment> lines =
        ComputeStockChartSegments(company, 5, years, range, today, left, bottom);
    ASSERT_EQ(lines.size(), size_t(years.last - years.first));
    auto valueAt = [&](float y) { return range.minimum + (bottom - y) * (range.maximum - range.minimum) / 0.196; };
    for (size_t n = 0; n < lines.size(); ++n) {
        const int32_t year = years.first + int32_t(n);
        const int32_t code = year + 1 == 1903 ? kYearCurrent : year + 1;
        EXPECT_NEAR(valueAt(lines[n].y2), company.GetStatistic(kStatAverageReturn, code), 1e-4) << year;
        if (n > 0) {
            EXPECT_FLOAT_EQ(lines[n].y1, lines[n - 1].y2) << "the line runs on at " << year;
        }
    }
    EXPECT_LT(lines[2].y2, bottom - 0.098f) << "1902's good return stands above the middle";
    EXPECT_GT(lines[1].y2, bottom - 0.098f) << "1901's negative return below it";
    // The founding year's line starts at the founding date, the current year's ends today.
    EXPECT_NEAR(lines[0].x1, left + YearFraction(company.foundingDate) * years.step, 1e-5);
    EXPECT_NEAR(lines.back().x2, left + float(lines.size() - 1) * years.step + YearFraction(today) * years.step, 1e-5);
}

} // namespace
