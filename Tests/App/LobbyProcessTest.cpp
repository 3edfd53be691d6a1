// Two whole programs, each in its own copy of the assembled game folder and its own child process,
// meet on loopback as an outside launcher starts them: one with -H hosts, the other with
// -C 127.0.0.1 joins, with no input of the player. The host opens the map list, picks the sample
// map made for several players and chooses it; both mark themselves ready by their boxes; the host
// starts; both programs must reach the game window.
#include "App/Application.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/UIEvent.h"
#include "Interface/GameWindow.h"
#include "Interface/LobbyWorker.h"
#include "Interface/MultiplayerWindow.h"
#include "Support/FreePort.h"
#include "Support/ProgramDriver.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr unsigned kAlarmSeconds = 150;
constexpr const char* kSharedMap = "Twin Rivers";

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
    int32_t gameFrames = 0;
};
Drive gDrive;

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
        // Quitting a running game asks its question; the child ends here instead.
        if (++d.gameFrames == 30)
            _exit(0);
        return true;
    }
    if (!window || window->GetPage() != MultiplayerWindow::kPageRoom || IsLobbyJobRunning())
        return true;
    const int32_t row = window->FindOwnRow();
    if (row >= 0 && !window->IsReady() && d.readyClicks < 20 && ClickControl(3681 + row))
        ++d.readyClicks;
    return false;
}

void HostObserver()
{
    MultiplayerWindow* window = MultiplayerWindow::GetOpen();
    if (DriveCommon(window))
        return;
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
    DriveCommon(window);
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

} // namespace

TEST(LobbyProcessTest, AHostAndAJoinerStartedByALauncherMeetAndReachTheGame)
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
    const pid_t host = StartChild(hostFolder, "-L -H -N Hana", HostObserver);
    ASSERT_GT(host, 0);
    // The joiner comes once the host has its map: the first map, offered while the list opens,
    // has a seat for one human only.
    for (int n = 0; n < 1200 && ReadNotes(hostFolder).find("map chosen") == std::string::npos; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const pid_t joiner = StartChild(joinerFolder, "-L -C 127.0.0.1 -N Cora", ClientObserver);
    for (const char* name : {"VELMORA_NET_ADDRESS", "VELMORA_NET_PORT", "VELMORA_LAN_ADDRESS", "VELMORA_LAN_PORT"})
        unsetenv(name);
    if (joiner <= 0)
        kill(host, SIGKILL);
    ASSERT_GT(joiner, 0);
    int hostStatus = 0, joinerStatus = 0;
    waitpid(host, &hostStatus, 0);
    waitpid(joiner, &joinerStatus, 0);
    const std::string hostNotes = ReadNotes(hostFolder), joinerNotes = ReadNotes(joinerFolder);
    if (const char* keep = std::getenv("LOBBY_TEST_KEEP")) {
        std::filesystem::copy(hostFolder.File("data/log"), std::string(keep) + "/host", std::filesystem::copy_options::recursive);
        std::filesystem::copy(joinerFolder.File("data/log"), std::string(keep) + "/joiner", std::filesystem::copy_options::recursive);
    }
    EXPECT_NE(hostNotes.find("map chosen"), std::string::npos) << hostNotes;
    EXPECT_NE(hostNotes.find("started"), std::string::npos) << hostNotes;
    EXPECT_NE(joinerNotes.find("in the room"), std::string::npos) << joinerNotes;
    EXPECT_NE(hostNotes.find("in the game window"), std::string::npos) << hostNotes;
    EXPECT_NE(joinerNotes.find("in the game window"), std::string::npos) << joinerNotes;
    EXPECT_TRUE(WIFEXITED(hostStatus) && WEXITSTATUS(hostStatus) == 0) << hostStatus;
    EXPECT_TRUE(WIFEXITED(joinerStatus) && WEXITSTATUS(joinerStatus) == 0) << joinerStatus;
}
