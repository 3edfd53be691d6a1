// Stand-in: the game window comes with the player interface. This one keeps its mode and the last
// control message it was sent.
#include "Interface/GameWindow.h"

GameWindow* gptGameWindow = nullptr;
int32_t gbTutorialRunning = 0;

void GameWindow::SetMode(int32_t mode, int32_t)
{
    mMode = mode;
}

int32_t GameWindow::SendControl(int32_t code, int32_t id, int32_t, int32_t, intptr_t)
{
    lastControlCode = code;
    lastControlId = id;
    return 1;
}

void GameWindow::RefreshStatusField() {}

void GameWindow::RefreshDateField() {}

bool GameWindow::IsViewVisible() const
{
    return true;
}
