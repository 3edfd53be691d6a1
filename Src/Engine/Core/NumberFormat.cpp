/*
 * Turns numbers and dates into display text through a chain of small formatters. Style picks one
 * by number; Grouped writes the integer part and shortens it, and Decimals, Signed, Money and
 * RoundedMoney build on it. They work with plain "," and "." in fixed-size Text values, and
 * FormatNumber alone swaps in the language's separators and copies the result out, so calling it
 * from inside a style would swap twice. FormatGameDate writes day and year through FormatNumber
 * and takes its word order from the interface language.
 */
#include "Engine/Core/NumberFormat.h"

#include "Engine/Core/GameDate.h"
#include "Engine/Core/Language.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t giShowFullNumbers = 0;

namespace {

// Room for "%.f" of the largest double (309 digits) and the suffix texts.
constexpr int32_t kWork = 512;

struct Text {
    char s[kWork] = {};
    int32_t length = 0;

    Text& operator+=(const char* more)
    {
        for (; more && *more && length < kWork - 1; ++more)
            s[length++] = *more;
        s[length] = 0;
        return *this;
    }
};

const char* SignOf(double v)
{
    return v < 0 ? "-" : "";
}

Text Printf(const char* format, int32_t a, int32_t b = 0, int32_t c = 0)
{
    Text t;
    const int n = std::snprintf(t.s, sizeof t.s, format, a, b, c);
    t.length = n < 0 ? 0 : n < kWork ? n : kWork - 1;
    return t;
}

// Style 1: grouped integer, then fitted to the width.
Text Grouped(double v, int32_t w, int32_t th, int32_t mi)
{
    Text r;
    const double a = std::fabs(v);
    if (a < 1000) {
        r = Printf("%d", int32_t(v));
    } else if (a < 1e6) {
        const int32_t i = int32_t(v);
        r = Printf("%d,%03d", i / 1000, std::abs(i) % 1000);
    } else if (a < 1e9) {
        // The first group carries the sign, so the later ones use the absolute value: -1234567
        // becomes -1,234,567, not -1,-234,-567.
        const int32_t i = int32_t(v);
        r = Printf("%d,%03d,%03d", i / 1000000, std::abs(i) % 1000000 / 1000, std::abs(i) % 1000);
    } else if (a < 1e12) {
        // The value may be too large for int32_t here, so its thousands are grouped and the last
        // three digits are shown as zeros: 1234567890 gives 1,234,567,000. The width 999 keeps the
        // inner call from shortening.
        r = Grouped(v * 0.001, 999, 0, 0);
        r += ",000";
    } else {
        r += GetText(64); // also for values that are no number
    }

    // More than four characters too long goes straight to millions, less goes to thousands:
    // 12345678 takes 10 characters, so width 5 gives 12 with text 642 and width 6 gives 12,345
    // with text 641. The suffix is not counted in the width. With millions set neither test
    // passes, which ends the recursion.
    if (r.length > w + 4 && !th && !mi)
        return Grouped(v * 1e-6, w, 0, 1);
    if (r.length > w && !mi)
        return th ? Grouped(v * 0.001, w, 0, 1) : Grouped(v * 0.001, w, 1, 0);
    if (th)
        r += GetText(641);
    if (mi)
        r += GetText(642);
    return r;
}

// Styles 3 and 4: the integer part grouped, then `places` decimals that never round up into it.
// A negative value shows its sign and the decimals of its distance to zero.
Text Decimals(double v, int32_t places)
{
    if (!std::isfinite(v))
        return Grouped(v, 10, 0, 0);
    const double a = std::fabs(v);
    const double whole = std::trunc(a);
    int32_t d = 0;
    if (places == 2) {
        // Half a unit of the last place rounds the decimals, and the cap stops a carry: 2.999
        // gives 100.4 before the cap and is shown as 2.99.
        d = int32_t((a - whole + 0.005) * 100);
        if (d > 99)
            d = 99;
    } else {
        d = int32_t((a - whole + 0.05) * 10);
        if (d > 9)
            d = 9;
    }
    Text r;
    if (v < 0 && (whole >= 1 || d > 0))
        r += "-";
    r += Grouped(a, 10, 0, 0).s;
    r += Printf(places == 2 ? ".%02d" : ".%01d", d).s;
    return r;
}

// The sign and the money sign (or nothing), then style 1 of x with the width less the sign and one.
Text Signed(const char* sign, const char* money, double x, int32_t w, int32_t th, int32_t mi)
{
    Text r;
    r += sign;
    r += money;
    r += Grouped(x, w - int32_t(std::strlen(sign)) - 1, th, mi).s;
    return r;
}

// Style 9: money fitted to the width, shortened to thousands, then millions.
Text Money(double v, int32_t w)
{
    const char* s = SignOf(v);
    Text r = Signed(s, "$", std::fabs(v), w, 0, 0);
    // Grouped measured its digits without the suffix it added, so the whole text is measured again
    // here, sign and money sign included.
    if (r.length > w) {
        r = Signed(s, "$", std::fabs(v * 0.001), w, 0, 0);
        r += GetText(641);
    }
    if (r.length > w) {
        r = Signed(s, "$", std::fabs(v * 1e-6), w, 0, 0);
        r += GetText(642);
    }
    return r;
}

// Styles 11 and 12: money rounded to thousands or millions.
Text RoundedMoney(double v, int32_t w, double scale, bool millions)
{
    double rounded = std::fabs(v) * scale + 0.5;
    if (!(rounded <= FLT_MAX))
        rounded = FLT_MAX; // and no number at all: shown as the largest, not converted undefined
    const float x = float(rounded);
    // The half added above and Grouped's cut to an integer make the rounding. In thousands, -1600
    // gives 2.1 and shows -$2 with the suffix, while -400 gives 0.9, shows $0 and loses its sign.
    return Signed(x >= 1 && v < 0 ? "-" : "", "$", x, w, millions ? 0 : 1, millions ? 1 : 0);
}

Text Style(int32_t style, double v, int32_t w, int32_t th, int32_t mi)
{
    if (giShowFullNumbers) {
        if (style == 2 || style == 13)
            style = 1;
        else if (style == 11 || style == 12)
            style = 9;
    }
    Text r;
    switch (style) {
    case 1: return Grouped(v, w, th, mi);
    case 2: return Signed(SignOf(v), "", std::fabs(v * 0.001), w, 1, 0);
    case 3: return Decimals(v, 2);
    case 4: return Decimals(v, 1);
    case 5:
        // The tiny factor makes up for binary fractions before the cut to an integer: 0.29 * 100
        // comes out just below 29 and would show as 28%.
        r = Grouped(v * 1.00001 * 100, 10, 0, 0);
        r += "%";
        return r;
    case 6:
        r = Decimals(v * 1.00001 * 100, 1);
        r += "%";
        return r;
    case 7:
        r = Decimals(v * 1.00001 * 100, 2);
        r += "%";
        return r;
    case 8: {
        const int n = std::snprintf(r.s, sizeof r.s, "%.f", v);
        r.length = n < 0 ? 0 : n < kWork ? n : kWork - 1;
        return r;
    }
    case 9: return Money(v, w);
    case 10:
        // Amounts less than one cent below zero get no sign, so -0.004 shows as $0.00.
        if (std::trunc(v * 100) < 0)
            r += "-";
        r += "$";
        r += Decimals(std::fabs(v), 2).s;
        return r;
    case 11: return RoundedMoney(v, w, 0.001, false);
    case 12: return RoundedMoney(v, w, 1e-6, true);
    case 13: return Signed(SignOf(v), "", std::fabs(v * 1e-6), w, 0, 1);
    default: return r;
    }
}

void CopyOut(char* destination, int32_t capacity, const char* text)
{
    int32_t i = 0;
    for (; text[i] && i < capacity - 1; ++i)
        destination[i] = text[i];
    destination[i] = 0;
}

} // namespace

char* FormatNumber(char* destination, int32_t capacity, int32_t style, double value, int32_t width,
                   int32_t thousands, int32_t millions)
{
    if (!destination || capacity <= 0)
        return destination;
    // The styles build on one another inside this call, so the whole result, suffix texts
    // included, gets the language's separators once.
    Text r = Style(style, value, width, thousands, millions);
    // Each character is replaced at most once, so a language that uses "." for thousands does not
    // get those turned into its decimal character.
    for (int32_t i = 0; i < r.length; ++i) {
        if (r.s[i] == ',')
            r.s[i] = gcThousandsChar;
        else if (r.s[i] == '.')
            r.s[i] = gcDecimalChar;
    }
    CopyOut(destination, capacity, r.s);
    return destination;
}

char* FormatNumberDefault(char* destination, int32_t capacity, int32_t style, double value, int32_t width)
{
    return FormatNumber(destination, capacity, style, value, width, 0, 0);
}

char* FormatGameDate(char* destination, int32_t capacity, const GameDate& date, int32_t form)
{
    if (!destination || capacity <= 0 || form < 1 || form > 5)
        return destination;
    char day[32];
    char year[32];
    // Style 8 has no grouping, so the year 1950 does not become 1,950.
    FormatNumber(day, sizeof day, 8, date.day, 10, 0, 0);
    FormatNumber(year, sizeof year, 8, date.year, 10, 0, 0);
    const bool knownMonth = date.month >= 1 && date.month <= 12;
    // Months 1 to 12 are texts 40 to 51 in short and 52 to 63 in full; any other month is left
    // empty.
    const char* shortMonth = knownMonth ? GetText(39 + date.month) : "";
    const char* longMonth = knownMonth ? GetText(51 + date.month) : "";
    const int32_t language = giInterfaceLanguage;

    switch (form) {
    case 1: FormatText(destination, capacity, "%1 %2", shortMonth, year); break;
    case 2:
        if (language == kLanguageGerman)
            FormatText(destination, capacity, "%1. %2 %3", day, longMonth, year);
        else if (language == kLanguageFrench || language == kLanguageItalian)
            FormatText(destination, capacity, "%1 %2 %3", day, longMonth, year);
        else if (language == kLanguageSpanish)
            FormatText(destination, capacity, "%1 %2, %3", day, longMonth, year);
        else
            FormatText(destination, capacity, "%1 %2, %3", longMonth, day, year);
        break;
    case 3: FormatText(destination, capacity, "%1 %2", shortMonth, day); break;
    case 4:
        if (language == kLanguageEnglish || language < 0 || language > kLanguageSpanish) {
            // Hours 0 and 12 both show as 12, and 13 shows as 1 pm.
            const int32_t hour = date.hour % 12 == 0 ? 12 : date.hour % 12;
            std::snprintf(destination, size_t(capacity), "%d:%02d %s", int(hour), int(date.minute),
                          date.hour >= 12 ? "pm" : "am");
        } else {
            std::snprintf(destination, size_t(capacity), "%d:%02d", int(date.hour), int(date.minute));
        }
        break;
    default: FormatText(destination, capacity, "%1 %2, %3", shortMonth, day, year); break;
    }
    return destination;
}
