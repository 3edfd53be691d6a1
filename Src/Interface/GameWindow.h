#pragma once
// The in-game window with its tool panels, published in gptGameWindow while it exists.

#include "Engine/UI/Window.h"

#include <cstdint>

class GameWindow : public Window {
public:
    GameWindow();
    ~GameWindow() override;

    // Closes the old panel and opens the panel of the mode for the record (-1 or 0 for none).
    void SetMode(int32_t mode, int32_t recordId);
    int32_t GetMode() const { return mMode; }
    // Modes 0, 13..23 and 26 (the editor tools) go back to mode 0.
    void LeaveEditorModes();

private:
    int32_t mMode = 0;
};

extern GameWindow* gptGameWindow;

// "GameMessage.win" and "GameUppermost.win", each made once and added to the window manager.
void OpenGameMessageWindow();
void CloseGameMessageWindow();
bool IsGameMessageWindowOpen();
void OpenUppermostWindow();
void CloseUppermostWindow();
bool IsUppermostWindowOpen();

// Set while the tutorial runs.
extern int32_t gbTutorialRunning;
