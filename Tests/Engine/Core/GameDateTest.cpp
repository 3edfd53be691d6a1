/*
 * Checks the conversion between minute counts and calendar dates, on a calendar of twelve 28-day
 * months. The tests build dates with FromMinutes or Make, then either compare the stored fields
 * through ExpectDate or turn the date back into a count with ToMinutes. Week and quarter are not
 * arguments of Make, so the tests also pin how these two follow from day and hour.
 */
#include "Engine/Core/GameDate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Fields {
    int32_t year, month, week, day, hour, minute, quarter;
};

void ExpectDate(const GameDate& d, const Fields& f, int32_t context)
{
    EXPECT_EQ(d.year, f.year) << context;
    EXPECT_EQ(d.month, f.month) << context;
    EXPECT_EQ(d.week, f.week) << context;
    EXPECT_EQ(d.day, f.day) << context;
    EXPECT_EQ(d.hour, f.hour) << context;
    EXPECT_EQ(d.minute, f.minute) << context;
    EXPECT_EQ(d.quarter, f.quarter) << context;
}

TEST(GameDateTest, MinuteCountsBecomeDates)
{
    struct Case {
        int32_t minutes;
        Fields date;
    };
    // Week is day / 7 + 1, so day 6 is in week 1 and day 27 in week 4. Quarter is hour / 6 + 1, so
    // 5:59 is still quarter 1 and 6:00 starts quarter 2. 4438 years are 2147281920 minutes; one
    // more year would not fit in an int32.
    const Case cases[] = {
        {0, {0, 1, 1, 1, 0, 0, 1}},
        {359, {0, 1, 1, 1, 5, 59, 1}},
        {360, {0, 1, 1, 1, 6, 0, 2}},
        {1439, {0, 1, 1, 1, 23, 59, 4}},
        {6 * 1440, {0, 1, 2, 7, 0, 0, 1}},     // day 7 is week 2
        {5 * 1440, {0, 1, 1, 6, 0, 0, 1}},
        {26 * 1440, {0, 1, 4, 27, 0, 0, 1}},
        {27 * 1440, {0, 1, 5, 28, 0, 0, 1}},   // day 28 week 5
        {kMinutesPerMonth, {0, 2, 1, 1, 0, 0, 1}},
        {kMinutesPerYear - 1, {0, 12, 5, 28, 23, 59, 4}},
        {kMinutesPerYear, {1, 1, 1, 1, 0, 0, 1}},
        {4438 * kMinutesPerYear - 1, {4437, 12, 5, 28, 23, 59, 4}},
        {-60, {0, 1, 1, 1, 0, 0, 1}},           // below the origin: the origin
    };
    for (const Case& c : cases)
        ExpectDate(GameDate::FromMinutes(c.minutes), c.date, c.minutes);
}

TEST(GameDateTest, BothFormulasOfTheMinuteCountAgree)
{
    const int32_t dates[][5] = {{0, 1, 1, 0, 0}, {1850, 1, 12, 14, 5}, {1850, 12, 28, 23, 59},
                                {2000, 6, 15, 12, 30}, {4437, 12, 28, 23, 59}};
    for (const auto& d : dates) {
        // Counts hours first: 8064 per year, 672 per month, 24 per day. Months and days start at
        // 1, so 696 = 672 + 24 is taken off to make the first hour of year 0 come out as 0.
        const int32_t program = ((d[0] * 8064 + d[1] * 672 + d[2] * 24 + d[3]) - 696) * 60 + d[4];
        EXPECT_EQ(GetGameMinutes(d[0], d[1], d[2], d[3], d[4]), program) << d[0];
        EXPECT_EQ(GameDate::ToMinutes(GameDate::Make(d[0], d[1], d[2], d[3], d[4])), program) << d[0];
    }
}

TEST(GameDateTest, EndOfTheYearPlusOneMinute)
{
    const GameDate last = GameDate::Make(1850, 12, 28, 23, 59);
    ExpectDate(last, {1850, 12, 5, 28, 23, 59, 4}, 0);
    ExpectDate(GameDate::AddMinutes(last, 1), {1851, 1, 1, 1, 0, 0, 1}, 1);
    ExpectDate(GameDate::AddDays(last, 1), {1851, 1, 1, 1, 23, 59, 4}, 2);
    ExpectDate(GameDate::AddMinutes(GameDate::Make(1851, 1, 1, 0, 0), -1), {1850, 12, 5, 28, 23, 59, 4}, 3);
    ExpectDate(GameDate::AddDays(GameDate::Make(1850, 3, 1, 8, 0), -1), {1850, 2, 5, 28, 8, 0, 2}, 4);
}

TEST(GameDateTest, RoundTripsOverTheWholeUsableRange)
{
    const int64_t last = int64_t(4438) * kMinutesPerYear - 1;
    int32_t failures = 0;
    // The prime stride shares no factor with the 1440 minutes of a day, so the samples drift
    // through the times of day. Stopping at five failures keeps a broken formula from flooding the
    // output.
    for (int64_t m = 0; m <= last && failures < 5; m += 9973) {
        if (GameDate::ToMinutes(GameDate::FromMinutes(int32_t(m))) != m) {
            ADD_FAILURE() << m;
            ++failures;
        }
    }
    // Every month and day boundary of a few years, from both sides.
    for (int32_t year : {0, 1, 1850, 4437}) {
        for (int32_t day = 0; day < 336; ++day) {
            const int32_t m = year * kMinutesPerYear + day * kMinutesPerDay;
            // Probes the first and last minute of the day and the minute before it. At the origin
            // 0 is used again, because a negative count becomes the origin and would not
            // round-trip.
            for (int32_t probe : {m, m + 1439, m > 0 ? m - 1 : 0})
                EXPECT_EQ(GameDate::ToMinutes(GameDate::FromMinutes(probe)), probe);
        }
    }
    EXPECT_EQ(GameDate::ToMinutes(GameDate::FromMinutes(int32_t(last))), last);
}

TEST(GameDateTest, MinutesBetweenIsTheDifferenceOfTheCounts)
{
    const GameDate a = GameDate::Make(1850, 12, 28, 23, 59);
    const GameDate b = GameDate::Make(1851, 1, 1, 0, 0);
    EXPECT_EQ(GameDate::MinutesBetween(a, a), 0);
    EXPECT_EQ(GameDate::MinutesBetween(GameDate::AddDays(a, 1), a), 1440);
    EXPECT_EQ(GameDate::MinutesBetween(b, a), 1);
    EXPECT_EQ(GameDate::MinutesBetween(a, b), -1);
    const GameDate c = GameDate::Make(1900, 3, 2, 1, 7);
    EXPECT_EQ(GameDate::MinutesBetween(c, a), GameDate::ToMinutes(c) - GameDate::ToMinutes(a));
}

TEST(GameDateTest, StoredBytesAreLittleEndianWithoutPadding)
{
    const GameDate d = GameDate::Make(1850, 12, 28, 23, 59);
    unsigned char bytes[8];
    std::memcpy(bytes, &d, sizeof bytes);
    // 1850 is 0x073A, stored low byte first. The other six fields take one byte each, with week
    // between month and day.
    const unsigned char expected[8] = {0x3A, 0x07, 12, 5, 28, 23, 59, 4};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
}

} // namespace
