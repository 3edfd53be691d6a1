/*
 * Starts, runs and tears down the program. ProgramEntry prepares the process, hands the lower
 * layers their host objects, creates the Application and the GameSetup, and calls Run, which goes
 * through StartUp, the frame loop and ShutDown. The engine and interface call back through the
 * gpfn function pointers; the small slot functions behind them mostly forward to gptApplication or
 * gptDevMenu and cope with either being null. Teardown order matters: objects go first, and the
 * pointers and hosts they may still call are cleared afterwards.
 */
#include "App/Application.h"

#include "App/AppGameHost.h"
#include "App/AppLobbyHost.h"
#include "App/AppSessionHost.h"
#include "App/AppSettingsHost.h"
#include "App/CommandLine.h"
#include "App/HotkeyActions.h"
#include "App/SessionHotkeys.h"
#include "App/MusicPlayer.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LeakReport.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SystemInfo.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/ScrollLock.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/LayoutControlSlot.h"
#include "Engine/UI/MovieControl.h"
#include "Interface/CameraHotkeys.h"
#include "Interface/DevMenu.h"
#include "Interface/DeveloperHotkeys.h"
#include "Interface/FrontEndScreens.h"
#include "Interface/Hotkeys.h"
#include "Interface/MapOverviewControl.h"
#include "Interface/PlayerHotkeys.h"
#include "Network/LanDiscovery.h"
#include "Network/MultiplayerSession.h"
#include "Platform/Os/Os.h"
#include "Platform/Window/Window.h"
#include "World/GameSetup.h"
#include "World/ParticleSystem.h"
#include "World/ScenarioEventTables.h"

#include <cstdio>
#include <cstring>

Application* gptApplication = nullptr;
void (*gpfnFrameObserver)() = nullptr;
int32_t giShowMode = 0;

namespace {

// Without an application the answer is 0, the same value Frame returns to end the program.
int32_t AppFrameSlot()
{
    return gptApplication ? gptApplication->Frame() : 0;
}

// Without an application the answer is 1, not consumed, so the event is not swallowed.
int32_t AppEventFilterSlot(UIEvent& event)
{
    return gptApplication ? gptApplication->HandleEvent(event) : 1;
}

void AutoConfigureSlot()
{
    if (gptApplication)
        gptApplication->AutoConfigureGraphics();
}

void ShowDevMenuSlot()
{
    if (gptDevMenu)
        gptDevMenu->Show();
}

// The front-end music after the intro: the player's play flag, the fade-in and its next step.
void StartFrontEndMusicSlot()
{
    if (gptApplication)
        gptApplication->StartFrontEndMusic();
}

// The campaign screen holds the music back while it is open.
void SetFrontEndMusicPlayingSlot(int32_t on)
{
    if (gptApplication && gptApplication->musicPlayer)
        gptApplication->musicPlayer->startPlaying = on ? 1 : 0;
}

void EnterModalSlot()
{
    if (gptApplication)
        gptApplication->EnterModal();
}

void LeaveModalSlot()
{
    if (gptApplication)
        gptApplication->LeaveModal();
}

// While the campaign is finished its closing movie keeps its last frame.
int32_t CampaignFinishedSlot()
{
    return gbCampaignFinished;
}

void HideDevMenuSlot()
{
    if (gptDevMenu)
        gptDevMenu->Hide();
}

// Passes 0 for both arguments: the pump counts no loading step and keeps to its 15 ms limit, so
// long steps can call this often at little cost.
void LoadingPumpSlot()
{
    if (gptApplication)
        gptApplication->PumpLoading(0, 0);
}

// Blocks the caller and pumps no messages meanwhile. Elapsed time is read from the clock rather
// than by counting sleeps, so a sleep longer than 1 ms does not add up to a longer wait.
void WaitMs(int32_t milliseconds)
{
    const int32_t start = GetTickMs();
    while (GetTickMs() - start < milliseconds)
        OsSleep(1);
}

// The folders the program writes into; a fresh or cleaned game folder may lack them, and a save
// into a missing folder would fail.
void CreateProgramFolders()
{
    static const char* const kFolders[] = {"data\\configuration", "data\\log", "hotkeys", "ScreenShots",
                                           "Saved Games"};
    for (const char* folder : kFolders) {
        // A failure is only logged; start-up goes on with the remaining folders.
        if (!OsCreateFolders(folder)) {
            char text[300];
            FormatText(text, sizeof text, "Cannot create the folder '%1'", folder);
            LogLine(text);
        }
    }
}

} // namespace

void EndMultiplayerSession()
{
    // ShutDown calls this and ProgramEntry calls it again, which also covers a run where no
    // Application could be created. The null test makes the second call do nothing.
    if (gptMultiplayerSession) {
        gptMultiplayerSession->Shutdown();
        DestroyObject(gptMultiplayerSession);
    }
}

void Application::StartUp()
{
    quit = 0;
    quitFromWindowSystem = 0;
    screenWindow = nullptr;
    currentScreen = 0;
    loadingPumpDisabled = 0;
    editorMode = 0;
    fileKind = 0;
    modalCounter = 0;
    pausedBeforeModal = 0;

    // The slots are filled before the dev menu and the World are created, so that code run by
    // their start-up can already call back.
    gpfnAppFrame = AppFrameSlot;
    gpfnAppEventFilter = AppEventFilterSlot;
    gpfnShowDevMenu = ShowDevMenuSlot;
    gpfnHideDevMenu = HideDevMenuSlot;
    gpfnStartFrontEndMusic = StartFrontEndMusicSlot;
    gpfnSetFrontEndMusicPlaying = SetFrontEndMusicPlayingSlot;
    gpfnEnterModal = EnterModalSlot;
    gpfnLeaveModal = LeaveModalSlot;
    gpfnMovieCampaignFinished = CampaignFinishedSlot;
    RegisterMapOverviewControl();

    gptDevMenu = CreateObject<DevMenu>();
    // The settings must be loaded before the World is created: the intro choice, camera mode and
    // interface flag below are read from them.
    LoadSettings(0);
    SetCameraMode(settings.CameraMode());

    CreateObject<World>(); // publishes itself in gptWorld
    if (gptWorld) {
        if (settings.SkipIntro()) {
            gptWorld->Startup(-1, -1);
        } else {
            // Raised only for the intro path and lowered again further down, after the hotkeys,
            // day-light table and music player are ready. Both places test SkipIntro, so the
            // setting must not change in between or the counter loses its balance.
            ++gptWorld->introCounter;
            gptWorld->Startup(640, 480);
        }
        gptWorld->drawInterface = !settings.HideInterface();
        // LoadSettings can only mark the engine settings for rewriting, because the World that
        // saves them did not exist yet.
        if (engineSettingsRewritePending) {
            gptWorld->SaveSettings();
            engineSettingsRewritePending = 0;
        }
    }

    // All actions are registered before Hotkeys::Init. ShutDown goes the other way round:
    // Hotkeys::Shutdown first, then ClearActions.
    AddAppHotkeyActions();
    AddCameraHotkeyActions();
    AddPlayerHotkeyActions();
    AddDeveloperHotkeyActions();
    AddSessionHotkeyActions();
    Hotkeys::Init(1);
    FillScenarioEventDisplayNames();
    ApplyDetailSettings(-1, 1);
    if (gptDevMenu)
        gptDevMenu->RefreshChecks(0);
    BuildDaylightTable();
    musicPlayer = CreateObject<MusicPlayer>();

    if (settings.SkipIntro()) {
        if (gptMouseCursor)
            gptMouseCursor->SetKind(1, 0, 0);
        SetScreen(2, 0);
        if (musicPlayer && musicPlayer->TrackCount() > 0)
            musicPlayer->startPlaying = 1;
        if (gptSoundSystem)
            gptSoundSystem->StartMusicFade(0);
        // The fade starts first, then the speaker type is set between two pauses of 600 ms, so
        // this path blocks start-up for about 1.2 seconds. Without a World the speaker type passed
        // is 99.
        WaitMs(600);
        if (gptSoundSystem)
            gptSoundSystem->SetSpeakerType(gptWorld ? gptWorld->Settings().speakerType : 99, 0);
        WaitMs(600);
    } else {
        if (gptWorld)
            --gptWorld->introCounter;
        // Set before the switch so that the value is in place when screen 3 is entered.
        giSetupPendingPage = 1;
        SetScreen(3, 0);
    }

    ParticleSystem::Init();
    // Installed only after the first screen has been set, so earlier start-up steps do not pump
    // through this slot.
    gpfnLoadingPump = LoadingPumpSlot;
    if (gptWorld && gptWorld->IsFullscreen())
        PlatformWindowTakeFocus();
}

void Application::ShutDown()
{
    // Leaves the current screen with the destroy flag set, while the World, music player and slots
    // still exist for the code that runs on leaving.
    SetScreen(0, 1);
    ReleaseDeveloperObjects();
    // Has to come before the World is shut down, since the exit window waits for the player and
    // needs a working display.
    if (!quitFromWindowSystem)
        RunDemoExitScreen();
    ParticleSystem::Shutdown();
    DestroyObject(musicPlayer);
    EndMultiplayerSession();
    StopLanListener();
    Hotkeys::Shutdown();
    Hotkeys::ClearActions();
    // The local copy keeps the address, because Shutdown clears gptWorld and the object must still
    // be freed afterwards.
    if (World* world = gptWorld) {
        world->Shutdown(); // clears gptWorld
        DestroyObject(world);
        gptWorld = nullptr;
    }
    if (gptDevMenu) {
        gptDevMenu->Hide();
        DestroyObject(gptDevMenu);
    }
    // Cleared after the objects are gone, so calls made during their teardown still find a
    // handler.
    gpfnLoadingPump = nullptr;
    gpfnAppFrame = nullptr;
    gpfnAppEventFilter = nullptr;
    gpfnShowDevMenu = nullptr;
    gpfnHideDevMenu = nullptr;
    gpfnStartFrontEndMusic = nullptr;
    gpfnSetFrontEndMusicPlaying = nullptr;
    gpfnEnterModal = nullptr;
    gpfnLeaveModal = nullptr;
    gpfnMovieCampaignFinished = nullptr;
    gpfnMakeMapOverviewControl = nullptr;
}

void Application::Run()
{
    StartUp();
    // The quit flag is tested before Frame, so a quit raised during StartUp skips the loop
    // entirely, and one raised inside a frame lets that frame finish.
    while (!quit && Frame()) {
    }
    ShutDown();
}

int32_t ProgramEntry(const char* commandLine, int32_t showMode)
{
    OsCatchQuitRequests();
    giShowMode = showMode;
    InitTickMs();
    CollectSystemInfo();
    SeedFreeRandom();
    ParseCommandLine(commandLine, gCommandLine);
    // Copied before the World is created. For example "-S3" passes on 3, "-S7" falls back to 1,
    // and without -S the value stays 0.
    giEngineSettingsPreset = gCommandLine.engineSettingsPreset;
    SetLoggingEnabled(gCommandLine.enableLogging);
    EnableLeakTracking();
    std::snprintf(gszWindowTitle, sizeof gszWindowTitle, "%s", "Velmora Demo");
    giWindowIcon = 130;
    SaveScrollLockState();
    gpfnRestoreScrollLockState = RestoreScrollLockState;

    CreateProgramFolders();
    // The hosts are static so that the addresses handed out stay valid for the whole run.
    static AppGameHost host;
    SetGameHost(&host);
    static AppSettingsHost settingsHost;
    SetSettingsHost(&settingsHost);
    static AppSessionHost sessionHost;
    SetDefaultSessionHost(&sessionHost);
    static AppLobbyHost lobbyHost;
    SetLobbyHost(&lobbyHost);
    gptApplication = CreateObject<Application>();
    if (gptApplication) {
        // Set here rather than in StartUp, and accordingly cleared below rather than in ShutDown.
        gpfnAutoConfigure = AutoConfigureSlot;
        InitFileSlots();
        LoadLanguage();
    }

    gptGameSetup = CreateObject<GameSetup>();
    if (gptGameSetup)
        gptGameSetup->Reset();

    if (gptApplication)
        gptApplication->Run();

    DestroyObject(gptApplication);
    SetGameHost(nullptr);
    SetSettingsHost(nullptr);
    gpfnAutoConfigure = nullptr;
    DestroyObject(gptGameSetup);
    // The session ends before its default host is cleared, because its shutdown may still ask that
    // host for something.
    EndMultiplayerSession();
    SetDefaultSessionHost(nullptr);
    SetLobbyHost(nullptr);

    // Comes after the last DestroyObject, so objects freed in the normal teardown are no longer
    // outstanding.
    ShutdownLeakTracking();
    RestoreScrollLockState();
    return 0;
}
