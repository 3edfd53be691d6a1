#pragma once
// The front-end windows that run modally over a game (the win/lose window, the high scores, the
// demo windows) pause the game while they are open, as the message dialog does.

#include <cstdint>

class Window;

// Runs the window modally at layer 20 with the game paused meanwhile, then removes it from the
// window manager (the caller still owns it). The id the modal loop ended with (0 without one).
int32_t RunPausingModal(Window* window);
