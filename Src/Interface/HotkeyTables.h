#pragma once
// The fixed tables of the key bindings: the keys that can be bound with their names, and the 113
// actions of the game with their name texts, default keys, flags and the defaults of the other
// languages.

#include "Interface/Hotkeys.h"

#include <cstdint>
#include <vector>

struct KeyNameEntry {
    int32_t usable;
    int32_t key;        // virtual key
    int32_t textNumber; // the name's text, 0 none
    // The name when the row has no text, the text is empty or it holds a character a line of the
    // bindings file cannot carry (";" begins a comment there, "=" ends the name).
    const char* literal;
};

constexpr int32_t kKeyNameCount = 91;
extern const KeyNameEntry kKeyNames[kKeyNameCount];

// Flags of an action row.
enum : int32_t {
    kHotkeyDeveloper = 1,  // D
    kHotkeyTutorial = 2,   // T
    kHotkeyOnKeyUp = 4,    // U
};

struct HotkeyActionRow {
    int32_t nameText;
    int32_t key;
    int32_t modifier;
    int32_t flags;
    HotkeyAlternatives alternatives;
};

extern const HotkeyActionRow kHotkeyActionRows[Hotkeys::kActionCount];

namespace Hotkeys {
// Every binding, in order.
std::vector<const HotkeyBinding*> BindingsInOrder();
} // namespace Hotkeys
