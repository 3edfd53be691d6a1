#pragma once
// The multiplayer session's key: Ctrl+N shows or hides the players' connection times.

#include "Interface/Hotkeys.h"

constexpr int32_t kSessionHotkeyActionCount = 1;

const HotkeyAction& GetSessionHotkeyAction(int32_t index);
// Adds the table to the key bindings.
void AddSessionHotkeyActions();
