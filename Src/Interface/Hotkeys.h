#pragma once
// The key bindings: actions with their keys, read from and written to "hotkeys\hotkeys.txt".

#include <cstdint>

struct UIEvent;

// A bindable action: what runs, its default key and modifier bits (1 Shift, 2 Alt, 4 Ctrl), the
// text number of its name, and whether only the developer keys run it. Every handler returns 0.
struct HotkeyAction {
    int32_t (*handler)();
    int32_t virtualKey;
    int32_t modifiers;
    int32_t nameText;
    int32_t developer;
};

namespace Hotkeys {
// Adds a table of actions, bound to their default keys from the next Init on. The table stays the
// caller's and must outlive the bindings.
void AddActions(const HotkeyAction* actions, int32_t count);
// Forgets every table added.
void ClearActions();
// Re-creates the tables with every action's default key; with 1 also reads the bindings file.
void Init(int32_t readFile);
// Runs the action bound to a key event, developer actions only while `developerKeys` is on:
// kEventConsumed when an action ran, kEventPassOn otherwise.
int32_t Dispatch(const UIEvent& event, bool developerKeys);
// The virtual key bound to the named action, 0 when the action is unknown.
int32_t GetKey(const char* actionName);
// 1 with the key and the modifier as event flags (Shift 2, Alt 0x20, Ctrl 4) of the first bound
// action whose handler it is; 0, with the outputs untouched, when there is none.
int32_t FindByCallback(int32_t (*handler)(), int32_t& key, int32_t& flags);
// Writes the bindings file and frees the tables.
void Shutdown();
} // namespace Hotkeys
