// The parser of the language file: entries, comments, line counting and every error it logs.
#include "Engine/Core/LanguageFile.h"

#include "Engine/Core/CodePage.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Memory.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The zero byte is appended separately because a std::string built from a literal stops at the
// first zero.
const std::string kHeader = std::string("------------------\r\n") + '\0';

// Each test parses bytes into file and then checks the texts and the log. Logging is switched on
// before each test, because the parser reports its errors only through the log.
class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLoggingEnabled(1);
        SetLogFileName("language_debug.txt");
        StartLogFile();
    }
    // Code page and logging settings are globals that outlive the fixture, so they are put back
    // here for the tests that follow.
    void TearDown() override
    {
        Release();
        SetLoggingEnabled(0);
        SetLogFileName("");
        giCodePageClass = kCodePagePlain;
        SetAnsiCodePage(1252);
    }

    // Passes the size explicitly, so zero bytes inside the input reach the parser. The previous
    // result is released first, which lets a test call this in a loop.
    void Parse(const std::string& bytes)
    {
        Release();
        file = ParseLanguageText(bytes.data(), int32_t(bytes.size()));
        ASSERT_NE(file, nullptr);
    }
    void Release()
    {
        if (file) {
            file->Free();
            DestroyObject(file);
        }
    }
    std::string Text(int32_t number) const
    {
        if (number < 0 || number >= file->count || !file->texts[number])
            return "<none>";
        return file->texts[number];
    }
    // The log entries after the header, each without its leading line break.
    std::string Log() const
    {
        std::string log = folder.Read("data/log/language_debug.txt");
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(log.substr(0, kHeader.size()), kHeader);
        return log.substr(kHeader.size());
    }

    TempFolder folder;
    LanguageFile* file = nullptr;
};

TEST_F(LanguageFileTest, EntriesWithOrWithoutBlanksAndComments)
{
    Parse("12 \"Hello\"\r\n"
          "20\"direct\"; a comment\r\n"
          "  \t21   \"spaced\"   ; comment after blanks\r\n"
          "; a comment line\r\n"
          "/ another comment line\r\n"
          "\r\n"
          "   \t \r\n"
          "22 \"line\\nbreak\"\n"
          "23 \"\"\n"
          "24 \"first\"\n"
          "24 \"second\"\n");
    EXPECT_EQ(Text(12), "Hello");
    EXPECT_EQ(Text(13), "<none>");
    EXPECT_EQ(Text(20), "direct");
    EXPECT_EQ(Text(21), "spaced");
    EXPECT_EQ(Text(22), "line\nbreak");
    EXPECT_EQ(Text(23), "");
    EXPECT_EQ(Text(24), "second") << "a later line replaces the earlier";
    EXPECT_EQ(file->count, 25) << "cut to the highest number + 1";
    EXPECT_EQ(Log(), "");
}

TEST_F(LanguageFileTest, EveryErrorIsLoggedWithItsLineNumberAndLine)
{
    Parse("abc\r\n"                 // 1
          "15000 \"too big\"\r\n"   // 2
          "0 \"zero\"\r\n"          // 3
          "7   \r\n"                // 4
          "8 text\r\n"              // 5
          "9 \"open\r\n"            // 6
          "5 \"a [b] c\"\r\n"       // 7
          "6 \"kept\" tail\r\n"     // 8
          "99999999999 \"x\"\r\n"); // 9
    EXPECT_EQ(Text(5), "a (b) c");
    EXPECT_EQ(Text(6), "kept");
    EXPECT_EQ(Text(9), "<none>");
    EXPECT_EQ(file->count, 7);
    EXPECT_EQ(Log(), "\r\nInvalid text on line 1 - 'abc'"
                     "\r\nInvalid number on line 2 - '15000 \"too big\""
                     "\r\nInvalid number on line 3 - '0 \"zero\""
                     "\r\nNo text found on line 4 - '7   "
                     "\r\nNo quote at beginning of text on line 5 - '8 text"
                     "\r\nNo end quote found on line 6 - '9 \"open"
                     "\r\nIllegal character [ on line 7 - '5 \"a [b] c\""
                     "\r\nIllegal character ] on line 7 - '5 \"a [b] c\""
                     "\r\nText found after end quote on line 8 - '6 \"kept\" tail"
                     "\r\nInvalid number on line 9 - '99999999999 \"x\"");
}

TEST_F(LanguageFileTest, BracesBecomeParenthesesToo)
{
    // The input has no line end, so this also covers a last line that stops at the end of the
    // data.
    Parse("3 \"{x}\"");
    EXPECT_EQ(Text(3), "(x)");
    EXPECT_EQ(Log(), "\r\nIllegal character { on line 1 - '3 \"{x}\""
                     "\r\nIllegal character } on line 1 - '3 \"{x}\"");
}

TEST_F(LanguageFileTest, LineEndsCountCarriageReturnLineFeedAsOne)
{
    // Lines: 1 CR LF, 2 LF, 3 CR, 4 CR LF (empty), 5 the error.
    Parse("1 \"a\"\r\n2 \"b\"\n3 \"c\"\r\r\nbad");
    EXPECT_EQ(Text(2), "b");
    EXPECT_EQ(Text(3), "c");
    EXPECT_EQ(Log(), "\r\nInvalid text on line 5 - 'bad'");
}

TEST_F(LanguageFileTest, HighBytesAreBlanksOutsideTheQuotesAndTextInside)
{
    // The literals are split because a hex escape takes every hex digit that follows: "\xBF30"
    // would be read as one number. The three leading bytes are the UTF-8 byte order mark, which
    // counts as blanks here but is kept inside quotes.
    Parse("\xEF\xBB\xBF" "30 \"first\"\r\n"
          "\xA0\xFF" "31 \"caf\xE9 \xEF\xBB\xBF\"\r\n"
          "32\x85\"after high byte\"\r\n");
    EXPECT_EQ(Text(30), "first");
    EXPECT_EQ(Text(31), "caf\xE9 \xEF\xBB\xBF");
    EXPECT_EQ(Text(32), "after high byte");
    EXPECT_EQ(Log(), "");
}

TEST_F(LanguageFileTest, DoubleByteCharactersKeepSecondBytesThatLookLikeSyntax)
{
    // Both settings must be in place before Parse. Read byte by byte, 0x5C followed by n would
    // become a line feed, and 0x5B and 0x5D would be logged and replaced as brackets.
    giCodePageClass = kCodePageDoubleByte;
    SetAnsiCodePage(932);
    // Shift-JIS characters whose second byte is a backslash or a bracket.
    Parse("40 \"\x95\x5Cn\x83\x5B\x83\x5D\"\r\n");
    EXPECT_EQ(Text(40), "\x95\x5Cn\x83\x5B\x83\x5D");
    EXPECT_EQ(Log(), "");
}

TEST_F(LanguageFileTest, OverlongLinesAreCutWithoutOverrun)
{
    const std::string longText(5000, 'x');
    // Entry 51 shows that the rest of a cut line is skipped up to its line end, and that 1990
    // characters still fit on a line.
    Parse("50 \"" + longText + "\"\r\n51 \"" + std::string(1990, 'y') + "\"\r\n52 \"next\"");
    EXPECT_EQ(Text(50), "<none>") << "the quote beyond the cut is not seen";
    EXPECT_EQ(Text(51), std::string(1990, 'y'));
    EXPECT_EQ(Text(52), "next");
    EXPECT_NE(Log().find("No end quote found on line 1"), std::string::npos);
}

TEST_F(LanguageFileTest, DamagedFilesNeverCrash)
{
    // The strings with zero bytes need explicit lengths, since a plain literal would end at the
    // first zero.
    const std::string cases[] = {
        std::string(),
        std::string("\0\0\0", 3),
        "\"",
        "1",
        "1 \"",
        "14999 \"last\"",
        std::string("5 \"a\0b\"", 7),
        std::string(3000, '9'),
        "\r\r\r\n\n\n",
    };
    for (const std::string& bytes : cases)
        Parse(bytes);
    EXPECT_EQ(Text(5), "<none>") << "the last case holds no entry";

    // The fixed seed gives the same 200 inputs on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(size_t(random() % 300), '\0');
        for (char& c : bytes) {
            const char alphabet[] = "0123456789 \"\r\n;[]\\n\x81\xFF";
            // Drawing from the characters the parser treats specially reaches its branches far
            // more often than random bytes would. The - 1 leaves out the literal's terminating
            // zero.
            c = alphabet[random() % (sizeof alphabet - 1)];
        }
        Parse(bytes);
        // The highest valid number is 14999, so the table never needs more than 15000 slots.
        EXPECT_LE(file->count, 15000);
    }
}

TEST_F(LanguageFileTest, FileIsReadWholeThroughTheStreams)
{
    folder.Write("data/language/KVX.lng", "100 \"from disk\"\r\n");
    Release();
    // The path uses backslashes and a different letter case than the file written above, so
    // opening it depends on both being resolved.
    file = ParseLanguageFile("data\\language\\kvx.lng");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Text(100), "from disk");
    // The missing file ends the process, so the call runs in a child process. Four backslashes in
    // the source are two in the pattern, which match one in the message.
    EXPECT_EXIT(ParseLanguageFile("data\\language\\none.lng"), ::testing::ExitedWithCode(1),
                "File error opening 'data\\\\language\\\\none.lng'");
}

} // namespace
