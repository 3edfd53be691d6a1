// One iteration of the main loop, and the dispatch of events to the application, the window
// manager and the game world.
#include "App/Application.h"

#include "App/CommandLine.h"
#include "App/EventDispatch.h"
#include "App/HotkeyActions.h"
#include "App/InputPhase.h"
#include "App/MusicPlayer.h"
#include "App/Version.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Render/Scene.h"
#include "Engine/Render/RendererStatistics.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/DevMenu.h"
#include "Interface/GameWindow.h"
#include "Interface/Hotkeys.h"
#include "Network/MultiplayerSession.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/ParticleSystem.h"

namespace {

int32_t ApplicationStage(UIEvent& event, void* context)
{
    return static_cast<Application*>(context)->HandleEvent(event);
}

// While the session does not allow local input, events skip the windows and are passed on.
int32_t WindowManagerStage(UIEvent& event, void*)
{
    if (!gptWindowManager)
        return kEventPassOn;
    if (gptGameSession && !gptGameSession->IsLocalInputAllowed())
        return kEventPassOn;
    return gptWindowManager->SendEvent(event);
}

int32_t GameWorldStage(UIEvent& event, void*)
{
    return gptGameSession ? gptGameSession->HandleEvent(event) : kEventPassOn;
}

// The order decides who sees an event first: the application, then the windows, then the game
// world. DispatchEvent passes the number of stages as a literal 3, which has to change along with
// this list.
constexpr DispatchHandler kDispatchStages[] = {ApplicationStage, WindowManagerStage, GameWorldStage};

int32_t DispatchFromInput(UIEvent& event, void* context)
{
    return static_cast<Application*>(context)->DispatchEvent(event);
}

} // namespace

int32_t Application::DispatchEvent(UIEvent& event)
{
    return RunEventDispatch(event, kDispatchStages, 3, this, &quit);
}

// Dispatches at once and returns the result, while PostEvent puts the event in the input manager's
// queue for a later input phase.
int32_t Application::SendEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data)
{
    UIEvent event = UIEvent::Make(code, id, value, value2, data);
    return DispatchEvent(event);
}

void Application::PostEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data)
{
    if (gptInputManager)
        gptInputManager->PostEvent(code, id, value, value2, data);
}

int32_t Application::HandleEvent(UIEvent& event)
{
    if (gptWindowManager) {
        const bool isKey = event.code == kEventKeyDown || event.code == kEventKeyUp;
        // Key events are previewed only while the keyboard is free; other events are previewed
        // whenever a window manager exists. A preview result other than pass-on ends the handling
        // here, before hot keys or screen switches are looked at.
        if (!isKey || gptWindowManager->IsKeyboardFree()) {
            const int32_t preview = gptWindowManager->PreviewEvent(event);
            if (preview != kEventPassOn)
                return preview;
        }
    }
    switch (event.code) {
    case kEventIdle:
        if (gptWindowManager) {
            if (gbOverlaySystemReport)
                gptWindowManager->ShowInfoText(GetSystemReportText());
            if (gbOverlayRendererStats)
                gptWindowManager->ShowInfoText(GetRendererStatisticsText(0));
            if (gbOverlayRendererStats2)
                gptWindowManager->ShowInfoText(GetRendererStatisticsText(1));
        }
        return kEventPassOn;
    case kEventMenuCommand:
        if (gptDevMenu)
            gptDevMenu->Command(event.value);
        return kEventConsumed;
    case kEventKeyDown:
    case kEventKeyUp:
        // Hot keys rest while the window manager reports the keyboard as taken; the key is then
        // passed on to the later stages.
        if (!gptWindowManager || gptWindowManager->IsKeyboardFree())
            return Hotkeys::Dispatch(event);
        return kEventPassOn;
    case kEventSwitchScreen:
        // The second argument also destroys a running game session, so a screen switch by event
        // does not keep the world.
        SetScreen(event.value, 1);
        return kEventConsumed;
    case kEventQuit:
        quit = 1;
        if (event.value == kQuitFromWindowSystem)
            quitFromWindowSystem = 1;
        return kEventPassOn;
    default:
        return kEventPassOn;
    }
}

void Application::RunInputPhase()
{
    if (!gptInputManager)
        return;
    ::RunInputPhase(*gptInputManager, DispatchFromInput, this);
}

int32_t Application::Frame()
{
    // The flag makes this happen once, and posting before the input phase lets the switch be
    // handled in this same frame.
    if (gCommandLine.goToLobby && !gCommandLine.lobbySwitchPosted) {
        gCommandLine.lobbySwitchPosted = 1;
        PostEvent(kEventSwitchScreen, 0, 5, 0, 0);
    }

    RunInputPhase();

    // A frame run from inside a modal loop is a nested step: the pointer and the wheel belong to
    // the dialog, so the camera takes neither.
    gbCameraInputSuppressed = gptWindowManager && gptWindowManager->GetModalDepth() > 0 ? 1 : 0;

    // Without a game session the frame reports 1.
    int32_t result = 1;
    if (gptGameSession)
        result = gptGameSession->FrameStep();
    if (musicPlayer) {
        if (gptGameSession) {
            musicPlayer->inGame = 1;
        } else if (musicPlayer->inGame) {
            if (gptSoundSystem)
                gptSoundSystem->StartMusicFade(1);
            musicPlayer->inGame = 0;
        }
    }

    // A world without a current camera gets the game camera before the frame is drawn.
    if (gptWorld && !gptWorld->GetCurrentCamera())
        gptWorld->SetCurrentCamera(gptGameCamera);
    if (musicPlayer)
        musicPlayer->Tick();
    if (gptSoundSystem)
        gptSoundSystem->Tick();
    ParticleSystem::UpdateAll();
    if (gptParticleManager)
        gptParticleManager->UpdateAll(0);

    // A result of 0 from the session's tick means that it is over; it is ended before this frame
    // is drawn.
    if (gptMultiplayerSession && gptMultiplayerSession->Tick() == 0)
        EndMultiplayerSession();

    Render();

    // The request is made after drawing, so it takes effect in a later frame. The flag is cleared
    // even when there is no scene.
    if (savedGameLoaded) {
        savedGameLoaded = 0;
        if (Scene* scene = GetWorldScene())
            scene->refreshRequests[0] = scene->refreshRequests[1] = 1;
    }

    if (gpfnFrameObserver)
        gpfnFrameObserver();
    return result;
}

// Draws from back to front: the scene is requested, the interface and the latency overlay follow,
// and then the frame is presented. The counter goes up and down in pairs, so a Render called from
// inside another shows as 2.
void Application::Render()
{
    ++renderNesting;
    if (gptGameSession && gptWorld)
        gptWorld->RequestSceneDraw();
    if (gptWindowManager) {
        // Hiding the interface leaves out the windows but not the latency overlay.
        if (!settings.HideInterface())
            gptWindowManager->Draw();
        if (gptMultiplayerSession)
            gptMultiplayerSession->DrawLatencyOverlay();
    }
    if (gptWorld)
        gptWorld->PresentFrame();
    --renderNesting;
}
