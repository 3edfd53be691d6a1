// Stand-in for the game window and its companion windows: empty windows named after their layouts;
// the game window only keeps its mode. The player interface replaces them.
#include "Interface/GameWindow.h"

#include "Engine/UI/WindowManager.h"

GameWindow* gptGameWindow = nullptr;
int32_t gbTutorialRunning = 0;

namespace {
Window* gpGameMessageWindow = nullptr;
Window* gpUppermostWindow = nullptr;
} // namespace

GameWindow::GameWindow() : Window("Game.win")
{
    gptGameWindow = this;
}

GameWindow::~GameWindow()
{
    if (gptGameWindow == this)
        gptGameWindow = nullptr;
}

void GameWindow::SetMode(int32_t mode, int32_t)
{
    mMode = mode;
}

void GameWindow::LeaveEditorModes()
{
    if (mMode == 0 || (mMode >= 13 && mMode <= 23) || mMode == 26)
        mMode = 0;
}

int32_t GameWindow::SendControl(int32_t, int32_t, int32_t, int32_t, intptr_t)
{
    return 1;
}

void GameWindow::RefreshStatusField() {}

void GameWindow::RefreshDateField() {}

bool GameWindow::IsViewVisible() const
{
    return true;
}

void OpenGameMessageWindow()
{
    OpenLayoutWindow(gpGameMessageWindow, "GameMessage.win");
}

void CloseGameMessageWindow()
{
    CloseLayoutWindow(gpGameMessageWindow);
}

bool IsGameMessageWindowOpen()
{
    return gpGameMessageWindow != nullptr;
}

void OpenUppermostWindow()
{
    OpenLayoutWindow(gpUppermostWindow, "GameUppermost.win");
}

void CloseUppermostWindow()
{
    CloseLayoutWindow(gpUppermostWindow);
}

bool IsUppermostWindowOpen()
{
    return gpUppermostWindow != nullptr;
}
