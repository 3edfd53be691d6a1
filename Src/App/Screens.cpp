// The screens of the application, the modal state and the loading pump.
#include "App/Application.h"

#include "App/MusicPlayer.h"
#include "Economy/CompanyDB.h"
#include "Editor/EditorPanel.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameUppermostWindow.h"
#include "Interface/GameWindow.h"
#include "Interface/MessageListWindow.h"
#include "Interface/MultiplayerWindow.h"
#include "Interface/ScreenWindows.h"
#include "Network/MultiplayerSession.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/WorldMap.h"

// Time of the last full pump; 0 means that no pump has run yet.
int32_t giLoadingPumpLastTime = 0;

namespace {

constexpr int32_t kScreenNone = 0;
constexpr int32_t kScreenGame = 1;
constexpr int32_t kScreenSetup = 2;
constexpr int32_t kScreenLoading = 4;

constexpr float kFrontEndUiShare = 0.95f;
constexpr float kGameUiShare = 0.25f;
// The bar picture is this share of its control's width: a full bar.
constexpr float kFullBar = 0.31375f;
constexpr int32_t kPumpIntervalMs = 15;
constexpr int32_t kMultiplayerExtraSteps = 90;

// The window of a front-end screen 2..7.
Window* CreateScreenWindow(int32_t screen)
{
    switch (screen) {
    case 2:
        return CreateObject<SetupWindow>();
    case 3:
        return CreateObject<VideoWindow>();
    case 4:
        return CreateObject<LoadScreenWindow>();
    case 5:
        return CreateObject<MultiplayerWindow>();
    case 6:
        return CreateObject<CreditsWindow>();
    case 7:
        return CreateObject<CampaignWindow>();
    default:
        return nullptr;
    }
}

} // namespace

// The number of loading steps that stands for a full bar. Editor mode matters only for game kind
// 3.
float ExpectedLoadingSteps(int32_t gameKind, int32_t editorMode)
{
    if (gameKind == 3)
        return editorMode ? 98.0f : 118.0f;
    return 212.0f;
}

namespace {

void ShowWindow(Window* window)
{
    if (window && gptWindowManager)
        gptWindowManager->AddWindow(window, 1);
}

// Removes the screen window and destroys it; on the game screen its companion windows go too.
void CloseScreenWindow(Window*& window, int32_t screen)
{
    if (!window)
        return;
    // The window manager is not checked here; SetScreen, the caller, returns early without one.
    // The window leaves the manager before it is destroyed.
    gptWindowManager->RemoveWindow(window);
    if (screen == kScreenGame) {
        CloseEditorPanel();
        DestroyObject(window);
        GameUppermostWindow::Close();
        MessageListWindow::Close();
    } else {
        DestroyObject(window);
    }
}

bool InMultiplayer()
{
    return gptGameSession && gptGameSession->IsMultiplayer();
}

} // namespace

// Closes the old screen, destroys the game session if asked, and builds the new screen. Entering
// the game without a session first shows the loading screen and creates one. Asking for the screen
// already shown does nothing, so a screen cannot be rebuilt this way.
void Application::SetScreen(int32_t screen, int32_t destroyWorld)
{
    if (!gptWindowManager || screen == currentScreen)
        return;
    // Without a screen there is no loading bar to serve, so PumpLoading returns at once.
    loadingPumpDisabled = screen == kScreenNone;

    // The busy cursor is shown and taken away in pairs.
    const bool busy = currentScreen != kScreenNone && gptMouseCursor;
    // The answer is kept in a variable because currentScreen changes before the matching PopBusy.
    if (busy) {
        gptMouseCursor->PushBusy();
        Render();
    }

    CloseScreenWindow(screenWindow, currentScreen);

    // A session that is kept lets a later switch to the game screen skip loading and go straight
    // to the game window.
    if (destroyWorld && gptGameSession) {
        gptGameSession->Destroy();
        DestroyObject(gptGameSession);
    }

    if (screen >= 2 && screen <= 7) {
        gptWindowManager->SetUiScale(kFrontEndUiShare);
        screenWindow = CreateScreenWindow(screen);
        ShowWindow(screenWindow);
    } else if (screen == kScreenGame) {
        if (!gptGameSession) {
            gptWindowManager->SetUiScale(kFrontEndUiShare);
            LoadScreenWindow* loadScreen = CreateObject<LoadScreenWindow>();
            screenWindow = loadScreen;
            ShowWindow(screenWindow);
            // Set before the session is created, because Create may call SetScreen itself, and
            // that call compares against this value.
            currentScreen = kScreenLoading;
            // Loading steps are counted from here, so the bar starts empty for every new game.
            giLoadProgressCounter = 0;
            if (loadScreen) {
                const int32_t kind = gptGameSetup ? gptGameSetup->GetGameKind() : 0;
                loadScreen->SetExpectedSteps(ExpectedLoadingSteps(kind, editorMode));
            }

            // The global is assigned before Create runs, so a screen switch made from inside
            // Create finds the session and does not make a second one.
            gptGameSession = CreateObject<GameSession>();
            if (gptGameSession)
                gptGameSession->Create(1, 0); // may switch screens itself (a saved game: 4, then 1)

            // Whatever window the build left as the screen window goes, by the screen of this moment.
            CloseScreenWindow(screenWindow, kScreenLoading);
            // Create may have left another value here; anything but the game screen lets the step
            // below build the game window.
            currentScreen = kScreenLoading;
            if (gptGameSession && gptGameSession->StartFileRefused()) {
                // The player was told why; back to the setup screen, never into an empty world.
                gptGameSession->Destroy();
                DestroyObject(gptGameSession);
                // Changing the argument makes the last line of this method record the setup screen
                // as current.
                screen = kScreenSetup;
                screenWindow = CreateScreenWindow(screen);
                ShowWindow(screenWindow);
            }
        }
        if (gptGameSession && currentScreen != kScreenGame) {
            // A campaign scenario with the started flag set keeps its music playing; other games
            // fade it out.
            const bool keepMusic = gptGameSession->IsCampaignScenario() && CampaignWindow::startedFlag;
            if (gptSoundSystem && !keepMusic)
                gptSoundSystem->StartMusicFade(1);
            if (gptGameSession->IsMultiplayer() && gptMultiplayerSession) {
                GameMessage message;
                message.id = 104;
                message.flags = kMessageFlagGuaranteed;
                gptMultiplayerSession->Send(message);
            }
            gptWindowManager->SetUiScale(kGameUiShare);
            screenWindow = CreateObject<GameWindow>();
            ShowWindow(screenWindow);
            currentScreen = kScreenGame;
            MessageListWindow::Open();
            GameUppermostWindow::Open();
            RefreshMapOverview();

            if (editorMode) {
                OpenEditorPanel();
            } else if (gptGameWindow && !gptGameSession->GetCurrentCompany() &&
                       !(gptGameSetup && gptGameSetup->HoldsCompanyChoiceBack()) && !gbTutorialRunning) {
                // Reached when the player has no company, the setup does not hold the choice back
                // and no tutorial runs. A multiplayer game that already has companies opens in
                // mode 0, other games in mode 7.
                const bool companiesExist = gpdCompanyDB && gpdCompanyDB->CountCompanies() > 0;
                gptGameWindow->SetMode(gptGameSession->IsMultiplayer() && companiesExist ? 0 : 7, -1);
            }
        }
    }

    if (gptSoundSystem && gptWorld) {
        gptSoundSystem->SetVolume(gptWorld->Settings().soundVolume, 2);
        // Music is scaled down against the setting: a setting of 0.5 gives a volume of 0.12.
        gptSoundSystem->SetVolume(gptWorld->Settings().musicVolume * 0.24f, 0);
    }
    if (busy && gptMouseCursor)
        gptMouseCursor->PopBusy();
    currentScreen = screen;
}

// startPlaying stays set, so later frames go on starting tracks; the Tick here starts the first
// one without waiting for a frame.
void Application::StartFrontEndMusic()
{
    if (musicPlayer && musicPlayer->TrackCount() > 0) {
        musicPlayer->startPlaying = 1;
        if (gptSoundSystem)
            gptSoundSystem->StartMusicFade(0);
        musicPlayer->Tick();
    }
}

void Application::RefreshMapOverview()
{
    // The game window's map overview (control 2056) rebuilds its picture.
    if (gptWindowManager)
        gptWindowManager->PostEvent(kOverviewRedraw, 2056, 0, 0, 0);
}

// Pauses a single-player game for the outermost dialog and counts the nested ones. With two
// dialogs the counter goes 0, 1, 2 and only the first step pauses; LeaveModal resumes when it is
// back at 0.
void Application::EnterModal()
{
    if (InMultiplayer())
        return;
    if (modalCounter == 0) {
        // A game the player had already paused must stay paused after the dialog, so that is noted
        // before the pause.
        pausedBeforeModal = gptGameSession && gptGameSession->GetSpeed() == 0;
        if (gptGameSession && gptGameSession->GetSpeed() != 0)
            gptGameSession->TogglePause();
    }
    ++modalCounter;
}

void Application::LeaveModal()
{
    if (InMultiplayer())
        return;
    // A call without a matching EnterModal leaves the counter at 0 instead of making it negative.
    if (modalCounter > 0)
        --modalCounter;
    if (modalCounter == 0 && !pausedBeforeModal && gptGameSession && gptGameSession->GetSpeed() == 0)
        gptGameSession->TogglePause();
}

// Called again and again during loading to keep messages, the progress bar and the network going.
// It does its work at most once per interval unless forced.
int32_t Application::PumpLoading(int32_t countStep, int32_t force)
{
    if (loadingPumpDisabled)
        return loadingPumpDisabled;
    // Steps count even when the call returns early below, so the bar does not lag behind the
    // loading.
    if (countStep)
        ++giLoadProgressCounter;
    const int32_t now = GetTickMs();
    // The first call starts the clock and, unless forced, returns just below because no time has
    // passed.
    if (giLoadingPumpLastTime == 0)
        giLoadingPumpLastTime = now;
    if (now - giLoadingPumpLastTime <= kPumpIntervalMs && !force)
        return giLoadingPumpLastTime;

    if (gptInputManager)
        gptInputManager->PumpMessages();

    if (Control* bar = screenWindow ? screenWindow->FindControl(LoadScreenWindow::kProgressBarId) : nullptr) {
        float expected = gptLoadScreenWindow ? gptLoadScreenWindow->GetExpectedSteps() : 0.0f;
        if (gptMultiplayerSession)
            expected += kMultiplayerExtraSteps;
        // Keeps the division valid when there is no loading window or no step count.
        if (expected < 1)
            expected = 1;
        float share = float(giLoadProgressCounter) / expected;
        if (share > 1)
            share = 1;
        // Multiplayer expects 90 steps more: of 212 + 90 = 302 steps, 151 give a share of 0.5 and
        // a fill value of 0.156875.
        bar->SetFillValue(share * kFullBar);
        if (gptWindowManager)
            gptWindowManager->Draw();
        if (gptWorld)
            gptWorld->PresentFrame();
    }

    // While the game does not yet take local input, the network session is ticked from here, so
    // that it is served during a long load.
    const bool running = gptGameSession && gptGameSession->IsLocalInputAllowed();
    if (gptMultiplayerSession && !running && gptMultiplayerSession->Tick() == 0)
        EndMultiplayerSession();

    // The clock is read again so that the time spent drawing does not count towards the next
    // interval.
    giLoadingPumpLastTime = GetTickMs();
    return giLoadingPumpLastTime;
}

// Opens or closes the editor's panel along with the flag. The detail settings are applied after
// the flag has changed, in both directions.
void Application::SetEditorMode(int32_t on)
{
    if (on == editorMode)
        return;
    editorMode = on;
    if (!on) {
        if (gptGameWindow) {
            CloseEditorPanel();
            gptGameWindow->LeaveEditorModes();
        }
        if (gptGameMap)
            gptGameMap->RefreshEditedGroundTextures();
    } else if (gptGameWindow) {
        OpenEditorPanel();
    }
    ApplyDetailSettings(13, 1);
}

int32_t Application::UsesMapFiles() const
{
    return settings.useMapFiles && (editorMode || fileKind == 1);
}

const char* Application::GetGameFolder() const
{
    // Tested first, so file kind 2 gives the tutorial folder even in editor mode.
    if (fileKind == 2)
        return "data\\tutorial";
    if (editorMode || fileKind == 1)
        return "maps";
    return "saved games";
}
