#pragma once
// Process-wide function slots through which the engine reaches the application without depending
// on it. An empty slot is not called.

#include <cstdint>

struct UIEvent;

extern void (*gpfnAutoConfigure)();                  // graphics auto-configuration
extern int32_t (*gpfnAppFrame)();                    // one main-loop iteration (every modal loop runs it)
extern int32_t (*gpfnAppEventFilter)(UIEvent& event); // the application's event handler
extern void (*gpfnShowDevMenu)();
extern void (*gpfnHideDevMenu)();
extern void (*gpfnStartFrontEndMusic)();            // the music player starts and fades in
extern void (*gpfnSetFrontEndMusicPlaying)(int32_t on); // the music player may (1) or may not (0) start tracks
// Counts a modal window of the interface (the message dialog, the win and lose screen): at the
// first level a running single-player game pauses, and its speed comes back when the last level
// is left.
extern void (*gpfnEnterModal)();
extern void (*gpfnLeaveModal)();
