/*
 * Checks how ParseCommandLine fills CommandLineOptions from one string of switches. Each case
 * parses a short text and compares the resulting fields, mostly at the point where a value ends:
 * an unquoted name or password runs on to the next switch and keeps its blanks, while a join
 * address stops at a blank. Some switches change what another one wrote, so several cases depend
 * on the order of the switches.
 */
#include "App/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Starts from fresh options on each call, so no case sees another's values. The returned temporary
// lives until the end of the full expression, which lets a caller compare its text fields
// directly.
CommandLineOptions Parse(const char* text)
{
    CommandLineOptions options;
    ParseCommandLine(text, options);
    return options;
}

TEST(CommandLineTest, SettingsPresets)
{
    struct Case {
        const char* text;
        int32_t preset;
    };
    // Either letter case and either prefix works. The digits 3, 4 and 9 are kept, while 7 or a
    // missing digit gives preset 1.
    const Case cases[] = {
        {"-s3", 3}, {"/S3", 3}, {"-S9", 9}, {"-S4", 4}, {"-S7", 1}, {"-S", 1}, {"x -S", 1}, {"-S2 -S1", 1},
    };
    for (const Case& c : cases) {
        const CommandLineOptions o = Parse(c.text);
        EXPECT_EQ(o.settingsBypass, c.preset) << c.text;
        EXPECT_EQ(o.gameSettingsPreset, c.preset) << c.text;
        EXPECT_EQ(o.engineSettingsPreset, c.preset) << c.text;
    }
    EXPECT_EQ(Parse("").settingsBypass, 0);
}

TEST(CommandLineTest, NameRunsToTheNextSwitchKeepingBlanks)
{
    const CommandLineOptions o = Parse("-N Jane Doe -H");
    EXPECT_STREQ(o.playerName, "Jane Doe ");
    EXPECT_EQ(o.host, 1);
    EXPECT_EQ(o.goToLobby, 1);
}

TEST(CommandLineTest, QuotedNameLosesItsQuotes)
{
    EXPECT_STREQ(Parse("-N \"Jane Doe\"").playerName, "Jane Doe");
    EXPECT_STREQ(Parse("-N\"Bob\"").playerName, "Bob");
}

TEST(CommandLineTest, PasswordSurvivesLaterSwitches)
{
    const CommandLineOptions o = Parse("-P secret -N Bob -C 127.0.0.5");
    EXPECT_STREQ(o.gamePassword, "secret ");
    EXPECT_STREQ(o.playerName, "Bob ");
    EXPECT_STREQ(o.joinAddress, "127.0.0.5");
    EXPECT_EQ(o.host, 0);
    EXPECT_EQ(o.goToLobby, 1);
}

TEST(CommandLineTest, LaterNameRefillsWhatHostCleared)
{
    const CommandLineOptions o = Parse("-H -N Bob");
    EXPECT_EQ(o.host, 1);
    EXPECT_STREQ(o.playerName, "Bob");
}

TEST(CommandLineTest, HostClearsAnEarlierName)
{
    // -N given earlier is kept; a name from another source would be cleared.
    CommandLineOptions o;
    // Parse would start with an empty name, so the old one is written into a local object that
    // goes to ParseCommandLine directly.
    std::snprintf(o.playerName, sizeof o.playerName, "%s", "Old");
    ParseCommandLine("-H", o);
    EXPECT_STREQ(o.playerName, "");
    std::snprintf(o.playerName, sizeof o.playerName, "%s", "Old");
    ParseCommandLine("-N Kim -H", o);
    EXPECT_STREQ(o.playerName, "Kim ");
}

TEST(CommandLineTest, JoinAddress)
{
    EXPECT_STREQ(Parse("-C 127.0.0.5 -N Bob").joinAddress, "127.0.0.5");
    EXPECT_STREQ(Parse("-C 127.0.0.5 -N Bob").playerName, "Bob");
    // Without a blank behind the letter the next blank-separated word is the address.
    EXPECT_STREQ(Parse("-C127.0.0.5 127.0.0.9").joinAddress, "127.0.0.9");
    EXPECT_STREQ(Parse("-C").joinAddress, "");
    // A minus sign inside the address does not start a switch.
    const CommandLineOptions o = Parse("-C my-host");
    EXPECT_STREQ(o.joinAddress, "my-host");
    EXPECT_EQ(o.host, 0);
}

TEST(CommandLineTest, WithoutJoinOrHostTheLobbyIsNotRequested)
{
    const CommandLineOptions o = Parse("-N Bob -S2 -X -L");
    EXPECT_EQ(o.goToLobby, 0);
    EXPECT_EQ(o.enableLogging, 1);
}

TEST(CommandLineTest, LongValuesAreCutToTheBuffer)
{
    // 400 characters are cut to 255, and the terminating zero still follows them.
    const std::string text = "-N " + std::string(400, 'a');
    EXPECT_EQ(std::string(Parse(text.c_str()).playerName).size(), 255u);
    const std::string address = "-C " + std::string(400, 'b');
    EXPECT_EQ(std::string(Parse(address.c_str()).joinAddress).size(), 255u);
}

} // namespace
