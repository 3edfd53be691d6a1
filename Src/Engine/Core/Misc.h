#pragma once
// The end of the program on an error it cannot go on from, and the visibility counter of the mouse
// cursor that the fatal-error path and the mouse cursor object share.

#include <cstdint>

// Shows the cursor, logs the message, shows it in a stop box captioned with text 68 (without a
// message only text 69 is logged), restores the Scroll Lock state and ends the process with exit
// code 1. Runs once: a fatal error raised while one is being handled returns to its caller.
void FatalError(const char* message);

// Test hook, set only by fuzz targets and tests: while set, FatalError hands its message (or text
// 69) to the hook and returns to its caller instead of ending the program, as a nested fatal error
// does. Every caller of FatalError copes with that return, so a reader's refusal of damaged input
// can be watched from inside one process.
extern void (*gpfnFatalErrorHook)(const char* message);

// True once FatalError has begun; from then on every control counts as hidden and disabled.
int32_t IsFatalErrorActive();

// Show (non-zero) or hide (0) the mouse cursor. The counter starts at 1 (shown); a result other
// than 0 or 1 is put back to 1.
void ShowMouseCursor(int32_t show);
int32_t GetMouseCursorShowCounter();

// Slots through which the engine's shell takes part without the core knowing it: the platform
// cursor and the exclusive mouse follow the visibility, and the Scroll Lock state is put back.
// An empty slot is not called.
extern void (*gpfnApplyCursorVisibility)(int32_t visible);
extern void (*gpfnRestoreScrollLockState)();
