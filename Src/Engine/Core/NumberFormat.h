#pragma once
// Numbers, money, percentages, game dates and clock times as shown to the player. Results are
// written into the caller's buffer (capacity bytes, always zero-terminated, cut at the capacity);
// "," and "." become the language's thousands and decimal characters.

#include <cstdint>

struct GameDate;

// The engine setting that shows the shortened styles in full (styles 2 and 13 as 1, 11 and 12 as
// 9); the engine settings keep it up to date.
extern int32_t giShowFullNumbers;

// Styles:
//  1 grouped integer, shortened with the thousands (text 641) or millions (text 642) suffix when
//    longer than the width     2 thousands          3 two decimals      4 one decimal
//  5 percent   6 percent, one decimal   7 percent, two decimals   8 plain ("%.f")
//  9 money fitted to the width   10 money with cents   11 money in thousands, rounded
// 12 money in millions, rounded   13 millions
// `thousands` and `millions` mark a value already divided by a thousand or a million (the suffix
// follows it); callers pass 0. Any other style gives the empty text.
char* FormatNumber(char* destination, int32_t capacity, int32_t style, double value, int32_t width,
                   int32_t thousands, int32_t millions);
char* FormatNumberDefault(char* destination, int32_t capacity, int32_t style, double value, int32_t width);
// A width wider than any grouped integer below a billion: style 1 at it is never shortened.
constexpr int32_t kUnshortenedWidth = 12;

// Forms: 1 month and year, 2 full date, 3 month and day, 4 clock time, 5 short date; the word order
// follows the interface language. Any other form leaves the destination as it was.
char* FormatGameDate(char* destination, int32_t capacity, const GameDate& date, int32_t form);
