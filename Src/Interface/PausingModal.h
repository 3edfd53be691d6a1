#pragma once
// The front-end windows that run modally over a game (the win/lose window, the high scores, the
// demo windows) pause the game while they are open, as the message dialog does.

class Window;

// Runs the window modally at layer 20 with the game paused meanwhile, then removes it from the
// window manager (the caller still owns it).
void RunPausingModal(Window* window);
