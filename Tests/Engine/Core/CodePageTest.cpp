/*
 * Checks conversion between the program's 8-bit text and UTF-16 or UTF-8, and the rule that picks
 * the 8-bit code page. The code page is shared state set through SetAnsiCodePage, so the fixture
 * puts it back to 1252 after each of its tests; some tests switch it midway to see the same calls
 * give other results. The choice and lead-byte checks pass the code page as an argument and need
 * no fixture.
 */
#include "Engine/Core/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CodePageTest : public ::testing::Test {
protected:
    void TearDown() override { SetAnsiCodePage(1252); }
};

TEST_F(CodePageTest, WideConversionsFollowTheAnsiCodePage)
{
    uint16_t wide[16];
    // A length of -1 converts up to the source's terminator, which is written but not counted: six
    // characters, then the zero in wide[6].
    EXPECT_EQ(ToWide(wide, "caf\xE9 \x80", -1), 6);
    EXPECT_EQ(wide[3], 0x00E9);
    EXPECT_EQ(wide[5], 0x20AC) << "the euro sign of Windows-1252";
    EXPECT_EQ(wide[6], 0);

    char narrow[16];
    EXPECT_EQ(ToNarrow(narrow, wide, -1), 6);
    EXPECT_STREQ(narrow, "caf\xE9 \x80");

    SetAnsiCodePage(1251);
    EXPECT_EQ(ToWide(wide, "\xC4\xE0", -1), 2);
    EXPECT_EQ(wide[0], 0x0414) << "Cyrillic De";
    const uint16_t han[] = {0x65E5, 'a', 0};
    EXPECT_EQ(ToNarrow(narrow, han, -1), 2);
    EXPECT_STREQ(narrow, "?a") << "a character the code page lacks";

    SetAnsiCodePage(932);
    EXPECT_EQ(ToWide(wide, "\x93\xFA\x96\x7B", -1), 2);
    EXPECT_EQ(wide[0], 0x65E5);
    EXPECT_EQ(ToNarrow(narrow, wide, sizeof narrow), 4);
    EXPECT_STREQ(narrow, "\x93\xFA\x96\x7B");
}

TEST_F(CodePageTest, ConversionsStopAtTheLengthAndAlwaysTerminate)
{
    uint16_t wide[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // The length includes the terminator: 4 leaves room for three characters and a zero.
    EXPECT_EQ(ToWide(wide, "abcdef", 4), 3);
    EXPECT_EQ(wide[2], 'c');
    EXPECT_EQ(wide[3], 0);
    EXPECT_EQ(wide[4], 1) << "nothing written past the length";

    SetAnsiCodePage(932);
    const uint16_t twoKanji[] = {0x65E5, 0x672C, 0};
    char narrow[8] = "xxxxxxx";
    // Each kanji takes two bytes in 932. Of the 4 bytes one goes to the terminator; the first
    // kanji uses two, and the single byte left cannot hold the second.
    EXPECT_EQ(ToNarrow(narrow, twoKanji, 4), 2) << "a character that does not fit whole is left out";
    EXPECT_STREQ(narrow, "\x93\xFA");

    EXPECT_EQ(ToWide(wide, "x", 0), 0);
    EXPECT_EQ(ToWide(wide, nullptr, 8), 0);
    EXPECT_EQ(wide[0], 0);
}

TEST_F(CodePageTest, Utf8ForTheHostClipboard)
{
    char utf8[16];
    // 0xE9 becomes two UTF-8 bytes and 0x80, the euro sign, three, hence 5.
    EXPECT_EQ(AnsiToUtf8(utf8, "\xE9\x80", sizeof utf8), 5);
    EXPECT_EQ(std::string(utf8), "\xC3\xA9\xE2\x82\xAC");
    char ansi[16];
    EXPECT_EQ(Utf8ToAnsi(ansi, "\xC3\xA9\xE6\x97\xA5!", sizeof ansi), 3);
    EXPECT_STREQ(ansi, "\xE9?!") << "one question mark for the whole character";
    EXPECT_EQ(Utf8ToAnsi(ansi, "abcdef", 4), 3);
    EXPECT_STREQ(ansi, "abc");
}

TEST(CodePageChoiceTest, ClassAndLanguagePickTheCodePage)
{
    struct Case {
        int32_t codePageClass;
        const char* folder;
        int32_t languageId;
        int32_t codePage;
    };
    // For the double-byte class the folder "japan" wins over language 1033, while "chinese" needs
    // the language to separate 936 from 950. With neither hint the result is 936.
    const Case cases[] = {
        {kCodePagePlain, nullptr, 1031, 1252},      {kCodePageCentralEuropean, "polish", 1045, 1250},
        {kCodePageCyrillic, "russian", 1049, 1251}, {kCodePageDoubleByte, "japan", 1033, 932},
        {kCodePageDoubleByte, nullptr, 1041, 932},  {kCodePageDoubleByte, "chinese", 2052, 936},
        {kCodePageDoubleByte, "chinese", 1028, 950}, {kCodePageDoubleByte, nullptr, 1042, 949},
        {kCodePageDoubleByte, nullptr, 1033, 936},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseAnsiCodePage(c.codePageClass, c.folder, c.languageId), c.codePage) << c.languageId;
    EXPECT_EQ(IsLeadByte(932, 0x81), 1);
    EXPECT_EQ(IsLeadByte(932, 0xA0), 0) << "half-width katakana stand alone";
    EXPECT_EQ(IsLeadByte(936, 0xA0), 1);
    EXPECT_EQ(IsLeadByte(1252, 0x81), 0);
}

} // namespace
