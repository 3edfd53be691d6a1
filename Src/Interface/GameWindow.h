#pragma once
// The in-game window with its tool panels.

#include <cstdint>

class GameWindow {
public:
    // Closes the old panel and opens the panel of the mode for the record (-1 or 0 for none).
    void SetMode(int32_t mode, int32_t recordId);
};

extern GameWindow* gptGameWindow;
