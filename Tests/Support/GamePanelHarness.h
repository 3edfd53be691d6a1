#pragma once
// The interface's input and window managers, the mouse cursor and a game window, for the tests of
// the game window's panels: made after the test's session, gone before it.

#include <cstdint>

class GameWindow;
class Window;

class GamePanelHarness {
public:
    GamePanelHarness();
    ~GamePanelHarness();
    GamePanelHarness(const GamePanelHarness&) = delete;
    GamePanelHarness& operator=(const GamePanelHarness&) = delete;

    GameWindow& Game() const { return *mGameWindow; }
    // The open panel, or null.
    Window* Panel() const;
    // The panel's control of the id is visible.
    bool Shown(int32_t id) const;
    // A press (202) or a click (203) of the control, handed to the panel.
    void Press(int32_t id) const;
    void Click(int32_t id) const;

private:
    GameWindow* mGameWindow = nullptr;
};
