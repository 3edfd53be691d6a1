#pragma once
// The front-end windows that run modally over a game (the win/lose window, the high scores, the
// demo windows) pause the game while they are open, as the message dialog does.

#include <cstdint>

class Window;

// Runs the window modally at the layer (20 unless given) with the game paused meanwhile, the
// keyboard first in the edit field of `focusId` (0 none), then removes it from the window manager
// (the caller still owns it). The id the modal loop ended with (0 without one).
int32_t RunPausingModal(Window* window, int32_t focusId = 0, int32_t layer = 20);
