#pragma once
// The main window of the program and its event pump, on SDL2. Runs headless on SDL's offscreen
// driver. Only one main window exists at a time.

#include <cstdint>

struct PlatformWindowDesc {
    const char* title;
    int32_t width;
    int32_t height;
    bool fullscreen;
};

bool PlatformWindowOpen(const PlatformWindowDesc& desc);
void PlatformWindowClose();
bool PlatformWindowIsOpen();
// True while the main window has the keyboard focus (is the foreground window).
bool PlatformWindowHasFocus();
// Shows the frame drawn so far (a cleared frame until the renderer draws into it).
void PlatformWindowPresent();

enum class PlatformEventKind : int32_t {
    None,
    Quit,        // the window was closed, or the process was asked to end
    FocusGained,
    FocusLost,
};

struct PlatformEvent {
    PlatformEventKind kind;
};

// Takes the next pending event of the window system; false when there is none.
bool PlatformPollEvent(PlatformEvent& event);
