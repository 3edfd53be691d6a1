#pragma once
// The in-game window with its tool panels, published in gptGameWindow while it exists.

#include "Engine/UI/Window.h"
#include "World/GameHost.h"

#include <cstdint>

// Control commands: 101 mark pressed or shown, 135 released or hidden (116, marking a button, is
// the game state's, beside the game window's controls it addresses).
constexpr int32_t kCommandPress = 101;
constexpr int32_t kCommandRelease = 135;

class GameWindow : public Window {
public:
    GameWindow();
    ~GameWindow() override;

    // Closes the old panel and opens the panel of the mode for the record (-1 or 0 for none).
    void SetMode(int32_t mode, int32_t recordId);
    int32_t GetMode() const { return mMode; }
    // Modes 0, 13..23 and 26 (the editor tools) go back to mode 0.
    void LeaveEditorModes();
    // Sends a control message to the window's control of that id; the dispatch result.
    int32_t SendControl(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data);
    // The clock or cash of the status field, and the date field.
    void RefreshStatusField();
    void RefreshDateField();
    // The 3D view control exists and is visible.
    bool IsViewVisible() const;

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
