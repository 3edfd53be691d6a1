/*
 * Passes the platform's window events on to the world and the input manager. PumpMessages and
 * WaitForMessages take events from the platform and hand them to MainWindowProc, which picks the
 * receiver by event kind and sends keys through OnKey. A quit request becomes an event in the
 * input queue, which is where WaitForMessages looks for it. Both receivers are global pointers
 * tested before use, so an event is dropped for a receiver that is null.
 */
#include "Engine/Shell/MainWindowProc.h"

#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/Shell/World.h"
#include "Platform/Window/Window.h"

int32_t gbLoadingScreenOpen = 0;
int32_t giScrollLockSynthesis = 0;

namespace {

constexpr int32_t kKeyScrollLock = 0x91;
constexpr int32_t kKeyF4 = 0x73;

void PostQuit()
{
    if (gptInputManager)
        gptInputManager->PostEvent(kEventQuit, 0, kQuitFromWindowSystem, 0, 0);
}

void OnKey(const PlatformEvent& event)
{
    // Keys of the window system get its default handling, of which Alt+F4 closes the window.
    if (event.systemKey) {
        if (event.kind == PlatformEventKind::KeyDown && event.virtualKey == kKeyF4)
            PostQuit();
        return;
    }
    // This test stands before both receivers, so neither the world nor the input manager sees the
    // press or the release.
    if (giScrollLockSynthesis > 0 && event.virtualKey == kKeyScrollLock)
        return;
    if (gptWorld) {
        if (event.kind == PlatformEventKind::KeyDown)
            gptWorld->PressKey(event.virtualKey);
        else
            gptWorld->ReleaseKey(event.virtualKey);
    }
    if (gptInputManager)
        gptInputManager->OnKeyMessage(event);
}

} // namespace

void MainWindowProc(const PlatformEvent& event)
{
    switch (event.kind) {
    case PlatformEventKind::Quit:
        PostQuit();
        break;
    case PlatformEventKind::Moved:
        if (gptWorld)
            gptWorld->OnWindowMoved(event.x, event.y);
        break;
    case PlatformEventKind::FocusGained:
        if (gptInputManager)
            gptInputManager->RefreshModifiers();
        break;
    case PlatformEventKind::FocusLost:
        if (gptInputManager)
            gptInputManager->ClearKeys();
        break;
    case PlatformEventKind::Maximize:
        // Full screen passes 0 and a window passes 1, so repeated maximizes switch back and forth
        // in the current display mode.
        if (!gbLoadingScreenOpen && gptWorld && gptWorld->HasMainWindow())
            gptWorld->ReopenDisplay(gptWorld->IsFullscreen() ? 0 : 1, gptWorld->GetCurrentDisplayMode());
        break;
    case PlatformEventKind::KeyDown:
    case PlatformEventKind::KeyUp:
        OnKey(event);
        break;
    case PlatformEventKind::PointerMoved:
    case PlatformEventKind::ButtonDown:
    case PlatformEventKind::ButtonUp:
    case PlatformEventKind::Wheel: {
        // While the mouse is held exclusively its polls are the pointer, not the window's events.
        MouseDevice* mouse = gptWorld ? gptWorld->GetMouseDevice() : nullptr;
        if (mouse && mouse->IsAcquired())
            break;
        if (gptInputManager)
            gptInputManager->OnMouseMessage(event);
        break;
    }
    default:
        break;
    }
}

void PumpMessages()
{
    PlatformEvent event;
    while (PlatformPollEvent(event))
        MainWindowProc(event);
}

bool WaitForMessages(int32_t timeoutMs)
{
    PlatformEvent event;
    // The wait already takes the first event out of the queue, so it is handled here before the
    // rest are pumped; a timeout leaves just the quit check.
    if (PlatformWaitEvent(event, timeoutMs)) {
        MainWindowProc(event);
        PumpMessages();
    }
    return !(gptInputManager && gptInputManager->HasEvent(kEventQuit));
}

bool IsMainWindowForeground()
{
    return PlatformWindowIsOpen() && PlatformWindowHasFocus();
}

bool IsCursorInClient()
{
    if (gptWorld && gptWorld->IsFullscreen())
        return true;
    int32_t x = 0, y = 0;
    if (!gptWorld || !PlatformGetPointerPosition(x, y))
        return false;
    // The upper bounds are exclusive: at a width of 800, x = 799 is inside and x = 800 is outside.
    return x >= 0 && x < gptWorld->GetDisplayWidth() && y >= 0 && y < gptWorld->GetDisplayHeight();
}
