// Stand-in: the game window comes with the player interface.
#include "Interface/GameWindow.h"

GameWindow* gptGameWindow = nullptr;

void GameWindow::SetMode(int32_t, int32_t) {}
