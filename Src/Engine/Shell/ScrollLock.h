#pragma once
// The Scroll Lock state at start, put back at the end of the program (the camera mode drives the
// light while the game runs).

void SaveScrollLockState();
void RestoreScrollLockState();
