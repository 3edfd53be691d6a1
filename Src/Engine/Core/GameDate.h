#pragma once
// The game calendar: game time is an int32 count of minutes since year 0, month 1, day 1, 00:00;
// 12 months of 28 days, 24 hours of 60 minutes, so a year has 336 days. GameDate is its packed
// form, stored as it is held in saved records and messages.

#include <cstddef>
#include <cstdint>

constexpr int32_t kMinutesPerDay = 1440;
constexpr int32_t kMinutesPerMonth = 40320;
constexpr int32_t kMinutesPerYear = 483840;

#pragma pack(push, 1)
struct GameDate {
    uint16_t year;
    uint8_t month;   // 1 .. 12
    uint8_t week;    // day / 7 + 1: days 1-6 week 1 .. day 28 week 5
    uint8_t day;     // 1 .. 28
    uint8_t hour;    // 0 .. 23
    uint8_t minute;  // 0 .. 59
    uint8_t quarter; // hour / 6 + 1

    static int32_t ToMinutes(const GameDate& date);
    // Counts below 0 are taken as 0.
    static GameDate FromMinutes(int32_t minutes);
    static GameDate Make(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute);
    static GameDate AddMinutes(const GameDate& date, int32_t n);
    static GameDate AddDays(const GameDate& date, int32_t n);
    // Minutes of a minus those of b, compared field by field.
    static int32_t MinutesBetween(const GameDate& a, const GameDate& b);
};
#pragma pack(pop)

static_assert(sizeof(GameDate) == 8);
static_assert(offsetof(GameDate, month) == 2);
static_assert(offsetof(GameDate, day) == 4);
static_assert(offsetof(GameDate, quarter) == 7);

// The minute count of a moment. Years above 4,437 do not fit an int32; the count then wraps.
int32_t GetGameMinutes(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute);
