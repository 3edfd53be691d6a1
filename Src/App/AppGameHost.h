/*
 * Lets game code reach the application and the windows through the GameHost interface alone,
 * without including their headers. A call arrives through a virtual method and is passed on by the
 * matching definition in the .cpp file. The methods fall into groups for settings, the game
 * window, other windows and lists, building tools, notices, and the tutorial and editor.
 */
#pragma once
// The application's answer to what the game state asks of the layers above it: the settings block
// and file kind of the application, the player interface's windows and the map editor.

#include "World/GameHost.h"

// Holds no data of its own, so nothing needs setting up before a call and the answers follow the
// current globals. Every method is marked override, so a signature changed in GameHost stops the
// build instead of leaving a method here that is no longer called.
class AppGameHost : public GameHost {
public:
    int32_t ReadGameOption(int32_t offset) override;
    void WriteGameOption(int32_t offset, int32_t value) override;
    void SaveSettings(int32_t withEngineSettings) override;
    const char* GetVersionText() override;
    void SetFileKind(int32_t kind) override;
    const char* GetFileFolder() override;
    void ShowLoadingText(const char* text) override;
    void SwitchScreen(int32_t screen) override;
    int32_t ExpectedLoadingSteps(int32_t gameKind, int32_t editorMode) override;
    void ApplyDetailSettings() override;
    void StoreLightingScheme(uint8_t on) override;

    bool HasGameWindow() override;
    int32_t GetGameWindowMode() override;
    void SetGameWindowMode(int32_t mode, int32_t recordId) override;
    // The last parameter is an intptr_t, wide enough to carry a pointer as well as a number.
    int32_t SendGameWindowControl(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data) override;
    void RefreshStatusField() override;
    void RefreshDateField() override;
    float GetDarknessFactor() override;
    float GetMinutesSinceDawn() override;

    // The caller supplies the buffer, and size must be its real capacity, since both are passed on
    // unchecked.
    int32_t ChooseGameFile(int32_t kind, char* name, int32_t size) override;
    void ReleasePlacedObjects() override;
    bool IsFileRequesterOpen() override;
    bool IsWindowOpen(InGameWindow window) override;
    void CloseWindow(InGameWindow window) override;
    void ShowNewspaper(NewsItem* item) override;
    void OpenLedger(int32_t page) override;
    void ShowTrainBuy(int32_t trainId) override;
    // The second parameter's name fits only the train list; for kCompanyDetail the value 1 also
    // makes the window forget its map territory.
    void RefreshList(InGameList list, int32_t leaveOutTrainId) override;
    void ApplyShareTrade(int32_t playerId, int32_t companyId, bool buying) override;

    void SuspendToolPreviews() override;
    void ResumeToolPreviews() override;
    bool IsTrackLayDragging() override;
    void EndTrackRequestWait() override;
    void EndPlaceRequestWait() override;
    bool IsStationPlacing() override;

    void ShowTrainNameNotice(int32_t trainId, int32_t extra) override;
    void ShowNoticeDialog(int32_t recordId, uint8_t flag) override;
    void ShowCityNotice(int32_t cityId) override;
    void ShowBuildingNotice(int32_t noticeValue, int32_t buildingId) override;

    bool IsInGameScreen() override;
    bool FindHotkeyByCallback(int32_t (*handler)(), int32_t& key, int32_t& flags) override;
    void SuppressEdgeHover() override;
    void ShowStopFollowingButton(bool on) override;

    bool IsTutorialRunning() override;
    void CloseTutorialWindow() override;
    void ShowWinLose(int32_t level) override;
    void ShowHighScores(int32_t difficulty, int32_t medal, int32_t keepHighlight) override;
    void SetPendingMovie(int32_t movie) override;
    void ResetMusicInGameCounter() override;
    int32_t GetLastLoadPicture() override;
    void StoreLastLoadPicture(int32_t picture) override;
    bool IsMapEditorOpen() override;
    bool GetEditorBrush(float& x, float& z, float& radius) override;
    bool TakeRiverStartCell(int32_t& x, int32_t& y) override;
    bool IsEditorMode() override;
    void SetEditorMode(int32_t on) override;
    void SetWeatherOverride(int32_t on, int32_t level) override;
};
