#pragma once
// The multiplayer lobby (screen 5): direct or LAN play or the internet lobby, the games on offer,
// hosting and joining, and the game room where the players chat and mark themselves ready while
// the host chooses the map, the start year, the computer players and an option and starts the
// game. The slow steps run as jobs on the lobby worker (LobbyWorker.h); the window applies their
// outcome when it sees the job finished. Started by a launcher (-C, -H) it drives itself.

#include "Engine/UI/Window.h"
#include "Interface/LobbyHost.h"
#include "Interface/LobbyWorker.h"
#include "Interface/SavedGameList.h"
#include "World/GameHeader.h"

#include <cstdint>
#include <string>
#include <vector>

class MultiplayerSession;

class MultiplayerWindow : public Window {
public:
    static constexpr int32_t kPageChoose = 3600;
    static constexpr int32_t kPageDirect = 3601;
    static constexpr int32_t kPageRoom = 3602;
    static constexpr int32_t kPageInternet = 3603;
    static constexpr int32_t kSubPageMaps = 3605;
    static constexpr int32_t kSubPageOptions = 3606;
    static constexpr int32_t kRefreshMs = 1000;
    static constexpr int32_t kLauncherAttempts = 3;

    MultiplayerWindow();
    ~MultiplayerWindow() override;
    int32_t PreviewEvent(UIEvent& event) override;
    int32_t HandleEvent(UIEvent& event) override;

    void SetPage(int32_t page);
    void SetSubPage(int32_t value);
    void ShowMap(const char* name, const char* title, bool force);
    void RefreshPlayers();
    void RefreshGames();
    void NewSession(bool internet);
    void Host();
    void Join(const char* address);
    void Rebuild(bool keep);
    void CountSeats();
    void PlayerLeft();

    // Shows a worker's result as the window does when the job has ended.
    void ShowResult(int32_t result, int32_t code);
    // One frame's work (the idle tick): the launch count, a finished job's outcome, the
    // launcher's steps and the refresh.
    void RunFrame();

    int32_t GetPage() const { return mPage; }
    int32_t GetSubPage() const { return mSubPage; }
    bool IsInternet() const { return mInternet; }
    int32_t GetPortrait() const { return mPortrait; }
    const char* GetPlayerName() const { return mPlayerName; }
    int32_t GetStartYear() const;
    bool IsMapChosen() const { return mMapChosen; }
    const std::string& GetMapFile() const { return mMapFile; }
    int32_t GetComputerCount() const;
    int32_t GetLauncherAttempts() const { return mLauncherAttempts; }
    bool IsLauncherMode() const { return mLauncher.active; }
    bool IsReady() const { return mReady; }
    int32_t GetMostPlayers() const { return mMostPlayers; }
    // The room's chat list (the internet room's on its page): a line added, the list emptied.
    void AddChatLine(const char* text);
    void ClearChat();
    // The rows the last refreshes showed: the players (a ready one marked " +") and the games.
    const std::vector<std::string>& GetPlayerRows() const { return mPlayerRows; }
    // The chosen map's players line as last shown (text 3692: the players in the room, the map's most).
    const std::string& GetPlayerCountText() const { return mPlayerCountText; }
    const std::vector<std::string>& GetGameRows() const { return mGameRows; }
    const std::vector<std::string>& GetChatLines() const { return mChatLines; }
    // The row of the local player in the room's list, -1 when it shows none.
    int32_t FindOwnRow() const;

    // The window while one is open, else null.
    static MultiplayerWindow* GetOpen() { return openWindow; }

private:
    static MultiplayerWindow* openWindow;

    void ApplyJobRequests();
    void ApplyName(const char* name);
    void TakeNameField(int32_t id);
    void ChooseNameAndPortrait();
    void StepPortrait(int32_t step);
    void PressReadyBox(int32_t id);
    void SendChat(int32_t field);
    void SetOption(int32_t option);
    bool CanAddComputer() const;
    bool AddComputer();
    void RemoveComputer();
    void ShowComputerCount();
    void ShowPlayerCount();
    void StepStartYear(int32_t step);
    void Start();
    void RefreshOptionButtons();
    void SetFieldText(int32_t id, const char* text);
    std::string FieldText(int32_t id);
    bool HostOnly();
    void LeaveForSetup(int32_t text);
    void SendReady();
    void TellLobbyService();
    void RetryLauncherWithRandomName();
    MultiplayerSession* Session() const;
    // What the next job starts from: the name, address, game, password, portrait and mode.
    LobbyJobInputs JobInputs() const;
    void SelectListedMap(int32_t row);

    int32_t mPage = 0;
    std::string mPlayerCountText;
    int32_t mSubPage = -1;
    int32_t mNextRefreshMs = 0;
    bool mInternet = false;
    bool mRefreshing = false;
    bool mInPlayerRefresh = false;
    bool mPasswordAsked = false;
    int32_t mPortrait = 1;
    char mPlayerName[64] = {};
    char mAddress[128] = {};
    char mGameName[28] = {};
    char mPassword[28] = {};
    LauncherOptions mLauncher;
    int32_t mLauncherState = 0; // 0 idle, 1 begin, 2 connect, 3 done
    int32_t mLauncherAttempts = 0;
    bool mReady = true;

    // The multiplayer maps, the chosen one and its header.
    std::vector<SavedGameListEntry> mMaps;
    bool mMapsLoaded = false;
    bool mMapChosen = false;
    std::string mMapFile;
    std::string mMapTitle;
    SGameHeader* mHeader = nullptr;
    uint32_t* mThumbnail = nullptr;
    int32_t mMostPlayers = 4;
    std::vector<std::string> mPlayerRows;
    std::vector<uint32_t> mPlayerRowIds;
    std::vector<std::string> mGameRows;
    std::vector<std::string> mChatLines;
};

// The setup's map title while a map is chosen (false without one).
bool ReadChosenMapTitle(char* title, int32_t capacity);

// The portraits' number.
constexpr int32_t kLobbyPortraits = 40;
