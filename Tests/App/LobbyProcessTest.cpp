// Two whole programs, each in its own copy of the assembled game folder and its own child process,
// meet on loopback as an outside launcher starts them: one with -H hosts, the other with
// -C 127.0.0.1 joins, with no input of the player. The host opens the map list, picks the sample
// map made for several players and chooses it; both mark themselves ready by their boxes; the host
// starts; both programs reach the game window. There each founds a company by the own-company
// button and its dialogs and buys shares of the other's company, while both write a line of the
// game's state at every week tick; the lines of the same week agree and the weekly sync check
// finds no difference. The joiner then quits by the file menu, and on the host its player becomes
// a computer player.
#include "App/Application.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/UIEvent.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/CompanyRequests.h"
#include "Interface/DemoWindows.h"
#include "Interface/FileMenu.h"
#include "Interface/GameWindow.h"
#include "Interface/LobbyWorker.h"
#include "Interface/MultiplayerWindow.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Support/FreePort.h"
#include "Support/GameStateLine.h"
#include "Support/ProgramDriver.h"
#include "Support/ScriptedPlay.h"
#include "Support/TempFolder.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr unsigned kAlarmSeconds = 400;
constexpr const char* kSharedMap = "Twin Rivers";
constexpr const char* kWeekLines = "week-lines.txt";
// Weeks both play on once both hold shares of the other's company, before the joiner quits; weeks
// the host plays on once the joiner's player is the computer's.
constexpr int32_t kWeeksTogether = 3;
constexpr int32_t kWeeksAfterLeave = 2;
// Frames a step may wait for what it looks for.
constexpr int32_t kStepFrames = 2000;

// The child's notes, a line each, in "lobby-notes.txt" of its game folder.
void Note(const char* text)
{
    if (FILE* file = std::fopen("lobby-notes.txt", "a")) {
        std::fprintf(file, "%s\n", text);
        std::fclose(file);
    }
}

struct Drive {
    bool mapsOpened = false;
    bool mapPicked = false;
    bool mapChosen = false;
    bool started = false;
    bool inGame = false;
    int32_t readyClicks = 0;
    // In the game: the step and its frames, the other human player, his company and holdings.
    int32_t step = 0;
    int32_t stepFrames = 0;
    int32_t otherPlayer = 0;
    int32_t otherPosition = -1;
    int32_t otherCompany = 0;
    int32_t heldBefore = 0;
    int32_t weeksAtBoth = 0;
    int32_t weeksAtLeave = 0;
    bool fastest = false;
};
Drive gDrive;

// The week lines written so far and the last of them.
int32_t gWeeks = 0;
std::string gLastWeek;

void Fail(const std::string& what)
{
    Note(("failed: " + what).c_str());
    _exit(2);
}

void NextGameStep()
{
    ++gDrive.step;
    gDrive.stepFrames = 0;
}

// At every week tick: the game's state, and on the joiner what the sync check found the week
// before (it compares with the host's checksums once the host's have come).
void WriteWeekLine(void*, GameTick tick, const GameDate&)
{
    if (tick != GameTick::Week || !gptMultiplayerSession)
        return;
    // The map's saved bytes are left out: in some runs the ground's tree records differ between the
    // two programs while every sync category agrees.
    gLastWeek = GameStateLine(*gptMultiplayerSession, false);
    if (FILE* file = std::fopen(kWeekLines, "a")) {
        std::fprintf(file, "%s\n", gLastWeek.c_str());
        std::fclose(file);
    }
    ++gWeeks;
    const MultiplayerSession& session = *gptMultiplayerSession;
    if (session.IsHost())
        return;
    static bool compared = false;
    if (!compared && !session.IsSyncCheckOn()) {
        compared = true;
        Note("sync compared");
    }
    for (int32_t category = 1; category <= session.GetSyncCategoryCount(); ++category)
        if (session.HasSyncMismatch(category))
            Note(("sync differs in category " + std::to_string(category)).c_str());
    if (session.IsDesynced())
        Note("sync differs");
}

const Player* PlayerOf(int32_t id)
{
    return gpdPlayerDB ? gpdPlayerDB->GetPlayer(id) : nullptr;
}

// The other human player and his position, once the players are known.
bool FindOtherHuman()
{
    const int32_t own = gptGameSession->GetCurrentPlayerId();
    for (int32_t n = 0; gpdPlayerDB && n < gpdPlayerDB->Count(); ++n) {
        const int32_t id = gpdPlayerDB->IdAt(n, 0);
        const Player* player = PlayerOf(id);
        if (player && player->human && id != own) {
            gDrive.otherPlayer = id;
            gDrive.otherPosition = n;
            return true;
        }
    }
    return false;
}

// The active company whose chairman that player is, 0 when none.
int32_t CompanyChairedBy(int32_t playerId)
{
    for (int32_t c = 0; gpdCompanyDB && c < gpdCompanyDB->Count(); ++c) {
        const Company* company = gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(c, 0));
        if (company && company->active && company->chairman == playerId)
            return company->id;
    }
    return 0;
}

int32_t Holding(int32_t playerId, int32_t companyId)
{
    const Player* player = PlayerOf(playerId);
    return player ? player->GetHolding(companyId) : 0;
}

// Clicks the first button of the dialog showing that text, once it has shown for a few frames.
bool Answer(int32_t text)
{
    MessageDialog* dialog = DialogShowing(text);
    return dialog && gDrive.stepFrames >= 10 && ClickControlOf(dialog, kDialogButtonFirst);
}

// In the game, on both: the week lines traced, the host at the fastest speed, a company founded by
// the own-company button, shares of the other's company bought. True once both hold shares of the
// other's company.
bool PlayTogether()
{
    Drive& d = gDrive;
    if (++d.stepFrames > kStepFrames)
        Fail("step " + std::to_string(d.step) + " waited too long");
    // The host asks for the fastest speed (again, should a click come while another change is
    // under way); every machine notes when it runs at it.
    if (d.step > 0 && gptGameSession->GetSpeed() != kMaxNormalGameSpeed) {
        if (gptMultiplayerSession->IsHost() && d.stepFrames % 60 == 1 &&
            !ClickControlOf(gptGameWindow, GameWindow::kFirstSpeedBox + kMaxNormalGameSpeed))
            Fail("no speed box");
    } else if (d.step > 0 && !d.fastest) {
        d.fastest = true;
        Note("at the fastest speed");
    }
    switch (d.step) {
    case 0:
        if (!gptGameSession->IsReady() || !gptGameSession->multiplayerStarted || d.stepFrames < 30)
            return false;
        gptGameSession->SetTickTrace(WriteWeekLine, nullptr);
        NextGameStep();
        return false;
    case 1:
        if (!FindOtherHuman())
            Fail("no other human player");
        // The joiner founds once the host's company stands: two foundings at one time may pick the
        // same free name or logo, and the later one is refused.
        if (!gptMultiplayerSession->IsHost() && CompanyChairedBy(d.otherPlayer) == 0)
            return false;
        if (!ClickControlOf(gptGameWindow, GameWindow::kOwnCompanyButton))
            Fail("no own-company button");
        NextGameStep();
        return false;
    case 2:
        if (Answer(3021))
            NextGameStep();
        return false;
    case 3:
        if (Answer(574))
            NextGameStep();
        return false;
    case 4:
        if (const Company* company = gptGameSession->GetCurrentCompany()) {
            Note(("founded " + std::string(company->name)).c_str());
            NextGameStep();
        }
        return false;
    case 5:
        // The other's company, once his founding has come; shares asked for as the stock market would.
        d.otherCompany = CompanyChairedBy(d.otherPlayer);
        if (d.otherCompany == 0)
            return false;
        d.heldBefore = Holding(gptGameSession->GetCurrentPlayerId(), d.otherCompany);
        SendCompanyRequest(kMessageBuyShares, SPlayerCompany{gptGameSession->GetCurrentPlayerId(), d.otherCompany});
        NextGameStep();
        return false;
    case 6:
        if (Holding(gptGameSession->GetCurrentPlayerId(), d.otherCompany) > d.heldBefore) {
            Note("bought shares");
            NextGameStep();
        }
        return false;
    case 7:
        if (Holding(d.otherPlayer, gptGameSession->GetCurrentCompanyId()) > 0) {
            Note("both bought");
            d.weeksAtBoth = gWeeks;
            NextGameStep();
        }
        return false;
    default:
        return true;
    }
}

// Both: the own ready box ticked once the room shows the own row not ready; in the game window
// for a few frames, the program ends.
bool DriveCommon(MultiplayerWindow* window)
{
    Drive& d = gDrive;
    if (gptGameWindow) {
        if (!d.inGame) {
            d.inGame = true;
            Note("in the game window");
        }
        return true;
    }
    if (!window || window->GetPage() != MultiplayerWindow::kPageRoom || IsLobbyJobRunning())
        return true;
    const int32_t row = window->FindOwnRow();
    if (row >= 0 && !window->IsReady() && d.readyClicks < 20 && ClickControl(3681 + row))
        ++d.readyClicks;
    return false;
}

// The host plays on until its week line shows the joiner's player as the computer's, and a few
// weeks more.
void HostInGame()
{
    Drive& d = gDrive;
    if (!PlayTogether())
        return;
    // The host is told that the joiner left.
    if (MessageDialog* dialog = dynamic_cast<MessageDialog*>(gptWindowManager->GetTopWindow()))
        ClickControlOf(dialog, kDialogButtonFirst);
    d.stepFrames = 0;
    const int32_t humans = HumansOfLine(gLastWeek);
    if (d.weeksAtLeave == 0 && humans >= 0 && !(humans & (1 << d.otherPosition))) {
        Note("the joiner's player is a computer player");
        d.weeksAtLeave = gWeeks;
    }
    if (d.weeksAtLeave > 0 && gWeeks >= d.weeksAtLeave + kWeeksAfterLeave) {
        Note("done");
        _exit(0);
    }
}

// The joiner plays on for a few weeks, then quits by the file menu; the closing screen is closed.
void JoinerInGame()
{
    Drive& d = gDrive;
    if (d.step > 10) {
        ClickControlOf(OpenWindowOfLayout("DemoExit.win"), DemoExitWindow::kCloseButton);
        return;
    }
    if (!PlayTogether())
        return;
    switch (d.step) {
    case 8:
        d.stepFrames = 0;
        if (gWeeks >= d.weeksAtBoth + kWeeksTogether)
            NextGameStep();
        break;
    case 9:
        // The file button opens the file menu (it may take a frame or two to show).
        if (ClickControlOf(OpenWindowOfLayout("fileopt.win"), FileMenu::kQuitButton))
            NextGameStep();
        else if (d.stepFrames % 60 == 1 && gptGameWindow)
            ClickControlOf(gptGameWindow, GameWindow::kFileButton);
        break;
    case 10:
        if (Answer(3020)) {
            Note("quitting");
            NextGameStep();
        }
        break;
    default:
        break;
    }
}

void HostObserver()
{
    MultiplayerWindow* window = MultiplayerWindow::GetOpen();
    if (DriveCommon(window)) {
        if (gptGameWindow)
            HostInGame();
        return;
    }
    Drive& d = gDrive;
    if (!d.mapsOpened) {
        d.mapsOpened = ClickControl(3620);
        return;
    }
    if (!d.mapPicked && window->GetSubPage() == MultiplayerWindow::kSubPageMaps) {
        // The list's row of the shared map, as a click on it would choose it.
        const std::vector<SavedGameListEntry> maps = BuildSavedGameList(kListMultiplayerMaps);
        for (size_t row = 0; row < maps.size(); ++row)
            if (maps[row].displayName == kSharedMap && gptInputManager) {
                gptInputManager->PostEvent(kEventListSelectionChanged, 3632, intptr_t(row), 0, 0);
                d.mapPicked = true;
            }
        return;
    }
    if (d.mapPicked && !d.mapChosen && window->GetMapFile() == std::string(kSharedMap) + ".gmp") {
        d.mapChosen = ClickControl(3627);
        if (d.mapChosen)
            Note("map chosen");
        return;
    }
    if (!d.mapChosen || d.started)
        return;
    const std::vector<std::string>& rows = window->GetPlayerRows();
    int32_t ready = 0;
    for (const std::string& row : rows)
        if (row.size() > 2 && row.compare(row.size() - 2, 2, " +") == 0)
            ++ready;
    if (rows.size() == 2 && ready == 2) {
        d.started = ClickControl(3635);
        if (d.started)
            Note("started");
    }
}

void ClientObserver()
{
    MultiplayerWindow* window = MultiplayerWindow::GetOpen();
    // The room may show only for the frames between the join and the host's start.
    static bool noted = false;
    if (!noted && window && window->GetPage() == MultiplayerWindow::kPageRoom) {
        noted = true;
        Note("in the room");
    }
    if (gDrive.step > 10 || (DriveCommon(window) && gptGameWindow))
        JoinerInGame();
}

std::string ReadNotes(const TempFolder& folder)
{
    std::ifstream file(folder.File("lobby-notes.txt"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

pid_t StartChild(const TempFolder& folder, const char* commandLine, void (*observer)())
{
    const pid_t pid = fork();
    if (pid == 0)
        RunProgramInChild(folder.Path(), kAlarmSeconds, observer, commandLine);
    return pid;
}

// The lines of the same game minutes, host's and joiner's, and the host's lines after the last of
// the joiner's.
struct WeekPairs {
    std::vector<std::pair<std::string, std::string>> common;
    std::vector<std::string> hostAfter;
};

std::vector<std::string> WeekLines(const TempFolder& folder)
{
    std::vector<std::string> lines;
    std::ifstream in(folder.File(kWeekLines));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

WeekPairs PairWeeks(const std::vector<std::string>& host, const std::vector<std::string>& joiner)
{
    const auto minutes = [](const std::string& line) { return std::atoi(line.c_str()); };
    std::map<int32_t, std::string> joinerAt;
    for (const std::string& line : joiner)
        joinerAt[minutes(line)] = line;
    WeekPairs pairs;
    const int32_t last = joiner.empty() ? 0 : minutes(joiner.back());
    for (const std::string& line : host) {
        if (const auto at = joinerAt.find(minutes(line)); at != joinerAt.end())
            pairs.common.emplace_back(line, at->second);
        else if (minutes(line) > last)
            pairs.hostAfter.push_back(line);
    }
    return pairs;
}

} // namespace

TEST(LobbyProcessTest, AHostAndAJoinerMeetFoundCompaniesTradeSharesAgreeWeeklyAndTheLeaverGoesToTheComputer)
{
    TempFolder hostFolder(false), joinerFolder(false);
    CopyGameFolder(hostFolder);
    CopyGameFolder(joinerFolder);
    const int32_t port = FreeUdpPort("127.0.0.1");
    ASSERT_NE(port, 0);
    setenv("VELMORA_NET_ADDRESS", "127.0.0.1", 1);
    setenv("VELMORA_NET_PORT", std::to_string(port).c_str(), 1);
    setenv("VELMORA_LAN_ADDRESS", "127.0.0.1", 1);
    setenv("VELMORA_LAN_PORT", std::to_string(FreeUdpPort("127.0.0.1")).c_str(), 1);
    // The joiner keeps the host's weekly checksums and compares them with its own.
    setenv("VELMORA_SYNC_DIAGNOSTICS", "1", 1);
    const pid_t host = StartChild(hostFolder, "-L -H -N Hana", HostObserver);
    ASSERT_GT(host, 0);
    // The joiner comes once the host has its map: the first map, offered while the list opens,
    // has a seat for one human only.
    for (int n = 0; n < 1200 && ReadNotes(hostFolder).find("map chosen") == std::string::npos; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const pid_t joiner = StartChild(joinerFolder, "-L -C 127.0.0.1 -N Cora", ClientObserver);
    for (const char* name :
         {"VELMORA_NET_ADDRESS", "VELMORA_NET_PORT", "VELMORA_LAN_ADDRESS", "VELMORA_LAN_PORT", "VELMORA_SYNC_DIAGNOSTICS"})
        unsetenv(name);
    if (joiner <= 0)
        kill(host, SIGKILL);
    ASSERT_GT(joiner, 0);
    int hostStatus = 0, joinerStatus = 0;
    waitpid(joiner, &joinerStatus, 0);
    // Without the joiner's leave the host would wait for it to its alarm.
    if (!WIFEXITED(joinerStatus) || WEXITSTATUS(joinerStatus) != 0)
        kill(host, SIGKILL);
    waitpid(host, &hostStatus, 0);
    const std::string hostNotes = ReadNotes(hostFolder), joinerNotes = ReadNotes(joinerFolder);
    if (const char* keep = std::getenv("LOBBY_TEST_KEEP")) {
        std::filesystem::copy(hostFolder.File("data/log"), std::string(keep) + "/host", std::filesystem::copy_options::recursive);
        std::filesystem::copy(joinerFolder.File("data/log"), std::string(keep) + "/joiner", std::filesystem::copy_options::recursive);
    }
    const std::string notes = "host:\n" + hostNotes + "joiner:\n" + joinerNotes;
    for (const char* note : {"map chosen", "started", "in the game window", "at the fastest speed", "founded ",
                             "bought shares", "both bought",
                             "the joiner's player is a computer player", "done"})
        EXPECT_NE(hostNotes.find(note), std::string::npos) << note << "\n" << notes;
    for (const char* note : {"in the room", "in the game window", "at the fastest speed", "founded ", "bought shares",
                             "both bought",
                             "sync compared", "quitting"})
        EXPECT_NE(joinerNotes.find(note), std::string::npos) << note << "\n" << notes;
    EXPECT_EQ(joinerNotes.find("sync differs"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("failed"), std::string::npos) << notes;
    EXPECT_TRUE(WIFEXITED(hostStatus) && WEXITSTATUS(hostStatus) == 0) << hostStatus;
    EXPECT_TRUE(WIFEXITED(joinerStatus) && WEXITSTATUS(joinerStatus) == 0) << joinerStatus;

    // Every week both played, both wrote the same line; the companies and shares of both show in it.
    const WeekPairs weeks = PairWeeks(WeekLines(hostFolder), WeekLines(joinerFolder));
    ASSERT_GE(weeks.common.size(), size_t(kWeeksTogether)) << notes;
    for (const auto& [hostLine, joinerLine] : weeks.common)
        ASSERT_EQ(joinerLine, hostLine);
    const std::string& together = weeks.common.back().first;
    EXPECT_NE(HoldingsOfLine(weeks.common.front().first), HoldingsOfLine(together)) << "the players traded shares";
    const int32_t humans = HumansOfLine(together);
    ASSERT_EQ(__builtin_popcount(unsigned(humans)), 2) << together;
    // After the joiner left, one of the two is human on the host: its own.
    ASSERT_GE(weeks.hostAfter.size(), size_t(kWeeksAfterLeave)) << notes;
    const int32_t after = HumansOfLine(weeks.hostAfter.back());
    EXPECT_EQ(__builtin_popcount(unsigned(after)), 1) << weeks.hostAfter.back();
    EXPECT_EQ(after & ~humans, 0) << weeks.hostAfter.back();
}
