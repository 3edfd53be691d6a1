/*
 * Checks the debug log by reading back the exact bytes written below a temporary folder. The
 * logging switch and the file name are shared state, so the fixture sets both before each test and
 * resets them afterwards. StartLogFile prepares the file with its header, and LogLine then adds
 * entries to it.
 */
#include "Engine/Core/DebugLog.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The zero byte is part of the file's header. It is added as a char because a zero inside the
// literal would end the text there.
const std::string kHeader = std::string("------------------\r\n") + '\0';

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLoggingEnabled(1);
        SetLogFileName("");
    }
    void TearDown() override
    {
        SetLoggingEnabled(0);
        SetLogFileName("");
    }
    // As a member it is built before SetUp and destroyed after TearDown, so logging is off before
    // the folder goes.
    TempFolder folder;
};

TEST_F(DebugLogTest, FirstStartCreatesTheDefaultFileWithItsHeader)
{
    StartLogFile();
    EXPECT_EQ(folder.Read("data/log/kvx_debug.txt"), kHeader);
    EXPECT_STREQ(GetLogFileName(), "kvx_debug.txt");
}

TEST_F(DebugLogTest, EntryIsALineEndTheTextAndEachValueInTwelveColumns)
{
    StartLogFile();
    LogLine("abc", 5);
    // Neither -1234 nor kLogNoValue takes up a column, so just -7 and 123456789 appear, each
    // right-aligned in twelve.
    LogLine("neg", -1234, -7, kLogNoValue, 123456789);
    EXPECT_EQ(folder.Read("data/log/kvx_debug.txt"),
              kHeader + "\r\nabc           5" + "\r\nneg          -7   123456789");
}

TEST_F(DebugLogTest, NewlinesInsideTheTextBecomeCarriageReturnLineFeed)
{
    StartLogFile();
    LogLine("one\ntwo");
    EXPECT_EQ(folder.Read("data/log/kvx_debug.txt"), kHeader + "\r\none\r\ntwo");
}

TEST_F(DebugLogTest, AnEntryNeverCreatesTheFile)
{
    SetLogFileName("other.txt");
    LogLine("lost");
    EXPECT_FALSE(folder.Exists("data/log/other.txt"));
}

TEST_F(DebugLogTest, SecondStartUnderTheSameNameDoesNothingANewNameRestarts)
{
    StartLogFile();
    LogLine("kept");
    StartLogFile();
    EXPECT_EQ(folder.Read("data/log/kvx_debug.txt"), kHeader + "\r\nkept");

    // Starting under another name makes the first name count as new again, so going back to it
    // empties that file.
    SetLogFileName("language_debug.txt");
    StartLogFile();
    EXPECT_EQ(folder.Read("data/log/language_debug.txt"), kHeader);

    SetLogFileName("kvx_debug.txt");
    StartLogFile();
    EXPECT_EQ(folder.Read("data/log/kvx_debug.txt"), kHeader) << "a restarted name is emptied";
}

TEST_F(DebugLogTest, NothingIsWrittenWhileLoggingIsOff)
{
    SetLoggingEnabled(0);
    StartLogFile();
    EXPECT_FALSE(folder.Exists("data/log/kvx_debug.txt"));
}

TEST_F(DebugLogTest, LongNamesAndEntriesAreCut)
{
    SetLogFileName(std::string(300, 'n').c_str());
    EXPECT_EQ(std::string(GetLogFileName()).size(), 100u);

    SetLogFileName("long.txt");
    StartLogFile();
    LogLine(std::string(5000, 'x').c_str(), 1);
    const std::string content = folder.Read("data/log/long.txt");
    // The kept part is the leading newline and 1,998 x characters; the value 1 falls beyond the
    // cut.
    EXPECT_EQ(content.size(), kHeader.size() + 2000); // the newline grew by one byte, the cut kept 1,999
}

} // namespace
