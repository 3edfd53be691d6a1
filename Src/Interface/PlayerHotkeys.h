#pragma once
// The player's hot-key commands: the game window's panels and overview pages, the ledger pages,
// camera bookmarks, finding a city, the game speed, saving and loading, the ticker and newspaper,
// the chat line, display switches, the current train's commands, the map editor switch, undoing
// track and the typed codes. Each consumes its key (returns 0), except the chat line outside a
// started multiplayer game, which passes it on.

#include "Interface/Hotkeys.h"

#include <cstdint>

constexpr int32_t kPlayerHotkeyActionCount = 74;
const HotkeyAction& GetPlayerHotkeyAction(int32_t index);
// Adds the player's commands to the key bindings.
void AddPlayerHotkeyActions();

// The two questions of the map editor switch are asked once a run; this asks them again (tests).
void ResetEditorSwitchQuestions();
