#pragma once
// What the controls ask of the tutorial, which the player interface runs: whether it runs, and
// the news that a control was used (the step that waits for it advances). Empty slots are not
// called.

#include <cstdint>

extern int32_t (*gpfnTutorialRunning)();
extern void (*gpfnTutorialControlUsed)(int32_t id);

// The tutorial runs (false with the slot empty).
inline bool TutorialRunning()
{
    return gpfnTutorialRunning && gpfnTutorialRunning() != 0;
}

// A control of that id was used.
inline void NotifyTutorialControlUsed(int32_t id)
{
    if (gpfnTutorialControlUsed)
        gpfnTutorialControlUsed(id);
}
