// Chat lines and their commands: the parsing, the ban list, the voice jokes' files, and what each
// command does among sessions on loopback.
#include "Network/BanList.h"
#include "Network/ChatCommands.h"
#include "Support/SessionMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// ParseChatCommand is case-sensitive and needs the command word to end where the word ends: "/KICK
// Bob" and "/kickBob" are kUnknown, not kKick. A slash counts only at the start of the line, so
// "x/kick Bob" is ordinary text, but a backslash kick is found further in and wins over a leading
// "/me". With a forward slash in the same place, "/me says /kick Bob" stays an emote.
TEST(ChatCommandsTest, ALineIsSearchedForTheCommandWordsInTheirOrder)
{
    struct Case {
        const char* line;
        ChatCommand command;
        const char* argument;
    };
    // The argument starts after the separating space for kick, ban, whois and me, and keeps
    // further spaces, as in "Ann Lee". The sneeze row differs: its argument is " loudly", leading
    // space included. Plain lines and unknown commands must give an empty argument.
    const Case cases[] = {
        {"hello", ChatCommand::kLine, ""},
        {"x/kick Bob", ChatCommand::kLine, ""},
        {"/kick Bob", ChatCommand::kKick, "Bob"},
        {"\\kick Bob", ChatCommand::kKick, "Bob"},
        {"/me says \\kick Bob", ChatCommand::kKick, "Bob"},
        {"/me says /kick Bob", ChatCommand::kMe, "says /kick Bob"},
        {"/kickBob", ChatCommand::kUnknown, ""},
        {"/KICK Bob", ChatCommand::kUnknown, ""},
        {"/clear", ChatCommand::kClear, ""},
        {"/whois Ann Lee", ChatCommand::kWhois, "Ann Lee"},
        {"/ban 10.0.0.1", ChatCommand::kBan, "10.0.0.1"},
        {"/unban Bob", ChatCommand::kUnban, "Bob"},
        {"/me waves", ChatCommand::kMe, "waves"},
        {"/snore", ChatCommand::kSnore, ""},
        {"/sneeze loudly", ChatCommand::kSneeze, " loudly"},
        {"/hurry", ChatCommand::kHurry, ""},
        {"/", ChatCommand::kUnknown, ""},
        {"/dance", ChatCommand::kUnknown, ""},
    };
    for (const Case& c : cases) {
        // Starting from null makes a parser that leaves the argument unset fail, because
        // EXPECT_STREQ tells a null pointer from an empty string.
        const char* argument = nullptr;
        EXPECT_EQ(ParseChatCommand(c.line, &argument), c.command) << c.line;
        EXPECT_STREQ(argument, c.argument) << c.line;
    }
}

TEST(ChatCommandsTest, TheJokesTakeTheirFileFromTheGeneratorsNewState)
{
    struct Case {
        ChatCommand command;
        int32_t state;
        const char* file;
    };
    // Snore and sneeze go by parity: an even state gives file b and an odd one file a, for
    // negative states too. The hurry rows agree with the low 15 bits modulo 3: 0x8005 keeps 5, and
    // 5 % 3 = 2 gives file c, while 0xFFFF8000 keeps 0 and gives file a.
    const Case cases[] = {
        {ChatCommand::kSnore, 2, "data\\voice\\070 Snore_b.mp3"},
        {ChatCommand::kSnore, 7, "data\\voice\\070 Snore_a.mp3"},
        {ChatCommand::kSneeze, -2, "data\\voice\\080 Sneeze_b.mp3"},
        {ChatCommand::kSneeze, -1, "data\\voice\\080 Sneeze_a.mp3"},
        {ChatCommand::kHurry, 3, "data\\voice\\030 Getgoing_a.mp3"},
        {ChatCommand::kHurry, 4, "data\\voice\\030 Getgoing_b.mp3"},
        {ChatCommand::kHurry, 0x8005, "data\\voice\\030 Getgoing_c.mp3"},
        {ChatCommand::kHurry, int32_t(0xFFFF8000u), "data\\voice\\030 Getgoing_a.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(VoiceJokeFile(c.command, c.state), c.file) << c.state;
    // A command that is no voice joke has no file, so callers must expect null.
    EXPECT_EQ(VoiceJokeFile(ChatCommand::kMe, 1), nullptr);
}

TEST(ChatCommandsTest, TheBanListMatchesWholeEntriesAndKeepsTheOthersWhenOneGoes)
{
    BanList bans;
    EXPECT_TRUE(bans.Add("10.0.0.1"));
    EXPECT_TRUE(bans.Add("10.0.0.12"));
    // Adding a listed address again reports success but leaves the text unchanged, so true means
    // "is listed", not "was appended".
    EXPECT_TRUE(bans.Add("10.0.0.1")) << "listed already";
    EXPECT_TRUE(bans.Add("192.168.1.5"));
    // Every entry carries its separator in front, the first one included.
    EXPECT_STREQ(bans.Text(), ";10.0.0.1;10.0.0.12;192.168.1.5");

    struct Case {
        const char* address;
        bool banned;
    };
    for (const Case c : {Case{"10.0.0.1", true}, Case{"10.0.0.12", true}, Case{"0.0.0.1", false},
                         Case{"10.0.0.123", false}, Case{"10.0.0", false}, Case{"", false}, Case{";", false}})
        EXPECT_EQ(bans.Contains(c.address), c.banned) << c.address;

    EXPECT_TRUE(bans.Remove("10.0.0.12"));
    EXPECT_STREQ(bans.Text(), ";10.0.0.1;192.168.1.5") << "the middle one goes, the separators stay";
    EXPECT_FALSE(bans.Remove("10.0.0.12"));
    EXPECT_FALSE(bans.Remove("0.0.0.1"));
    EXPECT_TRUE(bans.Remove("192.168.1.5"));
    EXPECT_TRUE(bans.Remove("10.0.0.1"));
    EXPECT_STREQ(bans.Text(), "");

    // An entry holding the separator would read back as two, so Add refuses it, along with the
    // empty string and a line break.
    for (const char* unfit : {"", "1.2.3.4;5.6.7.8", "1.2.3.4\n"})
        EXPECT_FALSE(bans.Add(unfit)) << unfit;
    int32_t added = 0;
    while (bans.Add(("10.1." + std::to_string(added / 250) + "." + std::to_string(added % 250)).c_str()))
        ++added;
    EXPECT_GT(added, 100);
    EXPECT_LT(std::string(bans.Text()).size(), size_t(BanList::kBytes)) << "the list stops at its bound";
}

// Hana hosts, Bert and Cleo join, all in the lobby.
class ChatSessionTest : public ::testing::Test {
protected:
    // The order of the names fixes the indices used below: 0 is the host Hana, 1 Bert, 2 Cleo. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(mesh.Start({"Hana", "Bert", "Cleo"})); }
    SessionPeer& Peer(size_t i) { return mesh[i]; }
    void Say(size_t from, const std::string& line)
    {
        GameMessage message;
        message.id = kMessageChat;
        // The length counts the terminating zero, and data points into line, which outlives the
        // call to Send.
        message.length = int32_t(line.size() + 1);
        message.data = line.c_str();
        message.flags = kMessageFlagGuaranteed;
        Peer(from).session->Send(message);
    }
    // Says the line and then a marker from the same player; true once every machine showed the
    // marker, so that whatever the line did is done.
    bool SayAndSettle(size_t from, const std::string& line)
    {
        Say(from, line);
        // The running number makes each marker unique, so one left in the chat by an earlier call
        // cannot end this wait too soon.
        const std::string marker = "settle " + std::to_string(++mMarkers);
        Say(from, marker);
        const std::string shown = Peer(from).name + " > " + marker;
        // A machine is waited for while its session is started and it still counts as many players
        // as the mesh holds. After a kick or ban that count is lower and this wait would prove
        // nothing, so tests that remove a player use Say and then wait for the player count.
        return mesh.TickUntil([&] {
            for (size_t i = 0; i < mesh.Size(); ++i) {
                // Both lists are searched because a machine with a running game shows its lines in
                // the ticker instead of the lobby chat.
                const std::vector<std::string>& chat = Peer(i).host.lobbyChat;
                const std::vector<std::string>& ticker = Peer(i).host.ticker;
                if (Peer(i).session->IsStarted() && Peer(i).Transport().GetPlayerCount() == int32_t(mesh.Size()) &&
                    std::find(chat.begin(), chat.end(), shown) == chat.end() &&
                    std::find(ticker.begin(), ticker.end(), shown) == ticker.end())
                    return false;
            }
            return true;
        });
    }
    // The lines shown on a machine other than the markers.
    std::vector<std::string> Shown(size_t i)
    {
        std::vector<std::string> lines;
        for (const std::string& line : Peer(i).host.lobbyChat)
            if (line.find(" > settle ") == std::string::npos)
                lines.push_back(line);
        return lines;
    }

    SessionMesh mesh;
    int32_t mMarkers = 0;
};

TEST_F(ChatSessionTest, AnOrdinaryLineAndAnEmoteAreShownEverywhere)
{
    ASSERT_TRUE(SayAndSettle(1, "hello all"));
    ASSERT_TRUE(SayAndSettle(2, "/me waves"));
    // The emote is shown as name and text without the " > " of a spoken line.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Shown(i), (std::vector<std::string>{"Bert > hello all", "Cleo waves"})) << i;
}

TEST_F(ChatSessionTest, InAGameTheLineGoesToTheMessageTicker)
{
    // The flag is set on the host's machine alone, so the same line can reach the ticker there and
    // the lobby chat elsewhere.
    Peer(0).host.gameRunning = true;
    ASSERT_TRUE(SayAndSettle(1, "in game"));
    ASSERT_FALSE(Peer(0).host.ticker.empty());
    // The line comes before its marker, which lands in the ticker as well, so index 0 is the line
    // itself.
    EXPECT_EQ(Peer(0).host.ticker[0], "Bert > in game");
    EXPECT_EQ(Peer(0).host.tickerKinds[0], 5);
    EXPECT_TRUE(Shown(0).empty());
}

TEST_F(ChatSessionTest, AClientsKickDoesNothingAnywhereAndIsNotShown)
{
    // These commands leave nothing visible to wait for. Only the marker that follows each one
    // shows that it was handled, which is what gives the empty results below their meaning.
    ASSERT_TRUE(SayAndSettle(1, "/kick Cleo"));
    ASSERT_TRUE(SayAndSettle(1, "/ban Cleo"));
    ASSERT_TRUE(SayAndSettle(1, "/dance"));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Shown(i).empty()) << i;
        EXPECT_EQ(Peer(i).Transport().GetPlayerCount(), 3) << i;
    }
    EXPECT_STREQ(Peer(0).session->GetBanListText(), "");
}

TEST_F(ChatSessionTest, TheHostsKickRemovesTheNamedPlayerButNeverTheHost)
{
    // Names match without regard to case, as "/kick cleo" removing Cleo shows, so "HANA" does name
    // the host and is still refused.
    ASSERT_TRUE(SayAndSettle(0, "/kick HANA"));
    EXPECT_EQ(Peer(0).Transport().GetPlayerCount(), 3);
    Say(0, "/kick cleo");
    ASSERT_TRUE(mesh.TickUntil([&] { return Peer(0).Transport().GetPlayerCount() == 2; }));
    // Cleo's machine is out of the session by now, so the check covers the two that remain.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(Shown(i).empty()) << "a command is never shown";
}

TEST_F(ChatSessionTest, TheHostBansByAddressOrByTheLinksAddressOfAName)
{
    ASSERT_TRUE(SayAndSettle(0, "/ban 127.0.0.9"));
    EXPECT_STREQ(Peer(0).session->GetBanListText(), ";127.0.0.9") << "no one has it: it is only listed";
    EXPECT_EQ(Peer(0).Transport().GetPlayerCount(), 3);
    ASSERT_TRUE(SayAndSettle(0, "/ban 127.0.0.1"));
    EXPECT_STREQ(Peer(0).session->GetBanListText(), ";127.0.0.9") << "the host's own address is never banned";
    // A name that no player has is not taken as an address, and the list stays as it was.
    ASSERT_TRUE(SayAndSettle(0, "/ban Nobody"));
    EXPECT_STREQ(Peer(0).session->GetBanListText(), ";127.0.0.9");

    Say(0, "/ban Cleo");
    ASSERT_TRUE(mesh.TickUntil([&] { return Peer(0).Transport().GetPlayerCount() == 2; }));
    EXPECT_STREQ(Peer(0).session->GetBanListText(), ";127.0.0.9;127.0.0.3");
    EXPECT_TRUE(Peer(0).session->IsBanned("127.0.0.3"));
    EXPECT_FALSE(Peer(0).session->IsBanned("127.0.0.33"));

    Say(0, "/ban 127.0.0.2");
    ASSERT_TRUE(mesh.TickUntil([&] { return Peer(0).Transport().GetPlayerCount() == 1; }));
    EXPECT_STREQ(Peer(0).session->GetBanListText(), ";127.0.0.9;127.0.0.3;127.0.0.2");
    Say(0, "/unban 127.0.0.3");
    // With two players gone the marker wait no longer applies, so the test polls the ban list's
    // text until the middle entry has left it.
    ASSERT_TRUE(mesh.TickUntil([&] { return std::string(Peer(0).session->GetBanListText()) == ";127.0.0.9;127.0.0.2"; }));
}

TEST_F(ChatSessionTest, WhoisAnswersOnlyTheAsker)
{
    ASSERT_TRUE(SayAndSettle(2, "/whois bert"));
    ASSERT_EQ(Shown(2).size(), 1u);
    // rfind with position 0 compares the start of the string only. The Cpu value after this prefix
    // is left open.
    EXPECT_EQ(Shown(2)[0].rfind("Bert Ip = 127.0.0.2\nBert Cpu = ", 0), 0u) << Shown(2)[0];
    EXPECT_NE(Shown(2)[0].find("\nBert Game = 1.500"), std::string::npos) << Shown(2)[0];
    EXPECT_TRUE(Shown(0).empty());
    EXPECT_TRUE(Shown(1).empty());
    ASSERT_TRUE(SayAndSettle(2, "/whois Nobody"));
    // An unknown name brings no answer, so the count stays at the one line from before.
    EXPECT_EQ(Shown(2).size(), 1u);
}

TEST_F(ChatSessionTest, ClearEmptiesEveryLobbyChatAndTheJokesAreShownEverywhere)
{
    ASSERT_TRUE(SayAndSettle(1, "before"));
    Say(2, "/clear");
    // The wait is on each host's own count of clears, since the command itself puts no line in the
    // chat.
    ASSERT_TRUE(mesh.TickUntil([&] {
        return Peer(0).host.chatClears == 1 && Peer(1).host.chatClears == 1 && Peer(2).host.chatClears == 1;
    }));
    SessionTexts texts;
    ASSERT_TRUE(SayAndSettle(1, "/snore"));
    ASSERT_TRUE(SayAndSettle(2, "/hurry"));
    // "before" is missing from the expected lines, which shows that the clear emptied the chat and
    // did not merely get counted.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Shown(i), (std::vector<std::string>{"Bert snores.", "Cleo says: hurry!"})) << i;
}

} // namespace
