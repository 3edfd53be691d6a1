#pragma once
// What the game state asks of the layers above it: the application's settings and file kind, the
// player interface's game window, in-game windows and notice boxes, and whether the map editor is
// open. The game layer owns this interface; the application fills it in at start-up. Until then
// (and in tests that install nothing) every call does nothing and every question answers no.

#include <cstdint>

struct NewsItem;

// Controls of the game window that the game state addresses.
constexpr int32_t kControlGameView = 2006;
constexpr int32_t kControlSpeedButtons = 2060; // + speed (check boxes)

// The modal in-game windows the game state asks about and closes.
enum class InGameWindow : int32_t {
    kNewspaper,
    kLedger,
    kSettings,
    kFileOptions,
    kCargo,
    kTrainBuy,
    kUppermost,
};

// The lists and windows the game state asks to be redrawn after a change.
enum class InGameList : int32_t {
    kGameMessages,
    kCompanies,
    kStockBuy,
    kStations,
    kTrains,
    kCompanyDetail, // the company detail panel; with argument 1 its map forgets its territory
    kBuildingDetail, // the building detail panel
};

// What the save and load dialog answered.
constexpr int32_t kChoseNothing = 0;
constexpr int32_t kChoseListedFile = 1;
constexpr int32_t kChoseTypedName = 2;

class GameHost {
public:
    virtual ~GameHost() = default;

    // The int32 option at a byte offset of the application's game settings block; 0 without one.
    virtual int32_t ReadGameOption(int32_t) { return 0; }
    // Sets the int32 option at a byte offset of the game settings block (kept in memory).
    virtual void WriteGameOption(int32_t, int32_t) {}
    // Writes the settings files: "game.cfg", and with the flag the engine's settings too.
    virtual void SaveSettings(int32_t) {}
    // The program's version as shown to the player (empty without one).
    virtual const char* GetVersionText() { return ""; }
    // The kind of file the game is built from: 0 a new map, 1 a map file, 2 a saved game.
    virtual void SetFileKind(int32_t) {}
    // The folder of the current file kind: "saved games", "maps" or "data\tutorial".
    virtual const char* GetFileFolder() { return "saved games"; }
    // The loading screen's line of text while a game is read; a screen switch (2 the setup screen),
    // carried out later by the main loop, which takes the session with it.
    virtual void ShowLoadingText(const char*) {}
    virtual void SwitchScreen(int32_t) {}
    // The loading steps a new game of the kind counts, for the loading bar.
    virtual int32_t ExpectedLoadingSteps(int32_t, int32_t) { return 0; }
    // The application's detail settings are applied to every channel (a new or loaded world map).
    virtual void ApplyDetailSettings() {}
    // The lighting scheme (the second day-light table, brighter nights) is stored in the game
    // settings, which are saved, and the day-light table is built again.
    virtual void StoreLightingScheme(uint8_t) {}

    // The save and load dialog of the kind (0..3 save, 4 and 8..10 load): the chosen name with its
    // extension goes into the buffer of the size. Answers what was chosen (below).
    virtual int32_t ChooseGameFile(int32_t, char*, int32_t) { return 0; }
    // The save and load dialog is running.
    virtual bool IsFileRequesterOpen() { return false; }

    // The objects the layers above placed in the world for themselves (the developer's test
    // models) are taken out: the session is being torn down and its world goes with it.
    virtual void ReleasePlacedObjects() {}

    // The game window exists.
    virtual bool HasGameWindow() { return false; }
    // Its mode (the open panel), 0 without a game window.
    virtual int32_t GetGameWindowMode() { return 0; }
    // Closes the open panel and opens the panel of the mode for the record (-1 for none).
    virtual void SetGameWindowMode(int32_t, int32_t) {}
    // Sends a control command to the game window's control of the id; the dispatch result.
    virtual int32_t SendGameWindowControl(int32_t, int32_t, int32_t, int32_t, intptr_t) { return 0; }
    // The game window's 3D view (control 2006) exists and is visible: world objects under the
    // pointer show their hover state.
    virtual bool IsGameViewShown() { return false; }
    // The clock or cash of the status field, and the date field.
    virtual void RefreshStatusField() {}
    virtual void RefreshDateField() {}
    // The time of day of the scene: how dark it is (0 by day .. 1 at night) and the minutes since
    // 5:15, for the landscape's sounds.
    virtual float GetDarknessFactor() { return 0.0f; }
    virtual float GetMinutesSinceDawn() { return 0.0f; }

    // The modal in-game windows.
    virtual bool IsWindowOpen(InGameWindow) { return false; }
    virtual void CloseWindow(InGameWindow) {}
    // Shows the item modally in the newspaper (when no newspaper is open).
    virtual void ShowNewspaper(NewsItem*) {}
    // Opens the company ledger modally on the page; returns when it is closed.
    virtual void OpenLedger(int32_t) {}
    // Opens the train purchase window modally to replace the train.
    virtual void ShowTrainBuy(int32_t) {}
    // Redraws a list; for the train list, leaving out the train (-1: none).
    virtual void RefreshList(InGameList, int32_t) {}
    // The stamped reply to a share trade request: the trade, with the stock panel's response.
    virtual void ApplyShareTrade(int32_t playerId, int32_t companyId, bool buying);

    // Takes the provisional track and station ghosts back around a lock-step week, and puts them back.
    virtual void SuspendToolPreviews() {}
    virtual void ResumeToolPreviews() {}
    // A drag-build of the track-laying panel is under way, or the left button is held over it.
    virtual bool IsTrackLayDragging() { return false; }
    // The station-placing window is placing a station.
    virtual bool IsStationPlacing() { return false; }
    // The host answered this machine's track request (message 21) or placing request (message
    // 19), or refused it: the tool that waits for it is usable again.
    virtual void EndTrackRequestWait() {}
    virtual void EndPlaceRequestWait() {}

    // The notice boxes: the train's naming box, the notice dialog of a record (the flag lets the
    // settings skip it), the question boxes of a city and of a building.
    virtual void ShowTrainNameNotice(int32_t, int32_t) {}
    virtual void ShowNoticeDialog(int32_t, uint8_t) {}
    virtual void ShowCityNotice(int32_t) {}
    virtual void ShowBuildingNotice(int32_t, int32_t) {}

    // The in-game screen is the application's current screen.
    virtual bool IsInGameScreen() { return false; }
    // The key and the modifier (as event flags) bound to a hot-key action's handler; false when
    // none is bound.
    virtual bool FindHotkeyByCallback(int32_t (*)(), int32_t&, int32_t&) { return false; }
    // A camera drag with a mouse button started or ended: the top bar's edge area under the
    // pointer stops scrolling the view.
    virtual void SuppressEdgeHover() {}
    // The top bar's stop-following button is shown (the camera follows an object) or hidden.
    virtual void ShowStopFollowingButton(bool) {}

    // The tutorial runs; closing its window.
    virtual bool IsTutorialRunning() { return false; }
    // The text number of the tutorial step shown (0 none); the map's zone bars blink on some.
    virtual int32_t GetTutorialStep() { return 0; }
    virtual void CloseTutorialWindow() {}
    // The map and scenario editor is open.
    virtual bool IsMapEditorOpen() { return false; }
    // The editor's height brush: its centre (cells) and radius; false while no height tool is open.
    virtual bool GetEditorBrush(float&, float&, float&) { return false; }
    // The river start cell the map editor holds (x -1 when none), handed over and reset to -1;
    // false without the editor.
    virtual bool TakeRiverStartCell(int32_t&, int32_t&) { return false; }
    // The application runs in its editor mode (company revolts and dissolutions wait meanwhile).
    virtual bool IsEditorMode() { return false; }
    // The application's switch that keeps placing and removing buildings from changing the
    // terrain, its occupancy marks and its trees.
    virtual bool IsTerrainChangeBlocked() { return false; }
    // Switches the application's editor mode on (1) or off (0).
    virtual void SetEditorMode(int32_t) {}
    // Switches the application's weather override (a fixed weather level) on or off.
    virtual void SetWeatherOverride(int32_t, int32_t) {}
    // The end of a scenario: shows the win/lose window modally (level 0 lost, 1..3 won).
    virtual void ShowWinLose(int32_t) {}
    // The high scores: records the result of the difficulty (0 or more) and medal, then shows the
    // table (keeping the highlight when asked).
    virtual void ShowHighScores(int32_t, int32_t, int32_t) {}
    // The movie the next movie screen plays (-1 none); the music player's in-game counter to 0.
    virtual void SetPendingMovie(int32_t) {}
    virtual void ResetMusicInGameCounter() {}
    // The loading screen's last picture (1..5; 0 before the first) as the game settings keep it,
    // and storing a new one there (the settings file is written).
    virtual int32_t GetLastLoadPicture() { return 0; }
    virtual void StoreLastLoadPicture(int32_t) {}
    // The company name (50 characters) and logo the first tutorial stored in the game settings
    // for the second, and storing them there (the settings file is written).
    virtual void GetTutorialCompany(char (&name)[51], int32_t& logo)
    {
        name[0] = 0;
        logo = 0;
    }
    virtual void StoreTutorialCompany(const char*, int32_t) {}
    // A tutorial map has been read: the tutorial starts.
    virtual void StartTutorial() {}
};

// The installed host, or one that does nothing.
GameHost& GetGameHost();
// Installs the host (null: none); the caller keeps it alive while it is installed.
void SetGameHost(GameHost* host);
