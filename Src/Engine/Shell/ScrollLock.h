#pragma once
// The Scroll Lock state: remembered at start and put back at the end of the program; the camera
// mode drives it while the game runs.

#include <cstdint>

// Sets the toggle to on or off by sending the program a Scroll Lock press and release, which the
// window procedure swallows; nothing when it already is so.
void SetScrollLockLight(int32_t on);
void SaveScrollLockState();
void RestoreScrollLockState();
