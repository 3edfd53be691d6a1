// The lobby's IRC client: its line reader and parser, the game topics, and against Debian's ngircd
// on loopback the log-in with taken nicks retried, the room's chat and players, a hosted game
// listed with its keys, a rename and a server password.
#include "Platform/Lobby/IrcLines.h"
#include "Platform/Lobby/Lobby.h"
#include "Support/IrcServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(IrcLinesTest, LinesAreParsedIntoNickCommandAndParameters)
{
    struct Case {
        const char* line;
        bool ok;
        const char* nick;
        const char* command;
        std::vector<std::string> params;
    };
    // A leading colon starts the prefix, whose nick ends at the '!' if there is one. A later colon
    // starts the last parameter, which may hold spaces, so the first case has two parameters and
    // not three. The refused lines have no command, a '$' in the command, or 16 parameters, one
    // more than IRC allows.
    const Case cases[] = {
        {":ann!a@host PRIVMSG #room :hello there", true, "ann", "PRIVMSG", {"#room", "hello there"}},
        {"PING :server", true, "", "PING", {"server"}},
        {":srv 322 me #r-game-x 1 :\\1\\Game", true, "srv", "322", {"me", "#r-game-x", "1", "\\1\\Game"}},
        {":srv 001 me", true, "srv", "001", {"me"}},
        {"JOIN  #room ", true, "", "JOIN", {"#room"}},
        {":onlyprefix", false, "", "", {}},
        {":nick ", false, "", "", {}},
        {"PRI$MSG x", false, "", "", {}},
        {"A 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", false, "", "", {}},
    };
    for (const Case& c : cases) {
        IrcMessage message;
        ASSERT_EQ(ParseIrcLine(c.line, std::strlen(c.line), message), c.ok) << c.line;
        if (!c.ok)
            continue;
        EXPECT_STREQ(message.nick, c.nick) << c.line;
        EXPECT_STREQ(message.command, c.command) << c.line;
        ASSERT_EQ(message.paramCount, int32_t(c.params.size())) << c.line;
        for (size_t n = 0; n < c.params.size(); ++n)
            EXPECT_EQ(message.params[n], c.params[n]) << c.line;
    }
    // A nick of exactly kLobbyNickBytes characters is already too long, and the whole line is
    // refused rather than the nick cut short.
    const std::string longNick = ":" + std::string(kLobbyNickBytes, 'n') + " JOIN #room";
    IrcMessage message;
    EXPECT_FALSE(ParseIrcLine(longNick.c_str(), longNick.size(), message)) << "a nick beyond its bound";
    // sizeof less 1 counts the zero byte in the middle and leaves out only the terminator; strlen
    // would stop after "#ro" and hide what is tested.
    const char withZero[] = "JOIN #ro\0om";
    EXPECT_FALSE(ParseIrcLine(withZero, sizeof withZero - 1, message));
}

TEST(IrcLinesTest, TheReaderSplitsLinesAndDropsOverlongOnesWhole)
{
    IrcLineReader reader;
    std::vector<std::string> lines;
    int32_t dropped = 0;
    auto line = [&](const char* text, size_t length) { lines.emplace_back(text, length); };
    auto drop = [&](const char*) { ++dropped; };
    // 600 characters are more than the 512 bytes that IRC allows for a line.
    const std::string overlong = std::string(600, 'x') + "\r\n";
    // Lines end in CR LF or in a bare LF, the empty line must not reach the callback, and PART has
    // no end yet.
    const std::string bytes = "PING :a\r\n\r\nJOIN #r\n" + overlong + "NICK b\r\nPART";
    // Fed in small pieces, as a socket may hand them over.
    for (size_t at = 0; at < bytes.size(); at += 7)
        reader.Feed(bytes.data() + at, std::min<size_t>(7, bytes.size() - at), line, drop);
    EXPECT_EQ(lines, (std::vector<std::string>{"PING :a", "JOIN #r", "NICK b"}));
    // The overlong line is spread over more than 80 pieces but is reported once, and its tail does
    // not turn up as a line of its own.
    EXPECT_EQ(dropped, 1);
    reader.Feed(" #r\r\n", 5, line, drop);
    EXPECT_EQ(lines.back(), "PART #r") << "an unfinished line waits for its end";
}

TEST(IrcLinesTest, GameTopicsCarryTheKeysAndRefuseWhatDoesNotParse)
{
    struct Case {
        const char* topic;
        bool ok;
        std::map<int32_t, std::string> keys;
        const char* address;
    };
    // A topic is a chain of \key\value pairs. Key 0 holds the address and is not counted among the
    // keys, so the first case has two keys and not three. A value may be empty, as for key 5.
    // Refused are a topic that does not start with a backslash, a key that is no number, a key
    // given twice, a key of four digits, and a key without a value.
    const Case cases[] = {
        {"\\1\\Ann's game\\4\\9123\\0\\127.0.0.2", true, {{1, "Ann's game"}, {4, "9123"}}, "127.0.0.2"},
        {"\\5\\\\8\\2", true, {{5, ""}, {8, "2"}}, ""},
        {"no keys", false, {}, ""},
        {"\\x\\1", false, {}, ""},
        {"\\1\\a\\1\\b", false, {}, ""},
        {"\\1234\\a", false, {}, ""},
        {"\\1", false, {}, ""},
    };
    for (const Case& c : cases) {
        LobbyServer server;
        ASSERT_EQ(ParseGameTopic(c.topic, server), c.ok) << c.topic;
        if (!c.ok)
            continue;
        EXPECT_STREQ(server.address, c.address);
        ASSERT_EQ(server.keyCount, int32_t(c.keys.size())) << c.topic;
        for (const auto& [key, value] : c.keys)
            EXPECT_STREQ(server.Value(key), value.c_str()) << c.topic;
    }
    const std::string longValue = "\\1\\" + std::string(kLobbyKeyValueBytes, 'v');
    LobbyServer server;
    EXPECT_FALSE(ParseGameTopic(longValue.c_str(), server)) << "a value beyond its bound";
}

TEST(IrcLinesTest, AWrittenTopicReadsBackWithItsSeparatorsReplaced)
{
    const int32_t keys[] = {1, 8, 0};
    // Values belong to keys by index. A backslash inside a value would read as a separator, and a
    // control byte has no place in a topic, so each becomes an underscore: the name A, backslash,
    // B, 0x01 reads back as "A_B_".
    const char values[3][kLobbyKeyValueBytes] = {"A\\B\x01", "3", "127.0.0.1"};
    char topic[256];
    ASSERT_TRUE(WriteGameTopic(keys, values, 3, topic, int32_t(sizeof topic)));
    LobbyServer server;
    ASSERT_TRUE(ParseGameTopic(topic, server)) << topic;
    EXPECT_STREQ(server.Value(1), "A_B_");
    EXPECT_STREQ(server.Value(8), "3");
    EXPECT_STREQ(server.address, "127.0.0.1");
    char small[8];
    // A topic that does not fit its buffer is a failure; a shortened one could lose keys
    // unnoticed.
    EXPECT_FALSE(WriteGameTopic(keys, values, 3, small, int32_t(sizeof small)));
}

// The events one client of the room saw.
class RecordingEvents : public LobbyEvents {
public:
    void OnDisconnected(const char*) override { Add("disconnected"); }
    void OnRoomMessage(const char* nick, const char* text, int32_t type) override
    {
        Add("message " + std::to_string(type) + " " + nick + ": " + text);
    }
    void OnPlayerJoinedRoom(const char* nick) override { Add(std::string("joined ") + nick); }
    void OnPlayerLeftRoom(const char* nick, const char*) override { Add(std::string("left ") + nick); }
    void OnNotification(const char* text) override { Add(std::string("note ") + text); }
    // Offers the next entry of retries and uses it up. With none left it returns false, which
    // makes the log-in fail.
    bool OnNickError(int32_t error, char* retry, int32_t capacity) override
    {
        Add("nick error " + std::to_string(error));
        if (retries.empty())
            return false;
        std::snprintf(retry, size_t(capacity), "%s", retries.front().c_str());
        retries.erase(retries.begin());
        return true;
    }
    void OnConnected(bool ok) override { connected = ok; }
    void OnRoomJoined(bool ok) override { joined = ok; }
    void OnRoomPlayer(const char* nick, uint32_t) override { players.insert(nick); }
    // Entries are found by handle. Every change other than a removal stores the whole server
    // again, so new keys overwrite the old ones.
    void OnServerList(int32_t change, const LobbyServer& server) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (change == kLobbyServerRemoved)
            servers.erase(server.handle);
        else
            servers[server.handle] = server;
    }
    void OnNickChanged(bool changed, const char* nick) override
    {
        Add(std::string(changed ? "renamed " : "not renamed ") + nick);
    }
    // Key 1 is read from gameName at each call, so a test can rename the game while it is hosted.
    // Key 4 is the fixed text "9123", and other keys get an empty value.
    void ServerKey(int32_t key, char* value, int32_t capacity) override
    {
        std::snprintf(value, size_t(capacity), "%s", key == 1 ? gameName.c_str() : key == 4 ? "9123" : "");
    }
    // Writes no more than capacity keys and returns how many it wrote.
    int32_t ServerKeyList(int32_t* keys, int32_t capacity) override
    {
        const int32_t reported[] = {1, 4};
        int32_t count = 0;
        for (int32_t key : reported)
            if (count < capacity)
                keys[count++] = key;
        return count;
    }
    void OnBadInput(const char* what) override { Add(std::string("bad ") + what); }

    // Compares the whole text, so a test must give the event exactly as the callback composed it,
    // such as "message 0 Bob: hello Ann".
    bool Saw(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mLock);
        for (const std::string& seen : events)
            if (seen == event)
                return true;
        return false;
    }

    bool connected = false;
    bool joined = false;
    // Only ever added to by OnRoomPlayer; a test that enumerates again has to clear it first, or
    // players who left or changed their nick stay in it.
    std::set<std::string> players;
    // Nicks for OnNickError to offer, first one first.
    std::vector<std::string> retries;
    std::string gameName = "Ann's game";
    std::map<int32_t, LobbyServer> servers;
    std::vector<std::string> events;

private:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mLock);
        events.push_back(event);
    }
    // Not recursive: code that holds it must not call Add or Saw.
    std::mutex mLock;
};

// Gives each test an ngircd of its own, since gtest builds a new fixture for each, and points the
// lobby at it through the environment. The server runs before SetUp, as it is a member, and stops
// with the fixture.
class IrcLobbyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test's body from running, so the tests need no check of
        // their own.
        if (!IrcServer::IsInstalled())
            GTEST_SKIP() << "ngircd is not installed (scripts/install-deps installs it)";
        ASSERT_TRUE(server.IsRunning());
        server.UseInEnvironment("lobbytest");
    }
    // The environment belongs to the whole process, so a variable left behind would send later
    // tests to a server that is gone.
    void TearDown() override { unsetenv("VELMORA_LOBBY_SERVER"); }

    // Brings a new client into the room in the order title, log-in, join. Connect and JoinRoom
    // have their answers by the time they return, so callers can check connected and joined at
    // once. The lobby goes on reporting to events, which must therefore outlive it; the tests
    // declare the events first for that reason.
    std::unique_ptr<Lobby> Client(RecordingEvents& events, const char* nick)
    {
        std::unique_ptr<Lobby> lobby = CreateLobby(events);
        LobbyTitle title;
        title.gameName = "velmor3";
        EXPECT_TRUE(lobby->SetTitle(title));
        EXPECT_TRUE(lobby->Connect(nick));
        EXPECT_TRUE(lobby->JoinRoom());
        return lobby;
    }
    // Thinks both until the test holds (at most 15 s, ngircd paces its clients' lines).
    static bool ThinkUntil(Lobby& a, Lobby& b, const std::function<bool()>& test)
    {
        // 1500 rounds with a pause of 10 ms make the 15 s. The test is asked after both have
        // thought, so it sees what this round brought in.
        for (int n = 0; n < 1500; ++n) {
            a.Think();
            b.Think();
            if (test())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    IrcServer server;
};

} // namespace

TEST_F(IrcLobbyTest, TwoClientsMeetInTheRoomChatAndSeeAHostedGame)
{
    RecordingEvents annEvents, bobEvents;
    std::unique_ptr<Lobby> ann = Client(annEvents, "Ann");
    ASSERT_TRUE(annEvents.connected && annEvents.joined);
    std::unique_ptr<Lobby> bob = Client(bobEvents, "Bob");
    ASSERT_TRUE(bobEvents.connected && bobEvents.joined);

    // Ann was in the room first, so she hears of Bob's arrival only by thinking.
    EXPECT_TRUE(ThinkUntil(*ann, *bob, [&] { return annEvents.Saw("joined Bob"); }));
    ann->EnumerateRoomPlayers();
    EXPECT_EQ(annEvents.players, (std::set<std::string>{"Ann", "Bob"}));

    bob->SendRoomMessage("hello Ann");
    EXPECT_TRUE(ThinkUntil(*ann, *bob, [&] { return annEvents.Saw("message 0 Bob: hello Ann"); }));
    EXPECT_TRUE(bobEvents.Saw("message 0 Bob: hello Ann")) << "the sender's room shows its own line";

    const int32_t keys[] = {1, 4};
    bob->StartListing(keys, 2);
    ann->StartReporting("127.0.0.1", 9123);
    ASSERT_TRUE(ThinkUntil(*ann, *bob, [&] { return !bobEvents.servers.empty(); }));
    // A copy, because the entry in the map is overwritten when the topic changes; its handle is
    // used below to find the entry again.
    const LobbyServer listed = bobEvents.servers.begin()->second;
    EXPECT_STREQ(listed.Value(1), "Ann's game");
    EXPECT_STREQ(listed.Value(4), "9123");
    EXPECT_STREQ(listed.address, "127.0.0.1");

    // Changing the field alone tells the lobby nothing. StateChanged makes it take the keys again,
    // and ServerKey then gives the new name.
    annEvents.gameName = "Renamed game";
    ann->StateChanged();
    EXPECT_TRUE(ThinkUntil(*ann, *bob, [&] {
        // Looked up by the old handle: a rename must update the listed game and not add a second
        // one.
        const auto found = bobEvents.servers.find(listed.handle);
        return found != bobEvents.servers.end() && std::strcmp(found->second.Value(1), "Renamed game") == 0;
    })) << "the topic is set again when the keys change";

    ann->Disconnect();
    // Ann is no longer connected, so Bob is passed for both clients and simply thinks twice in
    // each round.
    EXPECT_TRUE(ThinkUntil(*bob, *bob, [&] { return bobEvents.Saw("left Ann") && bobEvents.servers.empty(); }))
        << "a leaving host's game leaves the list";
}

TEST_F(IrcLobbyTest, ATakenNickIsRetriedAndARenameFollowsTheServersAnswer)
{
    RecordingEvents annEvents, otherEvents;
    std::unique_ptr<Lobby> ann = Client(annEvents, "Ann");
    // Three nicks are tried: "Ann" from the call is taken, the first retry "Ann" is taken as well,
    // and the second retry is free. This shows that a refused retry leads to another question and
    // does not end the log-in.
    otherEvents.retries = {"Ann", "KVXPlayer77"};
    std::unique_ptr<Lobby> other = Client(otherEvents, "Ann");
    ASSERT_TRUE(otherEvents.connected);
    EXPECT_TRUE(otherEvents.Saw("nick error 1"));
    other->EnumerateRoomPlayers();
    EXPECT_TRUE(otherEvents.players.count("KVXPlayer77"));

    // The first client still holds "Ann", so the server refuses. ChangeNick waits for that answer,
    // which is why the result can be checked without thinking, and the refusal reports the nick
    // that was asked for.
    other->ChangeNick("Ann");
    EXPECT_TRUE(otherEvents.Saw("not renamed Ann"));
    other->ChangeNick("Cid");
    EXPECT_TRUE(otherEvents.Saw("renamed Cid"));
    // Ann's client learns of the rename while it thinks, so the players are listed anew in each
    // round, from an empty set.
    EXPECT_TRUE(ThinkUntil(*ann, *other, [&] {
        annEvents.players.clear();
        ann->EnumerateRoomPlayers();
        return annEvents.players.count("Cid") == 1;
    }));

    // With retries empty, OnNickError returns false at the first refusal and Connect gives up.
    RecordingEvents gaveUp;
    std::unique_ptr<Lobby> third = CreateLobby(gaveUp);
    EXPECT_FALSE(third->Connect("Ann")) << "no retry offered";
    EXPECT_FALSE(gaveUp.connected);
}

TEST(IrcLobbyPasswordTest, AServerPasswordComesFromTheEnvironment)
{
    if (!IrcServer::IsInstalled())
        GTEST_SKIP() << "ngircd is not installed";
    IrcServer server("letmein");
    ASSERT_TRUE(server.IsRunning());
    server.UseInEnvironment();
    RecordingEvents events;
    // The temporary lobby lives until the end of this statement, so the log-in is over and the
    // client gone before the password changes.
    EXPECT_TRUE(CreateLobby(events)->Connect("Ann"));
    // The last argument, 1, overwrites the password that the environment held for the successful
    // log-in.
    setenv("VELMORA_LOBBY_PASSWORD", "wrong", 1);
    RecordingEvents refused;
    EXPECT_FALSE(CreateLobby(refused)->Connect("Bob"));
    // Both variables are removed, so that no later test in this process finds the stopped server
    // or sends the wrong password.
    unsetenv("VELMORA_LOBBY_PASSWORD");
    unsetenv("VELMORA_LOBBY_SERVER");
}

TEST(LobbySettingsTest, WithoutAServiceTheNullLobbyRefusesTheTitle)
{
    // Without a server in the environment there is no lobby service to use. CreateLobby still
    // returns an object, so callers notice this by SetTitle returning false and not by a null
    // pointer.
    unsetenv("VELMORA_LOBBY_SERVER");
    RecordingEvents events;
    LobbyTitle title;
    title.gameName = "velmor3";
    EXPECT_FALSE(CreateLobby(events)->SetTitle(title));
    // A channel name cannot hold a space, and 70000 is above 65535, the highest port. Each bad
    // value is replaced by its own default, the room by "velmora" and the port by 6667.
    setenv("VELMORA_LOBBY_ROOM", "bad room!", 1);
    setenv("VELMORA_LOBBY_PORT", "70000", 1);
    const LobbySettings settings = ReadLobbySettings();
    EXPECT_STREQ(settings.room, "velmora") << "a room that is no channel name falls back";
    EXPECT_EQ(settings.port, 6667);
    unsetenv("VELMORA_LOBBY_ROOM");
    unsetenv("VELMORA_LOBBY_PORT");
}
