#pragma once
// The loading-progress pump: long steps anywhere in the program (terrain builds, the loading of a
// game) call RunLoadingPump between their parts so the loading screen stays alive. The application
// fills the slot while it shows a loading screen; an empty slot is not called.

extern void (*gpfnLoadingPump)();

// Keeps the loading screen alive during a long step; nothing while no pump is set.
inline void RunLoadingPump()
{
    if (gpfnLoadingPump)
        gpfnLoadingPump();
}
