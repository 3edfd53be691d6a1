#pragma once
// The application: its settings, its screens and the main loop. One instance, made by the program
// entry and owned by it.

#include "App/GameSettings.h"
#include "Engine/UI/UIEvent.h"

#include <cstdint>

class MusicPlayer;
class Window;

class Application {
public:
    // After the intro: the music player may play, the music fades in and the player steps on.
    void StartFrontEndMusic();
    // Start-up, main loop and shut-down.
    void Run();

    // One main-loop iteration; 0 when the world step asks the program to end.
    int32_t Frame();
    // The application's own handler: 0 consumed, 1 not consumed, or the windows' preview result.
    int32_t HandleEvent(UIEvent& event);
    // Offers the event to the application, the window manager and the game world in turn; 0 when
    // consumed or when the quit flag is set, 1 when nobody consumed it.
    int32_t DispatchEvent(UIEvent& event);
    // Dispatches a zeroed event with these five words at once, without queueing.
    int32_t SendEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data);
    // Queues the event for the next input phase.
    void PostEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data);
    void Render();

    // Screens 0..7; a switch to the current screen does nothing. Entering screen 1 without a game
    // builds one behind the loading screen.
    void SetScreen(int32_t screen, int32_t destroyWorld);
    // Modal windows: the first pauses a running single-player game, the last resumes it.
    void EnterModal();
    void LeaveModal();
    // Keeps the loading screen alive during a long step: optionally counts one loading step; at
    // most every 15 ms (always when forced) pumps messages, moves the bar and draws.
    int32_t PumpLoading(int32_t countStep, int32_t force);
    void SetEditorMode(int32_t on);
    // The file requesters offer "*.smp" editor maps rather than saved games.
    int32_t UsesMapFiles() const;
    // "data\tutorial", "maps" or "saved games" by the file kind and the editor mode.
    const char* GetGameFolder() const;

    // "data\configuration\game.cfg": read, or defaults written. With the engine flag the engine
    // settings first.
    void LoadSettings(int32_t withEngineSettings);
    // Writes "game.cfg" (with the engine flag "engine.cfg" first); false when it could not be written.
    bool SaveSettings(int32_t withEngineSettings);
    // The defaults of kind 0 (normal), 1 or 2 (developer kinds).
    void ResetSettings(int32_t kind);

    // Detail channels 0..16 (see DetailLevels.h).
    int32_t GetDetailLevel(int32_t channel) const;
    int32_t GetDetailChannel(int32_t channel) const;
    void SetDetailLevel(int32_t channel, int32_t level, int32_t apply);
    // Channel -2 all, -1 only the pending ones, or one channel; applied when a world map exists,
    // else marked pending. With `apply` a changed terrain factor rebuilds the terrain.
    void ApplyDetailSettings(int32_t channel, int32_t apply);
    void ApplyDefaultDetailPreset();
    // Chooses detail preset, resolution, gamma, cursor and texture class from the hardware.
    void AutoConfigureGraphics();
    void SetCameraMode(int32_t mode);
    void BuildDaylightTable();
    // The developer settings that freeze the weather (level 0..255) and the time of day (hour 0..23).
    int32_t IsWeatherOverridden() const;
    void SetWeatherOverride(int32_t on, int32_t level);
    void SetTimeOverride(int32_t on, int32_t hour);

    int32_t modalCounter = 0;
    int32_t pausedBeforeModal = 0;
    int32_t currentScreen = 0;
    Window* screenWindow = nullptr;
    int32_t quit = 0;
    // Set when the window system asked the program to end: it then ends without the demo exit
    // window, which would wait for the player.
    int32_t quitFromWindowSystem = 0;
    MusicPlayer* musicPlayer = nullptr;
    int32_t detailChangesPending = 0;
    int32_t pendingDetailChannels[17] = {};
    int32_t loadingPumpDisabled = 0;
    int32_t renderNesting = 0;
    int32_t editorMode = 0;
    int32_t fileKind = 0;
    GameSettings settings{};
    int32_t loadingSavedGame = 0;
    int32_t savedGameLoaded = 0;

    // "engine.cfg" is to be rewritten once the World has started (game.cfg was outdated).
    int32_t engineSettingsRewritePending = 0;

private:
    // Stores the preset in channel 0 and its levels in channels 1..16, with the engine settings
    // that go with it; nothing is applied.
    void SetDetailPreset(int32_t preset);
    void ApplyDetailChannel(int32_t channel, int32_t apply);
    void RefreshMapOverview();
    void RunInputPhase();
    void StartUp();
    void ShutDown();
};

extern Application* gptApplication;

// Called at the end of every main-loop iteration, after the frame was presented (null: nothing).
// Tests that drive the whole program with synthetic input look at each frame through it.
extern void (*gpfnFrameObserver)();

// The loading steps the bar expects for a build of the setup's game kind (3: a file opened).
float ExpectedLoadingSteps(int32_t gameKind, int32_t editorMode);

// GetTickMs of the last loading pump, 0 before the first.
extern int32_t giLoadingPumpLastTime;

// The program entry: prepares the process, runs the application and tears it down. Returns 0.
int32_t ProgramEntry(const char* commandLine, int32_t showMode);

// Shuts the multiplayer session down, frees it and clears gptMultiplayerSession; nothing without one.
void EndMultiplayerSession();

// The window show mode the program was started with.
extern int32_t giShowMode;
