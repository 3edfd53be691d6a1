#pragma once
// The application: its settings, its screens and the main loop. One instance, made by the program
// entry and owned by it.

#include "App/GameSettings.h"
#include "Engine/Shell/UIEvent.h"

#include <cstdint>

class MusicPlayer;
class Window;

class Application {
public:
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

    // Screens 0..7; a switch to the current screen does nothing.
    void SetScreen(int32_t screen, int32_t destroyWorld);

    // "data\configuration\game.cfg": read, or defaults written.
    void LoadSettings(int32_t withEngineSettings);
    void ApplyDetailSettings(int32_t channel, int32_t pendingOnly);
    void AutoConfigureGraphics();
    void SetCameraMode(int32_t mode);
    void BuildDaylightTable();

    int32_t modalCounter = 0;
    int32_t pausedBeforeModal = 0;
    int32_t currentScreen = 0;
    Window* screenWindow = nullptr;
    int32_t quit = 0;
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

private:
    void RunInputPhase();
    void StartUp();
    void ShutDown();
};

extern Application* gptApplication;

// The program entry: prepares the process, runs the application and tears it down. Returns 0.
int32_t ProgramEntry(const char* commandLine, int32_t showMode);

// The window show mode the program was started with.
extern int32_t giShowMode;
