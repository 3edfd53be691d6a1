// The window manager's modal loop: it takes the events itself while the input queue is suspended
// and runs the main-loop iteration at the frame rate, so the world goes on under the window.
#include "Engine/UI/WindowManager.h"

#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/Window.h"

namespace {

constexpr int32_t kFrameIntervalMs = 20;
// A window that changed the event each time it saw it would hold the loop on one event.
constexpr int32_t kMaxReoffers = 64;

} // namespace

int32_t WindowManager::RunModal(Window* window, int32_t modalFlag, int32_t timeOutMs, int32_t layer, int32_t focusId)
{
    ++modalDepth;
    const int32_t start = GetTickMs();
    if (window) {
        window->header.layer = layer;
        window->modal = modalFlag;
        AddWindow(window, 1);
    }
    if (focusId != 0) {
        Control* control = FindControl(focusId);
        if (control && control->GetType() == kControlEditField)
            static_cast<EditField*>(control)->Focus(kCaretAtEnd);
    }
    int32_t lastFrame = GetTickMs();
    if (gptInputManager)
        gptInputManager->Suspend();
    int32_t result = 0;
    int32_t previousCode = -1;
    bool timed = timeOutMs != 0;
    for (bool running = gptInputManager != nullptr; running;) {
        UIEvent event = gptInputManager->TakeEvent();
        const int32_t codeTaken = event.code;
        for (int32_t offers = 0;; ++offers) {
            if (previousCode == kEventLeftDown) {
                UIEvent press = event;
                press.code = kEventPressHappened;
                SendEvent(press);
            }
            previousCode = event.code;
            const UIEvent snapshot = event;
            int32_t offer = kEventPassOn;
            if (captureControl)
                offer = captureControl->HandleEvent(event);
            if (offer != kEventConsumed && window)
                offer = window->DispatchEvent(event);
            if (codeTaken == kEventKeyDown || codeTaken == kEventLeftDown || codeTaken == kEventRightDown)
                timed = false;
            if (event.code == kEventCloseModal) {
                result = event.id;
                running = false;
                break;
            }
            if (event.code == kEventQuit) {
                gptInputManager->PushEvent(event);
                result = 0;
                running = false;
                break;
            }
            if (offer == kEventPassOn && !(event == snapshot) && offers < kMaxReoffers)
                continue; // the changed event is offered again
            if (offer == kEventPassOn && window) {
                window->HandleEvent(event);
                if (event.code == kEventCloseModal) {
                    result = event.id;
                    running = false;
                }
            }
            break;
        }
        if (!running)
            break;
        if (timed && start + timeOutMs < GetTickMs())
            break;
        if (gptWorld)
            gptWorld->Idle();
        if (GetTickMs() - lastFrame > kFrameIntervalMs || codeTaken == kEventIdle) {
            // Without a main loop to run, nothing can ever end the loop but what is queued.
            if (!gpfnAppFrame && codeTaken == kEventIdle && !timed)
                break;
            if (gpfnAppFrame)
                gpfnAppFrame();
            lastFrame = GetTickMs();
        }
    }
    if (gptInputManager)
        gptInputManager->Resume();
    --modalDepth;
    return result;
}
