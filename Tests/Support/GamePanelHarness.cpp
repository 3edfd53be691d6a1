/*
 * Fills the interface's global pointers, adds a game window to the window manager and hands
 * control events straight to the open panel, past the input and window managers.
 */
#include "Support/GamePanelHarness.h"

#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"

GamePanelHarness::GamePanelHarness()
{
    gptInputManager = CreateObject<InputManager>();
    gptWindowManager = CreateObject<WindowManager>();
    gptMouseCursor = CreateObject<MouseCursor>();
    mGameWindow = CreateObject<GameWindow>();
    gptWindowManager->AddWindow(mGameWindow, 1);
}

GamePanelHarness::~GamePanelHarness()
{
    // The window leaves the manager while both still exist; the rest is destroyed in reverse order
    // of creation.
    gptWindowManager->RemoveWindow(mGameWindow);
    DestroyObject(mGameWindow);
    DestroyObject(gptMouseCursor);
    DestroyObject(gptWindowManager);
    DestroyObject(gptInputManager);
}

Window* GamePanelHarness::Panel() const
{
    return mGameWindow->GetPanel();
}

bool GamePanelHarness::Shown(int32_t id) const
{
    const Control* control = Panel() ? Panel()->FindControl(id) : nullptr;
    // A missing panel or control counts as not shown.
    return control && (control->GetState() & kStateVisible);
}

void GamePanelHarness::Press(int32_t id) const
{
    // The event is built by hand, and without an open panel it is dropped.
    UIEvent press = UIEvent::Make(kEventControlPressed, id, 0, 0, 0);
    if (Panel())
        Panel()->HandleEvent(press);
}

void GamePanelHarness::Click(int32_t id) const
{
    UIEvent click = UIEvent::Make(kEventControlClicked, id, 0, 0, 0);
    if (Panel())
        Panel()->HandleEvent(click);
}
