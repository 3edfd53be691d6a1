/*
 * Runs tables of values through the number and date formatters and compares the resulting text.
 * The fixture installs a small language table before each test and puts the global language,
 * separators and full-number setting back afterwards, so a test may change them freely. Two static
 * helpers supply the buffer and turn the result into a std::string, which leaves the tables with
 * just the style or form, the input and the expected text.
 */
#include "Engine/Core/NumberFormat.h"

#include "Engine/Core/GameDate.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LanguageFile.h"
#include "Engine/Core/Memory.h"

#include "Support/LanguageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// The suffix texts, the text for numbers too large, and the month names, straight into the
// language table.
class NumberFormatTest : public ::testing::Test {
protected:
    void SetUp() override { Use({}); }
    // The settings are globals that outlive the fixture. Swapped separators or giShowFullNumbers =
    // 1 left behind would change the expected texts of the next test.
    void TearDown() override
    {
        Release();
        giInterfaceLanguage = kLanguageEnglish;
        gcThousandsChar = ',';
        gcDecimalChar = '.';
        giShowFullNumbers = 0;
    }

    // Builds the base entries plus extra and makes them the current language table. Extra entries
    // come last, and a repeated id counts on the later one winning: {641, "Tsd."} replaces the "K"
    // given first.
    void Use(LanguageEntries extra)
    {
        LanguageEntries entries = {{641, "K"}, {642, "M"}, {64, "Lots"}};
        // January (m = 0) gets ids 40 and 52, December (m = 11) gets 51 and 63. The two ranges
        // meet without overlapping and end just before 64, the text for numbers too large.
        for (int32_t m = 0; m < 12; ++m) {
            entries.push_back({40 + m, kShortMonths[m]});
            entries.push_back({52 + m, kLongMonths[m]});
        }
        for (const auto& e : extra)
            entries.push_back(e);
        // SetUp has already installed a table when a test calls Use again, so the old one must go
        // before the pointer is overwritten.
        Release();
        const std::string lines = LanguageLines(entries);
        gptLanguageFile = ParseLanguageText(lines.data(), int32_t(lines.size()));
    }
    void Release()
    {
        // DestroyObject clears the pointer, which makes a second Release, or one before any table
        // exists, do nothing.
        if (gptLanguageFile) {
            gptLanguageFile->Free();
            DestroyObject(gptLanguageFile);
        }
    }

    static std::string Number(int32_t style, double value, int32_t width = 10)
    {
        char out[128];
        return FormatNumber(out, sizeof out, style, value, width, 0, 0);
    }
    static std::string Date(const GameDate& date, int32_t form)
    {
        // The prefilled text shows when a form writes nothing: forms 0 and 6 must hand it back as
        // it was.
        char out[128] = "unchanged";
        return FormatGameDate(out, sizeof out, date, form);
    }
};

struct NumberCase {
    int32_t style;
    double value;
    int32_t width;
    const char* expected;
};

TEST_F(NumberFormatTest, EveryStyle)
{
    // The width counts separators, sign, currency and suffix. 1,234,567,890 needs 13 characters,
    // so at width 10 it becomes 1,234,567K, exactly 10; -$1,234,567 needs 11 and becomes -$1,234K.
    // Shortening truncates, while styles 11 and 12 round halves away from zero (-1500 gives -$2K).
    // A negative value that ends up as zero loses its sign. 0.29 is a trap for style 5, since 0.29
    // * 100 is slightly below 29 in a double and plain truncation would show 28%.
    const NumberCase cases[] = {
        // 1: grouped integer, fitted to the width
        {1, 999, 10, "999"},
        {1, 1234, 10, "1,234"},
        {1, -1234567, 10, "-1,234,567"},
        {1, 1234567890, 10, "1,234,567K"},
        {1, 1234567890, 999, "1,234,567,000"},
        {1, 123456, 5, "123K"},
        {1, 12345678, 5, "12M"},
        {1, 0.7, 10, "0"},
        {1, -0.7, 10, "0"},
        {1, -999.9, 10, "-999"},
        {1, 1e12, 10, "Lots"},
        {1, 5e15, 10, "Lots"},
        // 2: thousands
        {2, 1234567, 10, "1,234K"},
        {2, -1234567, 10, "-1,234K"},
        // 3 and 4: decimals that never round up into the integer part
        {3, 2.5, 10, "2.50"},
        {3, 1.999, 10, "1.99"},
        {3, 1234.5, 10, "1,234.50"},
        {3, -1.5, 10, "-1.50"},
        {3, -0.5, 10, "-0.50"},
        {3, -0.001, 10, "0.00"},
        {4, 3.14, 10, "3.1"},
        {4, 7.96, 10, "7.9"},
        // 5 to 7: percent
        {5, 0.29, 10, "29%"},
        {5, 0.5, 10, "50%"},
        {6, 0.1234, 10, "12.3%"},
        {7, 0.1234, 10, "12.34%"},
        // 8: plain
        {8, 1850, 10, "1850"},
        {8, 1234567.6, 10, "1234568"},
        {8, -3, 10, "-3"},
        // 9: money fitted to the width
        {9, 1234567, 10, "$1,234,567"},
        {9, 123456789, 10, "$123,456K"},
        {9, -1234567, 10, "-$1,234K"},
        {9, 999, 10, "$999"},
        // 10: money with cents
        {10, 12.5, 10, "$12.50"},
        {10, -12.5, 10, "-$12.50"},
        {10, -0.004, 10, "$0.00"},
        // 11 and 12: money rounded to thousands and millions
        {11, 1234567, 10, "$1,235K"},
        {11, -400, 10, "$0K"},
        {11, -1500, 10, "-$2K"},
        {12, 2500000, 10, "$3M"},
        {12, -2500000, 10, "-$3M"},
        // 13: millions
        {13, 12345678, 10, "12M"},
        {13, -12345678, 10, "-12M"},
        // no such style
        {0, 5, 10, ""},
        {14, 5, 10, ""},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(Number(c.style, c.value, c.width), c.expected) << "style " << c.style << " of " << c.value;
}

TEST_F(NumberFormatTest, FullNumberSettingShowsTheShortenedStylesInFull)
{
    // The setting takes the K or M off styles 2, 11, 12 and 13, and rounding to thousands or
    // millions goes with it: style 11 shows $1,234,567 instead of $1,235K.
    giShowFullNumbers = 1;
    const NumberCase cases[] = {
        {2, 1234567, 10, "1,234,567"},
        {13, 1234567, 10, "1,234,567"},
        {11, 1234567, 10, "$1,234,567"},
        {12, 1234567, 10, "$1,234,567"},
        {1, 1234567890, 10, "1,234,567K"}, // style 1 itself still fits its width
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(Number(c.style, c.value, c.width), c.expected) << "style " << c.style;
}

TEST_F(NumberFormatTest, OnlyTheWholeResultGetsTheLanguageSeparators)
{
    Use({{641, "Tsd."}});
    // The two separators trade places, so they must be mapped in one pass over the finished text.
    // Replacing commas first and points second would turn both into the same character.
    gcThousandsChar = '.';
    gcDecimalChar = ',';
    EXPECT_EQ(Number(3, 1234.5), "1.234,50");
    EXPECT_EQ(Number(1, 1234567890), "1.234.567Tsd,") << "the suffix text is mapped too";
    EXPECT_EQ(Number(10, 1234.5), "$1.234,50");
    EXPECT_EQ(Number(7, 0.5), "50,00%");
}

TEST_F(NumberFormatTest, ResultsAreCutAtTheCapacityAndOddValuesStaySafe)
{
    char small[4];
    // Four bytes hold three characters and the terminator, so "1,234" is cut after "1,2".
    EXPECT_STREQ(FormatNumber(small, sizeof small, 1, 1234, 10, 0, 0), "1,2");
    char out[64];
    EXPECT_STREQ(FormatNumber(out, sizeof out, 1, std::nan(""), 10, 0, 0), "Lots");
    // The text for numbers too large takes the place of the digits alone, so style 11 still puts
    // its $ and K around it.
    EXPECT_STREQ(FormatNumber(out, sizeof out, 11, std::numeric_limits<double>::infinity(), 10, 0, 0),
                 "$LotsK");
    EXPECT_STREQ(FormatNumber(out, sizeof out, 3, std::nan(""), 10, 0, 0), "Lots");
    char wide[400];
    // Style 8 ignores the width of 10 and writes all 301 digits of 1e300, which needs a far larger
    // buffer than the other styles.
    EXPECT_EQ(std::string(FormatNumber(wide, sizeof wide, 8, 1e300, 10, 0, 0)).size(), 301u);
    EXPECT_STREQ(FormatNumberDefault(out, sizeof out, 9, 1234567, 10), "$1,234,567");
}

TEST_F(NumberFormatTest, DateFormsFollowTheInterfaceLanguage)
{
    // An afternoon hour, so that the 12-hour clock (2:05 pm) and the 24-hour clock (14:05) give
    // different texts.
    const GameDate afternoon = GameDate::Make(1850, 1, 12, 14, 5);
    struct Case {
        int32_t language;
        int32_t form;
        const char* expected;
    };
    // Month names stay English throughout because the fixture's table is the same for each
    // language. What changes is the order, the punctuation and the clock.
    const Case cases[] = {
        {kLanguageEnglish, 1, "Jan 1850"},
        {kLanguageEnglish, 2, "January 12, 1850"},
        {kLanguageEnglish, 3, "Jan 12"},
        {kLanguageEnglish, 4, "2:05 pm"},
        {kLanguageEnglish, 5, "Jan 12, 1850"},
        {kLanguageEnglish, 6, "unchanged"},
        {kLanguageEnglish, 0, "unchanged"},
        {kLanguageGerman, 1, "Jan 1850"},
        {kLanguageGerman, 2, "12. January 1850"},
        {kLanguageGerman, 4, "14:05"},
        {kLanguageGerman, 5, "Jan 12, 1850"},
        {kLanguageFrench, 2, "12 January 1850"},
        {kLanguageItalian, 2, "12 January 1850"},
        {kLanguageItalian, 4, "14:05"},
        {kLanguageSpanish, 2, "12 January, 1850"},
        {kLanguageSpanish, 3, "Jan 12"},
    };
    for (const Case& c : cases) {
        giInterfaceLanguage = c.language;
        EXPECT_EQ(Date(afternoon, c.form), c.expected) << "language " << c.language << " form " << c.form;
    }
}

TEST_F(NumberFormatTest, EnglishClockAroundMidnightAndNoon)
{
    struct Case {
        int32_t hour;
        int32_t minute;
        const char* expected;
    };
    // Hours 0 and 12 both show as 12 and differ only in am or pm; from 13 on, 12 is subtracted.
    const Case cases[] = {
        {0, 0, "12:00 am"}, {0, 59, "12:59 am"}, {11, 59, "11:59 am"},
        {12, 0, "12:00 pm"}, {13, 1, "1:01 pm"}, {23, 30, "11:30 pm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Date(GameDate::Make(1850, 6, 3, c.hour, c.minute), 4), c.expected) << c.hour;
    EXPECT_EQ(Date(GameDate::Make(1850, 12, 28, 0, 0), 2), "December 28, 1850");
    EXPECT_EQ(Date(GameDate::Make(1850, 13, 1, 0, 0), 1), " 1850") << "a damaged month shows no name";
}

} // namespace
