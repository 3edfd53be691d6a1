#pragma once
// The layers above the game state, for tests: installed while it exists, it answers the game
// state's questions from its fields (options, open windows, the game window's mode) and records
// what it was asked to show.

#include "World/GameHost.h"
#include "World/GameOptions.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RecordingGameHost : public GameHost {
public:
    RecordingGameHost();
    ~RecordingGameHost() override;
    RecordingGameHost(const RecordingGameHost&) = delete;
    RecordingGameHost& operator=(const RecordingGameHost&) = delete;

    int32_t ReadGameOption(int32_t offset) override;
    void WriteGameOption(int32_t offset, int32_t value) override { options[offset] = value; }
    void SaveSettings(int32_t withEngineSettings) override { savedSettings.push_back(withEngineSettings); }
    const char* GetVersionText() override { return versionText.c_str(); }
    void SetFileKind(int32_t kind) override { fileKind = kind; }
    const char* GetFileFolder() override { return fileKind == 2 ? "data\\tutorial" : fileKind == 1 ? "maps" : "saved games"; }
    void ShowLoadingText(const char* text) override { lastLoadingText = text ? text : ""; }
    void SwitchScreen(int32_t screen) override { lastScreen = screen; }
    int32_t ExpectedLoadingSteps(int32_t, int32_t) override { return expectedLoadingSteps; }
    void ApplyDetailSettings() override { ++detailApplications; }
    // Kept in the options and counted.
    void StoreLightingScheme(uint8_t on) override
    {
        options[GameOption::kLightingScheme] = on;
        ++lightingStores;
    }

    // Records the kind and answers `fileChoice` with `fileAnswer` in the buffer (unless nothing).
    int32_t ChooseGameFile(int32_t kind, char* name, int32_t size) override;
    bool IsFileRequesterOpen() override { return fileRequesterOpen; }
    void ReleasePlacedObjects() override { ++placedObjectReleases; }

    bool HasGameWindow() override { return hasGameWindow; }
    int32_t GetGameWindowMode() override { return hasGameWindow ? gameWindowMode : 0; }
    void SetGameWindowMode(int32_t mode, int32_t recordId) override;
    int32_t SendGameWindowControl(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data) override;
    bool IsGameViewShown() override { return hasGameWindow && gameViewShown; }
    void RefreshStatusField() override { ++statusRefreshes; }
    void RefreshDateField() override { ++dateRefreshes; }
    float GetDarknessFactor() override { return darkness; }
    float GetMinutesSinceDawn() override { return minutesSinceDawn; }

    bool IsWindowOpen(InGameWindow window) override { return open[int32_t(window)]; }
    void CloseWindow(InGameWindow window) override { open[int32_t(window)] = false; }
    void ShowNewspaper(NewsItem* item) override;
    void OpenLedger(int32_t) override { ++ledgersOpened; }
    void ShowTrainBuy(int32_t trainId) override;
    void RefreshList(InGameList list, int32_t) override { ++listRefreshes[int32_t(list)]; }

    void SuspendToolPreviews() override { ++previewSuspensions; }
    void ResumeToolPreviews() override { ++previewResumptions; }
    bool IsTrackLayDragging() override { return trackLayDragging; }
    bool IsStationPlacing() override { return stationPlacing; }

    void ShowTrainNameNotice(int32_t trainId, int32_t) override { RememberNotice(3, trainId); }
    void ShowNoticeDialog(int32_t recordId, uint8_t) override { RememberNotice(5, recordId); }
    void ShowCityNotice(int32_t cityId) override { RememberNotice(7, cityId); }
    void ShowBuildingNotice(int32_t noticeValue, int32_t) override { RememberNotice(8, noticeValue); }

    bool IsInGameScreen() override { return inGameScreen; }
    // Answered from the key bindings' tables (the tests add the tables they need).
    bool FindHotkeyByCallback(int32_t (*handler)(), int32_t& key, int32_t& flags) override;
    void SuppressEdgeHover() override { ++edgeHoverSuppressions; }

    bool IsTutorialRunning() override { return tutorialRunning; }
    void CloseTutorialWindow() override { ++tutorialCloses; }
    bool IsMapEditorOpen() override { return mapEditorOpen; }
    bool GetEditorBrush(float& x, float& z, float& radius) override
    {
        x = brushX;
        z = brushZ;
        radius = brushRadius;
        return brushShown;
    }
    bool TakeRiverStartCell(int32_t& x, int32_t& y) override
    {
        if (!mapEditorOpen)
            return false;
        x = riverStartX;
        y = riverStartY;
        riverStartX = riverStartY = -1;
        return true;
    }
    bool IsEditorMode() override { return editorMode; }
    void SetEditorMode(int32_t on) override { editorMode = on != 0; }
    void ShowWinLose(int32_t level) override { winLoseLevels.push_back(level); }
    void ShowHighScores(int32_t difficulty, int32_t medal, int32_t keepHighlight) override
    {
        highScoreCalls.push_back({difficulty, medal, keepHighlight});
    }
    void SetPendingMovie(int32_t movie) override { pendingMovie = movie; }
    void ResetMusicInGameCounter() override { ++musicCounterResets; }
    int32_t GetLastLoadPicture() override { return lastLoadPicture; }
    void StoreLastLoadPicture(int32_t picture) override
    {
        lastLoadPicture = picture;
        ++settingsSaves;
    }

    // The game settings' int32 options by offset; an option not set reads 0.
    std::map<int32_t, int32_t> options;
    int32_t fileKind = 0;
    // The flag of each settings save asked for (1: with the engine's settings), in order.
    std::vector<int32_t> savedSettings;
    std::string versionText;
    std::string lastLoadingText;
    int32_t lastScreen = -1;
    int32_t expectedLoadingSteps = 0;
    int32_t detailApplications = 0;
    int32_t lightingStores = 0;

    // The save and load dialog: the kinds asked for, in order, and the answer.
    std::vector<int32_t> fileRequests;
    int32_t fileChoice = kChoseNothing;
    std::string fileAnswer;
    bool fileRequesterOpen = false;
    int32_t placedObjectReleases = 0;

    bool hasGameWindow = false;
    int32_t gameWindowMode = 0;
    bool gameViewShown = false;
    int32_t lastControlCode = 0;
    int32_t lastControlId = 0;
    int32_t lastControlValue = 0;
    int32_t statusRefreshes = 0;
    int32_t dateRefreshes = 0;
    // The time of day the landscape sounds read.
    float darkness = 0.0f;
    float minutesSinceDawn = 0.0f;

    // Whether a window counts as open; set by the test, cleared by CloseWindow.
    bool& Open(InGameWindow window) { return open[int32_t(window)]; }
    bool open[int32_t(InGameWindow::kUppermost) + 1] = {};
    int32_t newspapersShown = 0;
    int32_t ledgersOpened = 0;
    int32_t trainBuysShown = 0;
    int32_t lastTrainBuyId = 0;
    int32_t listRefreshes[int32_t(InGameList::kCompanyDetail) + 1] = {};
    int32_t previewSuspensions = 0;
    int32_t previewResumptions = 0;
    bool trackLayDragging = false;
    bool stationPlacing = false;

    // The last notice box: its notice kind (3, 5, 7 or 8) and first value.
    int32_t lastNoticeKind = 0;
    int32_t lastNoticeValue = 0;
    int32_t noticesShown = 0;

    bool inGameScreen = true;
    int32_t edgeHoverSuppressions = 0;

    bool tutorialRunning = false;
    int32_t tutorialCloses = 0;
    bool mapEditorOpen = false;
    // The height tool's brush the host answers with while shown.
    bool brushShown = false;
    float brushX = 0.0f, brushZ = 0.0f, brushRadius = 0.0f;
    // The editor's river start cell (-1 none), handed over once.
    int32_t riverStartX = -1, riverStartY = -1;
    bool editorMode = false;
    // The levels the win/lose window was shown with, in order.
    std::vector<int32_t> winLoseLevels;
    // The high scores asked for: difficulty, medal and keep-highlight of each call, in order.
    std::vector<std::vector<int32_t>> highScoreCalls;
    int32_t pendingMovie = -1;
    int32_t musicCounterResets = 0;
    // The game settings' last loading picture and the times the settings were written for it.
    int32_t lastLoadPicture = 0;
    int32_t settingsSaves = 0;

private:
    void RememberNotice(int32_t kind, int32_t value);
};
