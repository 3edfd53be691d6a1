// The multiplayer lobby window driven as a player would, with its worker's jobs against real
// sessions on loopback (the window's own on 127.0.0.1, others from 127.0.0.2 on) and the internet
// lobby of the test's making: each result's message, the short address, a wrong password asked
// once, the host-only buttons refused to a client, the seats counted again when a player leaves,
// a join to a silent host ended by its time-out, the launcher's attempts, and the internet room.
#include "Interface/LobbyMessages.h"
#include "Interface/LobbyWorker.h"
#include "Interface/MultiplayerWindow.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/UIEvent.h"
#include "Engine/UI/WindowManager.h"
#include "Network/InternetLobby.h"
#include "Network/MessageIds.h"
#include "Network/SessionRecords.h"
#include "Support/FakeLobby.h"
#include "Support/FreePort.h"
#include "Support/LanguageFixture.h"
#include "Support/RecordingDialog.h"
#include "Support/SessionMesh.h"
#include "Support/TempFolder.h"
#include "World/GameSetup.h"
#include "World/SavedGameFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each of these numbers gets the text "text N", so a recorded dialog text points back to exactly
// one number. A number that a new test checks with Shown belongs in this list. Texts 718 and 3692
// have placeholders and are added in SetUp.
constexpr int32_t kTexts[] = {690,  696,  697,  716,  717,  719,  2931, 2932, 3617, 3636, 3663, 3664,
                              3665, 3666, 3667, 3668, 3669, 3670, 3671, 3672, 3673, 3674, 3675, 3676,
                              3677, 3678, 3679, 3682, 3683, 3684, 3688, 3689, 3690, 3730, 3861,
                              3919, 3923};

// The window's session asks this host: the lobby's messages, and the room's events to the window.
class WindowSessionHost : public RecordingSessionHost {
public:
    // The recording comes first and does not depend on a window. GetOpen can return null, since
    // some tests destroy the window and make another while this host stays set.
    void PlayerLeftLobby() override
    {
        RecordingSessionHost::PlayerLeftLobby();
        if (MultiplayerWindow* window = MultiplayerWindow::GetOpen())
            window->PlayerLeft();
    }
    void AddLobbyChatLine(const char* text) override
    {
        RecordingSessionHost::AddLobbyChatLine(text);
        if (MultiplayerWindow* window = MultiplayerWindow::GetOpen())
            window->AddChatLine(text);
    }
};

// Composes the bytes of a map file in memory. The first `humans` seats admit a human and all used
// seats admit a computer, so MapFile(4, 4, 3) gives four seats open to either, with at most three
// computers.
std::string MapFile(int32_t seats, int32_t humans, int32_t mostComputers)
{
    SGameHeader header = {};
    header.valid = 1;
    header.mapWidth = header.mapHeight = 128;
    header.firstYear = 1850;
    header.lastYear = 1900;
    header.startYear = 1860;
    header.seatsInUse = seats;
    header.lobbyPlayerTotal = humans;
    header.maximumOpponents = mostComputers;
    for (int32_t seat = 0; seat < seats; ++seat) {
        header.seats[seat].humanAllowed = seat < humans ? 1 : 0;
        header.seats[seat].computerAllowed = 1;
    }
    std::vector<uint8_t> out;
    ComposeSavedGame(header, {}, {0xFF, 0xD8, 0xFF, 0xD9}, {}, false, out);
    // Built from a range, so zero bytes in the file do not end the string early.
    return std::string(out.begin(), out.end());
}

// A host's answer to a joiner's connect info: none (a silent host), a refusal, or the setup.
struct HostAnswer {
    int32_t refusal = 0;  // the code of message 82; 0 to take the joiner
    // Looked at before the refusal, so a silent host sends nothing whatever the code is.
    bool silent = false;
    // Counts the connect infos received, including those left unanswered.
    int32_t asked = 0;
};

// Runs for each connect info that reaches the host. The context is the test's own HostAnswer, read
// anew on each message, so a test can change the answer while a join is still going on.
int32_t AnswerJoiner(MultiplayerSession& session, const ReceivedMessage&, const NetPlayerInfo& sender, void* context)
{
    HostAnswer& answer = *static_cast<HostAnswer*>(context);
    ++answer.asked;
    if (answer.silent)
        return 1;
    if (answer.refusal) {
        const SAnswerCode code{answer.refusal};
        GameMessage refusal;
        refusal.target = sender.name;
        refusal.id = kMessageConnectAnswer;
        refusal.length = int32_t(sizeof code);
        refusal.data = &code;
        refusal.flags = kMessageFlagGuaranteed | kMessageFlagNotToSelf;
        session.Send(refusal);
        return 1;
    }
    GameSetup setup{};
    setup.bytes[0] = 1;
    // The message is kSetupWireBytes long but only its first kSetupBytes come from the setup; the
    // rest stays zero.
    uint8_t payload[kSetupWireBytes] = {};
    std::memcpy(payload, setup.bytes, kSetupBytes);
    GameMessage message;
    message.target = sender.name;
    message.id = kMessageGameSetup;
    message.length = kSetupWireBytes;
    message.data = payload;
    message.flags = kMessageFlagGuaranteed;
    session.Send(message);
    return 1;
}

// Runs one window in the test's process against peer sessions on other loopback addresses. Nothing
// moves by itself here: the worker's outcomes and the peers' answers take effect only while
// RunUntil or Settle runs frames.
class MultiplayerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LanguageEntries texts;
        for (int32_t number : kTexts)
            texts.push_back({number, "text " + std::to_string(number)});
        texts.push_back({718, "%1's game"});
        texts.push_back({3692, "%1 of %2 players"});
        WriteLanguageFile(folder, texts);
        // Drops the texts an earlier test may have left loaded, so that the load reads the file
        // just written.
        UnloadLanguage();
        LoadLanguage();
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptGameSetup = CreateObject<GameSetup>();
        gptGameSetup->Reset();
        // A port found free at run time keeps the test clear of other programs. The peers use the
        // same number on their own addresses.
        windowPort = FreeUdpPort("127.0.0.1");
        setenv("VELMORA_NET_ADDRESS", "127.0.0.1", 1);
        setenv("VELMORA_NET_PORT", std::to_string(windowPort).c_str(), 1);
        // Together with the answer time-out of 1500 ms below, this keeps the tests with silent
        // partners short.
        setenv("VELMORA_NET_TIMEOUT_MS", "1000", 1);
        setenv("VELMORA_LAN_ADDRESS", "127.0.0.1", 1);
        setenv("VELMORA_LAN_PORT", std::to_string(FreeUdpPort("127.0.0.1")).c_str(), 1);
        sessionHost.registerHandlers = [](MultiplayerSession& session) { RegisterLobbyMessages(session); };
        // Set before the window is made, so that a session the window starts finds this host with
        // its lobby handlers.
        SetDefaultSessionHost(&sessionHost);
        SetLobbyAnswerTimeout(1500);
        window = CreateObject<MultiplayerWindow>();
    }
    void TearDown() override
    {
        // The worker may still be using the window's session, so it has to finish before anything
        // it could touch is destroyed.
        JoinLobbyWorker();
        DestroyObject(window);
        // Many tests leave a session open and some never start one. The internet tests have
        // already taken theirs down themselves.
        if (gptMultiplayerSession) {
            gptMultiplayerSession->Shutdown();
            DestroyObject(gptMultiplayerSession);
        }
        // The host is a member of the fixture and dies with it, so the default must not keep
        // pointing at it.
        SetDefaultSessionHost(nullptr);
        SetLobbyAnswerTimeout(0);
        DestroyObject(gptGameSetup);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        // Environment variables belong to the process and would otherwise carry over into the next
        // test.
        for (const char* name : {"VELMORA_NET_ADDRESS", "VELMORA_NET_PORT", "VELMORA_NET_TIMEOUT_MS",
                                 "VELMORA_LAN_ADDRESS", "VELMORA_LAN_PORT"})
            unsetenv(name);
        UnloadLanguage();
    }

    // One frame of the main loop: the session's tick and the window's idle tick.
    void Frame()
    {
        // The session goes first, so messages that arrive in this frame are known when the window
        // has its idle tick.
        if (gptMultiplayerSession)
            gptMultiplayerSession->Tick();
        UIEvent idle = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
        window->PreviewEvent(idle);
    }
    // The mesh ticks the other sessions while the callback runs the window's frame, so both ends
    // of a connection advance in one thread. Returns false when the test has not come true within
    // ms.
    bool RunUntil(const std::function<bool()>& test, int32_t ms = 8000)
    {
        return mesh.TickUntil(
            [&] {
                Frame();
                return test();
            },
            ms);
    }
    // Runs frames until no job runs and its outcome is shown.
    bool Settle(int32_t ms = 8000)
    {
        // Both are asked: the job must have ended and the idle tick must have dealt with its
        // worker. Before that the dialogs and the page do not yet show the outcome.
        return RunUntil([] { return !IsLobbyJobRunning() && !HasLobbyWorker(); }, ms);
    }
    // Calls the window directly, past the window manager. The control's id travels in the third
    // argument of Make.
    int32_t Click(int32_t id)
    {
        UIEvent event = UIEvent::Make(kEventControlClicked, 0, id, 0, 0);
        return window->DispatchEvent(event);
    }
    static std::string Text(int32_t number) { return GetText(number); }
    // Counts whole texts recorded since the dialog's last Reset. A pattern with filled
    // placeholders does not match its number.
    int32_t Shown(int32_t number) const
    {
        return int32_t(std::count(dialog.texts.begin(), dialog.texts.end(), Text(number)));
    }
    // A session hosting on 127.0.0.2 with its answer to joiners, for the window to join.
    SessionPeer& HostOnTwo(HostAnswer& answer, const char* password = "")
    {
        // Number 2 puts the peer on 127.0.0.2. The answer is captured by reference, so the test's
        // later changes to it reach the handler.
        SessionPeer& peer = mesh.Add(2, "Hester", [&](SessionPeer& p) {
            p.host.registerHandlers = [&answer](MultiplayerSession& session) {
                session.RegisterHandler(kMessageConnectInfo, AnswerJoiner, &answer);
                RegisterLobbyMessages(session);
            };
        });
        // The tests join by address alone, so this host has to listen on the window's port. The
        // differing loopback addresses let both use that number.
        peer.Transport().Settings().gamePort = windowPort;
        // EXPECT and not ASSERT, because gtest's fatal assertions only compile in functions that
        // return void.
        EXPECT_EQ(peer.session->Host("Hester's game", "Hester", password), 1);
        return peer;
    }
    // The window's direct session started.
    void OpenDirect()
    {
        Click(3612);
        // A failed assertion leaves only this helper; the calling test goes on and fails in its
        // own checks.
        ASSERT_TRUE(Settle());
        ASSERT_EQ(window->GetPage(), MultiplayerWindow::kPageDirect);
        ASSERT_NE(gptMultiplayerSession, nullptr);
        // Gives the window's session the same patience with a quiet peer as the mesh's sessions
        // have.
        gptMultiplayerSession->GetTransport()->Settings().peerTimeoutMs = SessionMesh::kTimeoutMs;
    }

    TempFolder folder;
    RecordingDialog dialog;
    WindowSessionHost sessionHost;
    // The other players' sessions, numbered from 2 by the tests; the window's own session is not
    // part of it and is ticked by Frame.
    SessionMesh mesh;
    MultiplayerWindow* window = nullptr;
    int32_t windowPort = 0;
};

} // namespace

TEST_F(MultiplayerWindowTest, EachResultShowsItsText)
{
    struct Case {
        int32_t result, code, text;
    };
    // Result 3 chooses its text by the code: codes 5 and 8 share 3730, and 42 stands for a code
    // without a text of its own and gets 3673. Results 1 and 5 come last because they leave the
    // window for another screen.
    const Case cases[] = {
        {2, 0, 717},  {3, 1, 3669}, {3, 2, 3670},  {3, 3, 3671},  {3, 4, 3672},  {3, 5, 3730},
        {3, 8, 3730}, {3, 9, 3923}, {3, 42, 3673}, {7, 0, 3668},  {8, 0, 3678},  {11, 0, 3666},
        {12, 0, 3667}, {13, 0, 3679}, {1, 0, 3663}, {5, 0, 3664},
    };
    for (const Case& c : cases) {
        // Makes the count below that of this case alone; 3730 occurs twice in the table.
        dialog.Reset();
        window->ShowResult(c.result, c.code);
        Settle();
        EXPECT_EQ(Shown(c.text), 1) << c.result << " " << c.code;
    }
    // The last two leave for the setup screen without a session.
    EXPECT_EQ(gptMultiplayerSession, nullptr);
    int32_t screen = 0;
    // Empties the queue and keeps the last screen asked for, passing over other events.
    while (gptInputManager->Count() > 0) {
        const UIEvent event = gptInputManager->PopEvent();
        if (event.code == kEventSwitchScreen)
            screen = int32_t(event.value);
    }
    EXPECT_EQ(screen, 2);
}

TEST_F(MultiplayerWindowTest, AnAddressShorterThanSixCharactersStartsNoJoin)
{
    OpenDirect();
    // Five characters, one fewer than the shortest address accepted.
    window->Join("1.2.3");
    EXPECT_FALSE(IsLobbyJobRunning());
    EXPECT_EQ(window->GetPage(), MultiplayerWindow::kPageDirect);
}

TEST_F(MultiplayerWindowTest, AJoinTakesTheRoomOnTheHostsSetup)
{
    HostAnswer answer;
    HostOnTwo(answer);
    OpenDirect();
    window->Join("127.0.0.2");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(window->GetPage(), MultiplayerWindow::kPageRoom);
    // The conditional keeps the failure message from reading a first text that is not there.
    EXPECT_TRUE(dialog.texts.empty()) << (dialog.texts.empty() ? "" : dialog.texts[0]);
    // The host and the joiner. The rows may be filled some frames after the page has changed,
    // hence the wait.
    ASSERT_TRUE(RunUntil([&] { return window->GetPlayerRows().size() == 2; }));
}

TEST_F(MultiplayerWindowTest, AHostWithoutAMapIsAskedAgainUntilItHasOne)
{
    HostAnswer answer;
    answer.refusal = kConnectAnswerNoMap;
    HostOnTwo(answer);
    OpenDirect();
    window->Join("127.0.0.2");
    // Three questions prove the job repeats by itself, since the test called Join only once.
    ASSERT_TRUE(RunUntil([&] { return answer.asked >= 3; }));
    EXPECT_TRUE(IsLobbyJobRunning()) << "code 7 asks again";
    // The handler reads this at the next question and then sends the setup, which ends the same
    // job in the room.
    answer.refusal = 0;
    ASSERT_TRUE(Settle());
    EXPECT_EQ(window->GetPage(), MultiplayerWindow::kPageRoom);
}

TEST_F(MultiplayerWindowTest, AJoinToASilentHostEndsOnItsTimeOut)
{
    HostAnswer answer;
    // The host's session still lets the player connect; only the connect info goes unanswered.
    // That leaves the 1500 ms answer time-out from SetUp to end the job, well inside the 6000 ms
    // allowed.
    answer.silent = true;
    HostOnTwo(answer);
    OpenDirect();
    window->Join("127.0.0.2");
    ASSERT_TRUE(Settle(6000)) << "the wait for the host's answer ends";
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(Shown(717), 1);
}

TEST_F(MultiplayerWindowTest, AJoinWhoseHostLeavesEndsAtOnce)
{
    // Far longer than the 8000 ms given to Settle, so the job can only end in time because the
    // host's departure ends it.
    SetLobbyAnswerTimeout(60000);
    HostAnswer answer;
    answer.silent = true;
    SessionPeer& host = HostOnTwo(answer);
    OpenDirect();
    window->Join("127.0.0.2");
    // The host is dropped only once the question has reached it, so the joiner is already waiting
    // for the answer.
    ASSERT_TRUE(RunUntil([&] { return answer.asked == 1; }));
    mesh.Drop(host, true);
    ASSERT_TRUE(Settle(8000)) << "the awaited host left";
    EXPECT_EQ(Shown(717), 1);
}

TEST_F(MultiplayerWindowTest, AWrongPasswordIsAskedOnceThenRefused)
{
    HostAnswer answer;
    HostOnTwo(answer, "secret");
    OpenDirect();
    dialog.inputAnswer = "guess";
    window->Join("127.0.0.2");
    // The first join, made without a password, ends in the question; the answer to it starts
    // another join. The second Settle covers that one if the first returned between the two.
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Shown(3688), 1) << "the password is asked once";
    EXPECT_EQ(Shown(3665), 1);
    // A wrong password is refused before any connect info is sent.
    EXPECT_EQ(answer.asked, 0);

    // The wrong guess is not kept: the new join asks again, and the count of 3688 starts from
    // zero.
    dialog.Reset();
    dialog.inputAnswer = "secret";
    window->Join("127.0.0.2");
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Shown(3688), 1);
    EXPECT_EQ(window->GetPage(), MultiplayerWindow::kPageRoom) << "the right password lets the joiner in";
}

TEST_F(MultiplayerWindowTest, AClientIsRefusedTheHostOnlyButtons)
{
    HostAnswer answer;
    HostOnTwo(answer);
    OpenDirect();
    window->Join("127.0.0.2");
    ASSERT_TRUE(Settle());
    ASSERT_EQ(window->GetPage(), MultiplayerWindow::kPageRoom);
    // A copy taken before the clicks, compared byte by byte afterwards.
    const GameSetup before = *gptGameSetup;
    for (int32_t id : {3620, 3621, 3622, 3626, 3639, 3640}) {
        dialog.Reset();
        Click(id);
        EXPECT_EQ(Shown(3617), 1) << id;
    }
    // Sub-page -1 means none is open, so no refused button opened its page either.
    EXPECT_EQ(window->GetSubPage(), -1);
    EXPECT_EQ(std::memcmp(before.bytes, gptGameSetup->bytes, sizeof before.bytes), 0) << "nothing changes";
    dialog.Reset();
    // The start button also refuses a client, but with a text of its own rather than 3617.
    Click(3635);
    EXPECT_EQ(Shown(719), 1) << "a client cannot start";
}

TEST_F(MultiplayerWindowTest, TheHostsSeatsAndPlayersLineAreCountedAgainWhenPlayersComeAndLeave)
{
    // Written before the click on 3620, which opens the map list and is expected to have a map
    // chosen at once.
    folder.Write("maps/Plains.gmp", MapFile(4, 4, 3));
    OpenDirect();
    Click(3615);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(window->GetPage(), MultiplayerWindow::kPageRoom);
    ASSERT_TRUE(gptMultiplayerSession->IsHost());
    Click(3620);
    ASSERT_EQ(window->GetSubPage(), MultiplayerWindow::kSubPageMaps);
    ASSERT_TRUE(window->IsMapChosen());
    window->CountSeats();
    // One human and three computers fill the map's four seats.
    EXPECT_EQ(gptGameSetup->GetHumanPlayers(), 1) << ::testing::PrintToString(dialog.texts);
    EXPECT_EQ(gptGameSetup->GetComputerOpponents(), 3);
    const std::string line = window->GetPlayerCountText();
    ASSERT_EQ(line.substr(0, 5), "1 of ") << line;
    // Cuts off only the leading digit. What remains begins with " of ", so the later lines can be
    // compared as "3" and "2" followed by it, whatever total the map gives.
    const std::string most = line.substr(1);

    // Two joiners take the computers' seats.
    std::vector<SessionPeer*> joiners;
    for (int32_t n : {2, 3}) {
        SessionPeer& peer = mesh.Add(n, "Joiner" + std::to_string(n), [](SessionPeer& p) {
            p.host.registerHandlers = [](MultiplayerSession& session) { RegisterLobbyMessages(session); };
        });
        peer.Transport().Settings().gamePort = windowPort;
        ASSERT_TRUE(peer.session->Join("127.0.0.1", peer.name.c_str(), ""));
        // The connect info can only be sent once the session has let the peer in.
        ASSERT_TRUE(RunUntil([&] { return peer.session->GetConnectStatus() == kConnected; }));
        // These peers have no lobby window whose worker would send the connect info, so the test
        // sends it for them.
        SConnectInfo info = {};
        info.build = kBuildNumber;
        GameMessage message;
        message.target = "Hostess";
        message.id = kMessageConnectInfo;
        message.length = int32_t(sizeof info);
        message.data = &info;
        message.flags = kMessageFlagGuaranteed | kMessageFlagNotToSelf;
        message.target = gptMultiplayerSession->GetHostName();
        peer.session->Send(message);
        joiners.push_back(&peer);
    }
    // Three humans leave one of the four seats to a computer.
    ASSERT_TRUE(RunUntil([&] { return gptGameSetup->GetHumanPlayers() == 3; }));
    EXPECT_EQ(gptGameSetup->GetComputerOpponents(), 1);
    EXPECT_TRUE(RunUntil([&] { return window->GetPlayerCountText() == "3" + most; }))
        << "the map's players line counts the joiners: " << window->GetPlayerCountText();

    // With one joiner gone, two humans and two computers make up the four again.
    mesh.Drop(*joiners[1], true);
    ASSERT_TRUE(RunUntil([&] { return gptGameSetup->GetHumanPlayers() == 2; }));
    EXPECT_EQ(gptGameSetup->GetComputerOpponents(), 2) << "the freed seat goes to a computer";
    EXPECT_TRUE(RunUntil([&] { return window->GetPlayerCountText() == "2" + most; })) << window->GetPlayerCountText();
}

// Takes the map check and sends no answer; the context is the test's counter.
static int32_t IgnoreMapCheck(MultiplayerSession&, const ReceivedMessage&, const NetPlayerInfo&, void* context)
{
    ++*static_cast<int32_t*>(context);
    return 1;
}

TEST_F(MultiplayerWindowTest, AMapCheckAPlayerDoesNotAnswerEndsOnItsTimeOut)
{
    folder.Write("maps/Plains.gmp", MapFile(4, 4, 3));
    OpenDirect();
    Click(3615);
    ASSERT_TRUE(Settle());
    int32_t checks = 0;
    SessionPeer& silent = mesh.Add(2, "Quiet", [&](SessionPeer& p) {
        p.host.registerHandlers = [&checks](MultiplayerSession& session) {
            session.RegisterHandler(kMessageMapCheck, IgnoreMapCheck, &checks);
            RegisterLobbyMessages(session);
        };
    });
    silent.Transport().Settings().gamePort = windowPort;
    ASSERT_TRUE(silent.session->Join("127.0.0.1", "Quiet", ""));
    // The player must be in the session before the check begins, or there would be nobody to wait
    // for.
    ASSERT_TRUE(RunUntil([&] { return gptMultiplayerSession->GetTransport()->GetPlayerCount() == 2; }));
    Click(3620);
    ASSERT_TRUE(window->IsMapChosen());
    Click(3627);
    ASSERT_TRUE(Settle(6000)) << "the wait for the silent player's answer ends";
    // The player was asked exactly once, so the end came from the time-out and not from a series
    // of questions.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(Shown(3678), 1) << "a missing answer counts as a missing map";
}

TEST_F(MultiplayerWindowTest, TheHostStartsOnlyWhenEveryPlayerIsReady)
{
    folder.Write("maps/Plains.gmp", MapFile(4, 4, 3));
    OpenDirect();
    Click(3615);
    ASSERT_TRUE(Settle());
    Click(3620);
    ASSERT_TRUE(window->IsMapChosen());
    // The ready box belongs to the host's own row, so that row has to be there before it is
    // pressed.
    ASSERT_TRUE(RunUntil([&] { return window->GetPlayerRows().size() == 1; }));
    // The host's own box: not ready.
    UIEvent press = UIEvent::Make(kEventControlPressed, 0, 3681, 0, 0);
    // The press toggles: the host begins as ready, this one takes it back, and the same event sent
    // again below restores it.
    window->DispatchEvent(press);
    EXPECT_FALSE(window->IsReady());
    Click(3635);
    EXPECT_EQ(Shown(3861), 1);
    window->DispatchEvent(press);
    EXPECT_TRUE(window->IsReady());
    Click(3635);
    ASSERT_TRUE(RunUntil([] {
        // The lobby state is guarded by a mutex, so it is read under the lock. The result is
        // computed before the guard releases it.
        std::lock_guard<std::mutex> lock(GetLobbyState().lock);
        return GetLobbyState().launchFrames >= 0;
    })) << "message 3 reaches the host itself";
    EXPECT_EQ(gptGameSetup->bytes[16], 1) << "the map is chosen";
}

// A launcher's switches for the window made while it lives.
class LauncherScope : public LobbyHost {
public:
    // Registers itself for as long as it lives. It has to exist before the window is made, and the
    // window has to be destroyed before it goes out of scope.
    explicit LauncherScope(bool host) : mHost(host) { SetLobbyHost(this); }
    ~LauncherScope() override { SetLobbyHost(nullptr); }
    LauncherOptions GetLauncherOptions() override
    {
        LauncherOptions options;
        options.active = true;
        options.host = mHost;
        std::snprintf(options.address, sizeof options.address, "127.0.0.9");
        std::snprintf(options.playerName, sizeof options.playerName, "Lana");
        return options;
    }

private:
    bool mHost;
};

TEST_F(MultiplayerWindowTest, TheLauncherJoinsWithThreeAttempts)
{
    // SetUp's window was made without a launcher; a new one has to be made while the launcher is
    // registered.
    DestroyObject(window);
    LauncherScope launcher(false);
    // Three failing attempts in a row are awaited here, so each gets only a short wait.
    SetLobbyAnswerTimeout(300);
    window = CreateObject<MultiplayerWindow>();
    ASSERT_TRUE(RunUntil([&] { return window->GetLauncherAttempts() == 3 && !HasLobbyWorker(); }, 15000))
        << window->GetLauncherAttempts();
    EXPECT_STREQ(window->GetPlayerName(), "Lana");
    EXPECT_EQ(Shown(717), 1) << "the third failure is shown, the first two retried";
    // Destroyed here and not left to TearDown, because the launcher is a local and would be gone
    // by then.
    DestroyObject(window);
}

TEST_F(MultiplayerWindowTest, TheLauncherHostsWithoutInput)
{
    DestroyObject(window);
    LauncherScope launcher(true);
    window = CreateObject<MultiplayerWindow>();
    // No button is clicked: frames alone take the window to the room.
    ASSERT_TRUE(RunUntil([&] { return window->GetPage() == MultiplayerWindow::kPageRoom && !HasLobbyWorker(); }));
    EXPECT_TRUE(gptMultiplayerSession->IsHost());
    // The name comes from the launcher's options, not from an input dialog.
    EXPECT_STREQ(gptMultiplayerSession->GetHostName(), "Lana");
    EXPECT_TRUE(dialog.texts.empty()) << "no dialog asks the launcher's host";
    dialog.Reset();
    Click(3611);
    EXPECT_EQ(Shown(3919), 1) << "the internet lobby is not for the launcher";
    DestroyObject(window);
}

TEST_F(MultiplayerWindowTest, WithoutALobbyServiceTheInternetButtonShowsItsText)
{
    SetLobbyFactory(nullptr);
    // Removes a lobby server that the environment of the test run may name, so that neither way to
    // a lobby is left.
    unsetenv("VELMORA_LOBBY_SERVER");
    Click(3611);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Shown(3664), 1);
    EXPECT_EQ(gptMultiplayerSession, nullptr);
}

TEST_F(MultiplayerWindowTest, TheInternetRoomListsGamesAndPlayersAndCarriesChat)
{
    FakeLobbyService service;
    service.roomPlayers = {{"Ann", 0}, {"Bob", 0}};
    Click(3611);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(window->GetPage(), MultiplayerWindow::kPageInternet);
    // The service hands these events over later, while frames run, so the rows are waited for.
    service.Queue([](LobbyEvents& events) {
        events.OnServerList(kLobbyServerAdded, MakeLobbyServer(1, "127.0.0.2", {{1, "Bob's game"}, {4, "9100"}}));
        events.OnRoomMessage("Bob", "anyone?", kLobbyMessageNormal);
    });
    ASSERT_TRUE(RunUntil([&] { return window->GetGameRows().size() == 1 && window->GetPlayerRows().size() == 2; }));
    EXPECT_EQ(window->GetGameRows()[0], "Bob's game");
    EXPECT_EQ(window->GetChatLines(), std::vector<std::string>{"Bob > anyone?"});
    // The session is taken down here because the service is a local and would be gone by the time
    // TearDown runs. The worker is joined first, as it may still be using the session.
    JoinLobbyWorker();
    gptMultiplayerSession->Shutdown();
    DestroyObject(gptMultiplayerSession);
}

TEST_F(MultiplayerWindowTest, ATakenNickEndsInARandomNameAndItsText)
{
    DestroyObject(window);
    // Supplies "Ann" as the player's name. The window is made anew below, after this host is set,
    // to start with it.
    class NamedHost : public LobbyHost {
    public:
        void GetPlayerName(char* name, int32_t capacity) override { std::snprintf(name, size_t(capacity), "Ann"); }
    } named;
    SetLobbyHost(&named);
    window = CreateObject<MultiplayerWindow>();
    FakeLobbyService service;
    service.takenNicks = {"Ann"};
    service.roomPlayers = {{"Ann", 0}};
    Click(3611);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Shown(3675), 1);
    // The window must carry the name the service finally accepted, not the one it first asked for.
    EXPECT_EQ(std::string(window->GetPlayerName()), service.nick);
    // rfind from position 0 can only match at the very start, so this checks the prefix and leaves
    // the random rest open.
    EXPECT_EQ(service.nick.rfind("KVXPlayer", 0), 0u) << service.nick;
    EXPECT_EQ(window->GetPage(), MultiplayerWindow::kPageInternet);
    JoinLobbyWorker();
    gptMultiplayerSession->Shutdown();
    DestroyObject(gptMultiplayerSession);
    // The host object is a local, so its pointer is withdrawn before it dies; the window itself
    // lives on until TearDown.
    SetLobbyHost(nullptr);
}
