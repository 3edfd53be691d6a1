// The credits file's lines: styles, blank lines, the damaged "*" lines that are skipped, the bounds
// on the count and the length of the lines, and a file that is not there.
#include "Interface/CreditsText.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<CreditLine> Parse(const std::string& text)
{
    std::vector<CreditLine> lines;
    ParseCreditLines(text.data(), int32_t(text.size()), lines);
    return lines;
}

TEST(CreditsTextTest, LinesTakeTheirStyleAndText)
{
    struct Case {
        const char* line;
        int32_t style;
        const char* text; // null: skipped
    };
    // Without a star a line takes style 1. In "*2Lead Designer" the second character is the style
    // and the text starts at the third. A leading dash stands for a blank line and comes out as a
    // single space, whatever follows it.
    const Case cases[] = {
        {"Plain name", 1, "Plain name"},
        {"*2Lead Designer", 2, "Lead Designer"},
        {"*3Big", 3, "Big"},
        {"*1x", 1, "x"},
        {"-", 1, " "},
        {"- ignored after the dash", 1, " "},
        {"*2", 0, nullptr},       // shorter than three characters: there is no text to read
        {"*", 0, nullptr},
        {"*0Zero", 0, nullptr},   // no font for styles outside 1..3
        {"*4Four", 0, nullptr},
        {"*xName", 0, nullptr},
        {"", 0, nullptr},
        {"\r", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The Windows line end is added to each case, so the text comparison also proves that no
        // carriage return stays in the text.
        const std::vector<CreditLine> lines = Parse(std::string(c.line) + "\r\n");
        if (!c.text) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].style, c.style);
        EXPECT_STREQ(lines[0].text, c.text);
    }
}

TEST(CreditsTextTest, AFileHoldsAtMost250LinesOfAtMost999Characters)
{
    std::string text;
    for (int32_t n = 0; n < 300; ++n)
        text += "Line " + std::to_string(n) + "\n";
    const std::vector<CreditLine> lines = Parse(text);
    ASSERT_EQ(int32_t(lines.size()), kMaxCreditLines);
    EXPECT_STREQ(lines.back().text, "Line 249");

    // The limit applies to the text after the style mark: "*2" is taken off first and 999 of the
    // 5000 letters stay. The rest, up to the line end, has to be dropped and must not turn up as
    // further lines.
    const std::vector<CreditLine> longLines = Parse("*2" + std::string(5000, 'n') + "\nafter\n" + std::string(1200, 'm'));
    ASSERT_EQ(longLines.size(), 3u) << "a long line is cut, the next line still read";
    EXPECT_EQ(std::string(longLines[0].text), std::string(999, 'n'));
    EXPECT_EQ(longLines[0].style, 2);
    EXPECT_STREQ(longLines[1].text, "after");
    EXPECT_EQ(std::string(longLines[2].text), std::string(999, 'm')) << "the last line needs no line end";
}

TEST(CreditsTextTest, TheFileIsReadFromTheGameFolder)
{
    TempFolder folder;
    // Starts with three entries, so that the empty result shows that a failed read clears the
    // list.
    std::vector<CreditLine> lines(3);
    EXPECT_FALSE(ReadCreditsFile(kCreditsFile, lines));
    EXPECT_TRUE(lines.empty());

    std::string text = "*3Velmora\n-\n";
    for (int32_t n = 0; n < 400; ++n)
        text += "*2Name " + std::to_string(n) + "\n";
    folder.Write("data/language/credits.lng", text);
    ASSERT_TRUE(ReadCreditsFile(kCreditsFile, lines)) << "any letter case of the name";
    ASSERT_EQ(int32_t(lines.size()), kMaxCreditLines);
    EXPECT_EQ(lines[0].style, 3);
    EXPECT_STREQ(lines[1].text, " ");
    // The heading and the blank line take the indexes 0 and 1, which puts "Name 0" at 2 and "Name
    // 247" at 249.
    EXPECT_STREQ(lines[249].text, "Name 247");
}

} // namespace
