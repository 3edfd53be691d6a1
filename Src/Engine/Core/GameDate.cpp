/*
 * Turns calendar fields into a single minute count and back. Shifting a date by minutes or days
 * goes through that count: ToMinutes, an addition, then FromMinutes, which builds the result with
 * Make so that week and quarter follow the new fields.
 */
#include "Engine/Core/GameDate.h"

// The arithmetic is 32-bit; it runs unsigned so that values beyond the calendar's range (a damaged
// record) wrap as 32-bit signed arithmetic would, without undefined behaviour.

int32_t GetGameMinutes(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute)
{
    // Month and day count from 1, so both lose one first. Year 1, month 2, day 3 gives 336 + 28 +
    // 2 = 366 days.
    const uint32_t days = uint32_t(year) * 336u + (uint32_t(month) - 1u) * 28u + (uint32_t(day) - 1u);
    return int32_t((days * 24u + uint32_t(hour)) * 60u + uint32_t(minute));
}

int32_t GameDate::ToMinutes(const GameDate& date)
{
    return GetGameMinutes(date.year, date.month, date.day, date.hour, date.minute);
}

GameDate GameDate::FromMinutes(int32_t minutes)
{
    int32_t m = minutes < 0 ? 0 : minutes;
    // Each step takes out the largest unit left: 527344 gives year 1, month 2, day 3, 05:04.
    const int32_t year = m / kMinutesPerYear;
    m -= year * kMinutesPerYear;
    const int32_t month = m / kMinutesPerMonth + 1;
    m -= (month - 1) * kMinutesPerMonth;
    const int32_t day = m / kMinutesPerDay + 1;
    m -= (day - 1) * kMinutesPerDay;
    return Make(year, month, day, m / 60, m % 60);
}

GameDate GameDate::Make(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute)
{
    GameDate date;
    date.year = uint16_t(year);
    date.month = uint8_t(month);
    date.day = uint8_t(day);
    date.hour = uint8_t(hour);
    date.minute = uint8_t(minute);
    date.week = uint8_t(day / 7 + 1);
    date.quarter = uint8_t(hour / 6 + 1);
    return date;
}

GameDate GameDate::AddMinutes(const GameDate& date, int32_t n)
{
    return FromMinutes(int32_t(uint32_t(ToMinutes(date)) + uint32_t(n)));
}

GameDate GameDate::AddDays(const GameDate& date, int32_t n)
{
    return AddMinutes(date, int32_t(uint32_t(n) * uint32_t(kMinutesPerDay)));
}

int32_t GameDate::MinutesBetween(const GameDate& a, const GameDate& b)
{
    // A negative field difference wraps and evens out: year 1 month 1 against year 0 month 12
    // gives 12 - 11 = 1 month.
    uint32_t d = uint32_t(a.year - b.year) * 12u + uint32_t(a.month - b.month);
    d = d * 28u + uint32_t(a.day - b.day);
    d = d * 24u + uint32_t(a.hour - b.hour);
    return int32_t(d * 60u + uint32_t(a.minute - b.minute));
}
