// The internet lobby on a lobby of the test's making: nick-safe names and the retries of taken
// nicks, the start's failures, the game list kept from the service's changes (keys out of range
// leave a game out), the room's chat lines and names, and the keys a host reports.
#include "Network/InternetLobby.h"
#include "Network/MultiplayerSession.h"
#include "Network/MessageIds.h"
#include "Support/FakeLobby.h"
#include "Support/FreePort.h"
#include "Support/LanguageFixture.h"
#include "Support/LoopbackTransport.h"
#include "Support/SessionMesh.h"
#include "Support/TempFolder.h"

#include "Engine/Core/Language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class InternetLobbyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts are templates: %1 takes the nick and %2 the reason for leaving. 2932 serves a
        // departure without a reason and 3636 one with a reason. The file has to exist before
        // LoadLanguage runs.
        WriteLanguageFile(folder, {{2931, "%1 came in."}, {2932, "%1 went out."}, {3636, "%1 went out: %2"}});
        UnloadLanguage();
        LoadLanguage();
        session.SetSessionHost(&host);
    }
    void TearDown() override
    {
        // The session goes first, while the texts it may still use are loaded.
        session.Shutdown();
        UnloadLanguage();
    }
    // Call it after a successful Start; a failed one leaves GetInternetLobby null.
    InternetLobby& Lobby()
    {
        InternetLobby* lobby = session.GetInternetLobby();
        EXPECT_NE(lobby, nullptr);
        return *lobby;
    }
    // Scans the whole table instead of stopping at the first free slot: port 0 marks a free entry,
    // and removed games can leave gaps. The pointer leads into the session's own list, so tests
    // fetch it anew after every change.
    const LanGameEntry* Listed(int32_t handle)
    {
        const LanGameEntry* list = session.GetGameList();
        for (int32_t n = 0; n < MultiplayerSession::kGameListEntries; ++n)
            if (list[n].port != 0 && list[n].serverHandle == handle)
                return &list[n];
        return nullptr;
    }

    // Members are destroyed in reverse order, so the session goes before the host it points to,
    // and before the service and the folder.
    TempFolder folder;
    FakeLobbyService service;
    RecordingSessionHost host;
    MultiplayerSession session;
};

bool IsRandomNick(const std::string& nick)
{
    // The prefix is 9 characters long, so a nick of just that size has no number and fails. For
    // "KVXPlayer42" the number read from position 9 is 42, within 0 to 999.
    if (nick.rfind("KVXPlayer", 0) != 0 || nick.size() == 9)
        return false;
    const int number = std::atoi(nick.c_str() + 9);
    return number >= 0 && number <= 999;
}

} // namespace

TEST(InternetLobbyNickTest, NamesAreMadeNickSafe)
{
    struct Case {
        const char* name;
        const char* nick;
    };
    // A leading digit or dash gets an underscore in front, and any other character not allowed in
    // a nick is replaced by one. This works on bytes: each two-byte accented letter becomes two
    // underscores, so five bytes give "__t__". An empty name stays empty.
    const Case cases[] = {
        {"Ann", "Ann"},         {"7up", "_7up"},           {"-dash", "_-dash"},
        {"Ann Lee", "Ann_Lee"}, {"a[b]`^{|}\\-_", "a[b]`^{|}\\-_"}, {"x.y@z!", "x_y_z_"},
        {"\xc3\xa9t\xc3\xa9", "__t__"}, {"", ""},
    };
    for (const Case& c : cases) {
        char nick[kLobbyNickBytes];
        InternetLobby::MakeNickSafe(c.name, nick, int32_t(sizeof nick));
        EXPECT_STREQ(nick, c.nick) << c.name;
    }
    // Of the 4 bytes one goes to the added underscore and one to the terminating zero, which
    // leaves room for "9a".
    char small[4];
    InternetLobby::MakeNickSafe("9abcdef", small, int32_t(sizeof small));
    EXPECT_STREQ(small, "_9a") << "bounded by the capacity";
}

TEST_F(InternetLobbyTest, AStartLogsInJoinsTheRoomAndListsTheGamesKeys)
{
    // The name passes through the nick rules on its way to the service: a leading digit and a
    // space turn "7 Wonders" into "_7_Wonders".
    ASSERT_EQ(session.Start(1, "7 Wonders"), 1);
    EXPECT_EQ(service.nick, "_7_Wonders");
    EXPECT_TRUE(Lobby().IsConnected());
    EXPECT_TRUE(Lobby().IsJoined());
    // The service must be asked for exactly the 8 keys of kListedKeys, in their order.
    EXPECT_EQ(service.listedKeys, std::vector<int32_t>(InternetLobby::kListedKeys, InternetLobby::kListedKeys + 8));
    session.Stop();
    EXPECT_EQ(service.disconnects, 1);
}

TEST_F(InternetLobbyTest, ANameLessStartTakesARandomPlayerName)
{
    // An empty name has no safe form to log in with, so a random one stands in from the first try.
    ASSERT_EQ(session.Start(1, ""), 1);
    EXPECT_TRUE(IsRandomNick(service.nick)) << service.nick;
}

TEST_F(InternetLobbyTest, EachFailedStepFailsTheStart)
{
    struct Case {
        bool title, reachable, room;
    };
    // Each row breaks one step and leaves the other two working, so a failure can be put down to
    // that step.
    for (const Case c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        service.titleAccepted = c.title;
        service.reachable = c.reachable;
        service.roomOpen = c.room;
        EXPECT_EQ(session.Start(1, "Ann"), 0) << c.title << c.reachable << c.room;
        // A failed start leaves no lobby object behind.
        EXPECT_EQ(session.GetInternetLobby(), nullptr);
    }
}

TEST_F(InternetLobbyTest, WithoutAServiceTheStartFails)
{
    SetLobbyFactory(nullptr);
    const char* kept = std::getenv("VELMORA_LOBBY_SERVER");
    // The value is copied before unsetenv, since the pointer from getenv need not stay valid after
    // it. The variable is restored below because it belongs to the whole process.
    const std::string saved = kept ? kept : "";
    unsetenv("VELMORA_LOBBY_SERVER");
    EXPECT_EQ(session.Start(1, "Ann"), 0);
    if (kept)
        setenv("VELMORA_LOBBY_SERVER", saved.c_str(), 1);
}

TEST_F(InternetLobbyTest, ATakenNickIsRetriedWithRandomNamesAndLeavesItsStatus)
{
    struct Case {
        bool inUse;
        int32_t status;
    };
    // The two rows differ in why the service turns "Ann" down, taken or refused; both lead to a
    // retry but leave different statuses.
    for (const Case c : {Case{true, kLobbyStatusNickInUse}, Case{false, kLobbyStatusNickRefused}}) {
        // The service outlives each pass, so its sets and its record of tries are emptied first;
        // otherwise the second row would still find "Ann" taken.
        service.takenNicks.clear();
        service.refusedNicks.clear();
        service.triedNicks.clear();
        (c.inUse ? service.takenNicks : service.refusedNicks).insert("Ann");
        ASSERT_EQ(session.Start(1, "Ann"), 1);
        EXPECT_EQ(Lobby().GetStatus(), c.status);
        // One try with "Ann" and one with a random name.
        ASSERT_EQ(service.triedNicks.size(), 2u);
        EXPECT_TRUE(IsRandomNick(service.nick)) << service.nick;
        char shown[kLobbyNickBytes] = {};
        EXPECT_TRUE(Lobby().TakeShownNick(shown, int32_t(sizeof shown)));
        EXPECT_EQ(service.nick, shown) << "the window's name fields show the nick taken";
        // Taking the nick uses it up: a second call returns false until there is a new one to
        // show.
        EXPECT_FALSE(Lobby().TakeShownNick(shown, int32_t(sizeof shown)));
    }
}

TEST_F(InternetLobbyTest, NickRetriesEndAfterTwentyFour)
{
    service.everyNickTaken = true;
    EXPECT_EQ(session.Start(1, "Ann"), 0);
    // The first try with the player's own name is not a retry, hence the 1 in front.
    EXPECT_EQ(service.triedNicks.size(), size_t(1 + InternetLobby::kNickRetries));
    service.everyNickTaken = false;
    service.triedNicks.clear();
    ASSERT_EQ(session.Start(1, "Ann"), 1) << "the count starts again";
    EXPECT_EQ(service.triedNicks.size(), 1u);
}

TEST_F(InternetLobbyTest, TheGameListFollowsTheServicesChangesAndLeavesOutKeysOutOfRange)
{
    ASSERT_EQ(session.Start(1, "Ann"), 1);
    session.GetGameList();
    struct Case {
        const char* address;
        std::map<int32_t, std::string> keys;
        int32_t port; // 0: left out
    };
    // Key 1 is the name, 4 the port, 8 the player count and 10 the player limit. A missing port
    // falls back to 9000, but one that is present must be a whole number from 1 to 65535, so "90x"
    // drops the game instead of being read as 90. A count of 5 or a limit of 9 is out of range
    // too, and so is an address that does not parse.
    const Case cases[] = {
        {"127.0.0.2", {{1, "Plains"}, {4, "9123"}, {8, "2"}, {10, "4"}}, 9123},
        {"127.0.0.3", {{1, "No port"}, {8, "1"}}, 9000},
        {"127.0.0.4", {{1, "Port zero"}, {4, "0"}}, 0},
        {"127.0.0.5", {{1, "Port high"}, {4, "65536"}}, 0},
        {"127.0.0.6", {{1, "Port text"}, {4, "90x"}}, 0},
        {"127.0.0.7", {{1, "Crowded"}, {8, "5"}}, 0},
        {"127.0.0.8", {{1, "Huge map"}, {10, "9"}}, 0},
        {"not an address", {{1, "Nowhere"}}, 0},
    };
    // Handles run from 1 in the order of the rows. The counter returns to 0 before the second loop
    // so that each row meets its own handle again.
    int32_t handle = 0;
    for (const Case& c : cases)
        Lobby().OnServerList(kLobbyServerAdded, MakeLobbyServer(++handle, c.address, c.keys));
    handle = 0;
    for (const Case& c : cases) {
        const LanGameEntry* entry = Listed(++handle);
        if (!c.port) {
            EXPECT_EQ(entry, nullptr) << c.keys.at(1);
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.keys.at(1);
        EXPECT_EQ(entry->port, c.port);
        EXPECT_STREQ(entry->name, c.keys.at(1).c_str());
        EXPECT_STREQ(entry->address, c.address);
    }
    EXPECT_EQ(Listed(1)->playerCount, 2);
    EXPECT_EQ(Listed(1)->maxPlayers, 4);
    EXPECT_EQ(Listed(2)->maxPlayers, 0) << "0 when missing";

    // The handle identifies the game in an update or removal; the removal below needs no keys at
    // all.
    Lobby().OnServerList(kLobbyServerUpdated, MakeLobbyServer(1, "127.0.0.2", {{1, "Plains"}, {4, "9124"}}));
    EXPECT_EQ(Listed(1)->port, 9124);
    Lobby().OnServerList(kLobbyServerUpdated, MakeLobbyServer(1, "127.0.0.2", {{1, "Plains"}, {4, "-1"}}));
    EXPECT_EQ(Listed(1), nullptr) << "an update out of range drops the game";
    Lobby().OnServerList(kLobbyServerRemoved, MakeLobbyServer(2, "127.0.0.3", {}));
    EXPECT_EQ(Listed(2), nullptr);
    // Handle 3 was left out earlier for its port 0, so this first add finds it unlisted and
    // succeeds. The second add for the same handle changes nothing.
    Lobby().OnServerList(kLobbyServerAdded, MakeLobbyServer(3, "127.0.0.3", {{1, "Again"}}));
    Lobby().OnServerList(kLobbyServerAdded, MakeLobbyServer(3, "127.0.0.3", {{1, "Twice"}}));
    ASSERT_NE(Listed(3), nullptr);
    EXPECT_STREQ(Listed(3)->name, "Again") << "an added server already listed stays as it is";
}

TEST_F(InternetLobbyTest, AFullGameListIgnoresFurtherGames)
{
    ASSERT_EQ(session.Start(1, "Ann"), 1);
    session.GetGameList();
    // The games share an address and port and differ by handle alone, so they still take one entry
    // each until the table is full.
    for (int32_t handle = 1; handle <= MultiplayerSession::kGameListEntries + 5; ++handle)
        Lobby().OnServerList(kLobbyServerAdded, MakeLobbyServer(handle, "127.0.0.2", {{1, "Game"}}));
    EXPECT_NE(Listed(MultiplayerSession::kGameListEntries), nullptr);
    EXPECT_EQ(Listed(MultiplayerSession::kGameListEntries + 1), nullptr);
}

TEST_F(InternetLobbyTest, RoomEventsBecomeChatLinesWithinTheirBounds)
{
    ASSERT_EQ(session.Start(1, "Ann"), 1);
    // With "Bob" in front this reaches 500 characters, and the line is dropped whole, not cut. The
    // join of the 220-character nick below is dropped in the same way, which is why neither
    // appears among the expected lines.
    const std::string longText(497, 'x'); // with the nick, 500 characters
    service.Queue([&](LobbyEvents& events) {
        events.OnRoomMessage("Bob", "hello", kLobbyMessageNormal);
        events.OnRoomMessage("Bob", "waves", kLobbyMessageAction);
        events.OnRoomMessage("Server", "maintenance", kLobbyMessageNotice);
        events.OnRoomMessage("Bob", longText.c_str(), kLobbyMessageNormal);
        events.OnPlayerJoinedRoom("Cid");
        events.OnPlayerJoinedRoom(std::string(220, 'c').c_str());
        events.OnPlayerLeftRoom("Cid", "");
        events.OnPlayerLeftRoom("Dee", "timeout");
    });
    // Queued events reach the lobby during the session's Tick, not at the time of queuing.
    session.Tick();
    const std::vector<std::string> expected = {"Bob > hello", "Bob waves",     "Server* maintenance",
                                               "Cid came in.", "Cid went out.", "Dee went out: timeout"};
    EXPECT_EQ(host.lobbyChat, expected);
    EXPECT_EQ(Lobby().GetStatus(), kLobbyStatusRoomChanged);
}

TEST_F(InternetLobbyTest, TheRoomsNamesAreReadUntilAnEmptyOneWithoutAwayOrServicePlayers)
{
    service.roomPlayers = {{"Ann", 0}, {"Away", kLobbyPlayerAway}, {"Bob", 0}, {"Bot", kLobbyPlayerService}};
    // Ann, Bob and these make 12 more eligible names than the limit, so the count checked below is
    // set by the limit and not by the supply.
    for (int32_t n = 0; n < InternetLobby::kRoomNames + 10; ++n)
        service.roomPlayers.push_back({"P" + std::to_string(n), 0});
    ASSERT_EQ(session.Start(1, "Ann"), 1);
    std::vector<std::string> names;
    char name[InternetLobby::kRoomNameBytes];
    // An index past the last name yields an empty string, which ends the loop.
    for (int32_t index = 0;; ++index) {
        Lobby().ReadRoomName(index, name, int32_t(sizeof name));
        if (!name[0])
            break;
        names.push_back(name);
    }
    ASSERT_EQ(names.size(), size_t(InternetLobby::kRoomNames));
    EXPECT_EQ(names[0], "Ann");
    EXPECT_EQ(names[1], "Bob");
    // P0 directly after Bob shows that skipped players leave no gap in the numbering.
    EXPECT_EQ(names[2], "P0");
}

TEST_F(InternetLobbyTest, ChatWithoutGamePlayersGoesToTheRoom)
{
    ASSERT_EQ(session.Start(1, "Ann"), 1);
    GameMessage chat;
    chat.id = kMessageChat;
    chat.data = "hi all";
    // Six characters and the terminating zero.
    chat.length = 7;
    chat.flags = kMessageFlagGuaranteed;
    EXPECT_EQ(session.Send(chat), 1);
    EXPECT_EQ(service.roomChat, std::vector<std::string>{"hi all"});
}

TEST_F(InternetLobbyTest, AHostReportsItsGamesKeysWithTheRealPort)
{
    host.version = 1.5f;
    ASSERT_EQ(session.Start(1, "Ann"), 1);
    // The transport's settings have to be in place before Host, which opens the game with them.
    UseLoopbackSettings(*session.GetTransport(), 1, SessionMesh::kTimeoutMs);
    session.GetTransport()->Settings().gamePort = FreeUdpPort("127.0.0.1");
    ASSERT_EQ(session.Host("Ann's game", "Ann", "secret"), 1);
    EXPECT_EQ(service.reports, 1);
    const int32_t port = session.GetTransport()->GetPort();
    EXPECT_EQ(service.reportedPort, port);
    // The map is not const, so operator[] gives an empty string for a key that was not reported,
    // and the comparison fails without a crash.
    std::map<int32_t, std::string> keys = service.ReadReportedKeys();
    EXPECT_EQ(keys[kLobbyKeyHostName], "Ann's game");
    EXPECT_EQ(keys[kLobbyKeyHostPort], std::to_string(port));
    // The host counts as a player from the start.
    EXPECT_EQ(keys[kLobbyKeyPlayerCount], "1");
    EXPECT_EQ(keys[kLobbyKeyMaxPlayers], "4");
    EXPECT_EQ(keys[kLobbyKeyMapName], "Initializing...");
    EXPECT_EQ(keys[kLobbyKeyGameMode], "openstaging");
    // Only the fact that there is a password is reported, never its text.
    EXPECT_EQ(keys[kLobbyKeyPassword], "1");
    session.SetGameLaunched(true);
    // The keys are read again because launching the game changes the mode.
    EXPECT_EQ(service.ReadReportedKeys()[kLobbyKeyGameMode], "closedplaying");
    char value[8];
    // The buffer is uninitialized, so an unknown key must still write an empty string.
    Lobby().ServerKey(kLobbyKeyPlayerName, value, int32_t(sizeof value));
    EXPECT_STREQ(value, "") << "any other key";
}
