#pragma once
// The tutorial as the rest of the interface sees it: whether it runs and which control its current
// step lets the player use.

#include <cstdint>

// Set while the tutorial runs.
extern int32_t gbTutorialRunning;

// The tutorial runs.
bool IsTutorialActive();
// The control the current step waits for (0 when it waits for none); only meaningful while the
// tutorial runs.
int32_t GetTutorialAllowedId();
