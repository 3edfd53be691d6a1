#pragma once
// The window procedure of the main window: the platform's events become input events, focus
// changes, the window's position, the quit request and the full-screen toggle of a maximize.

#include <cstdint>

struct PlatformEvent;

// The value of the quit event that the window system asked for (the window closed, Alt+F4, or the
// process asked to end); the game's own quit posts 0.
constexpr int32_t kQuitFromWindowSystem = 1;

// Handles one event of the main window.
void MainWindowProc(const PlatformEvent& event);
// Takes every pending event of the window system through the window procedure.
void PumpMessages();
// Waits up to `timeoutMs` for an event of the window system and takes it and every further
// pending one through the window procedure. False once the program was asked to quit (a quit
// request waits in the input queue), so that a loop waiting on the window ends.
bool WaitForMessages(int32_t timeoutMs);
// The main window exists and is the foreground window.
bool IsMainWindowForeground();
// In full screen always; else the system pointer lies within the client area.
bool IsCursorInClient();

// Set by the application while the loading screen is shown (a maximize then does nothing).
extern int32_t gbLoadingScreenOpen;
// Above 0 while the program sends itself Scroll Lock keys; the window procedure swallows them.
extern int32_t giScrollLockSynthesis;
