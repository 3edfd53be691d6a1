#pragma once
// The key bindings: actions with their keys, read from and written to "hotkeys\hotkeys.txt".

#include <cstdint>

struct UIEvent;

namespace Hotkeys {
// Re-creates the tables with every action's default key; with 1 also reads the bindings file.
void Init(int32_t readFile);
// Runs the action bound to a key event; 0 when an action ran, 1 otherwise.
int32_t Dispatch(const UIEvent& event);
// The virtual key bound to the named action, 0 when the action is unknown.
int32_t GetKey(const char* actionName);
// Writes the bindings file and frees the tables.
void Shutdown();
} // namespace Hotkeys
