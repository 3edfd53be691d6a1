#pragma once
// The keyboard beyond its events: modifiers held and the Scroll Lock toggle.

bool PlatformIsCtrlDown();
bool PlatformGetScrollLock();
// Sets the toggle the program sees. The keyboard's light itself is not reachable through the
// window system on every host; the toggle follows the program's wish.
void PlatformSetScrollLock(bool on);
// Queues a synthetic press and release of Scroll Lock, as a key driver would send them.
void PlatformPushScrollLockKeys();
