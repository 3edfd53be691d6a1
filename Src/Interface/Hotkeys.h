#pragma once
// The key bindings: 113 named actions, each bound to at most one key with at most one modifier,
// run from the application's key events, listed for the settings window and kept in
// "hotkeys\hotkeys.txt" (read at start-up, written at the end). One module with global state,
// main thread only.

#include <cstdint>

struct UIEvent;

// An action's command; its handler result (kEventConsumed or kEventPassOn) is the key event's.
using HotkeyCallback = int32_t (*)();

// A table of commands other layers add before Init: each is the command of the action whose name
// has the text number `nameText` (its default key, modifier bits and developer flag are the
// table's own record of the action's defaults).
struct HotkeyAction {
    HotkeyCallback handler;
    int32_t virtualKey;
    int32_t modifiers;
    int32_t nameText;
    int32_t developer;
};

// One binding (a record of the pool).
struct HotkeyBinding {
    HotkeyBinding* next;       // in the list of its key
    int32_t developerOnly;     // works and is listed only with the developer option; never written
    int32_t allowedInTutorial;
    int32_t key;               // virtual key, 255 unbound
    char name[128];
    uint32_t nameChecksum;     // Crc32String of the name, case folded
    int32_t modifier;          // 0, 1 Shift, 2 Alt, 4 Ctrl
    int32_t trigger;           // bit 1 key down, bit 2 key up
    int32_t order;             // registration order: of listing and of the file
    HotkeyCallback callback;
};

// One row of a listing in order (overwritten by each step).
struct HotkeyListEntry {
    int32_t developerOnly;
    int32_t allowedInTutorial;
    char keyText[128];
    char name[128];
};

// The default keys of an action under the other languages, in the order French (2), German (1),
// Italian (3), Spanish (4); key 0 keeps the first default, 255 leaves the action unbound.
struct HotkeyAlternatives {
    int32_t key[4];
    int32_t modifier[4];
};

namespace Hotkeys {

constexpr int32_t kNoKey = 255;
constexpr int32_t kShift = 1, kAlt = 2, kCtrl = 4;
constexpr int32_t kOnKeyDown = 1, kOnKeyUp = 2;
constexpr int32_t kActionCount = 113;
constexpr int32_t kPoolSize = 1024;
constexpr const char* kFileName = "hotkeys\\hotkeys.txt";

// Adds a table of commands, matched to the actions by their name text from the next Init on. The
// table stays the caller's and must outlive the bindings.
void AddActions(const HotkeyAction* actions, int32_t count);
// Forgets every table added.
void ClearActions();

// Shutdown, then a fresh pool with every action on its default key; with 1 the bindings file is
// read over them.
void Init(int32_t readFile);
// Writes the bindings file (when there is a pool), frees the pool and empties every list.
void Shutdown();
// The 113 actions of the game in their order.
void RegisterAll();
// 1 when registered; 0 when refused (a key outside the key-name table or more than one
// modifier, or no record left). A binding of the same key and modifier loses its key. An order of
// -1 takes the next number.
int32_t Register(int32_t developerOnly, int32_t allowedInTutorial, int32_t key, int32_t modifier, int32_t trigger,
                 HotkeyCallback callback, const char* name, int32_t order, const HotkeyAlternatives* alternatives);

// The command bound to a key down or up runs; its result, or kEventPassOn when none fired.
int32_t Dispatch(const UIEvent& event);
// 1 when the named action now has the key; an action that had the same key and modifier loses
// its key. 0, with nothing changed, for an unknown name or a key the table does not hold.
int32_t Rebind(int32_t key, int32_t modifier, const char* name);

// 1 when the key is in the key-name table and at most one bit of the flags is set.
int32_t IsValidKey(int32_t key, int32_t flags);
// The modifier code of an event's flags: 1 for either Shift, + 2 for Alt, + 4 for Ctrl.
int32_t ModifierFromEventFlags(uint32_t flags);
// The modifier code as the event flags that report it: Shift 2, Alt 0x20, Ctrl 4.
int32_t EventFlagsFromModifier(int32_t modifier);

// The action of that name (case ignored, the first 127 characters count), or null.
HotkeyBinding* FindByName(const char* name);
// 1 and the key text (empty when unbound) of the named action into `out` (128 bytes); 0 and `out`
// untouched when no action has the name.
int32_t GetKeyText(const char* name, char* out);
// The named action's key (255 unbound), 0 when no action has the name.
int32_t GetKey(const char* name);
// 1 with the key and the modifier as event flags of the first bound action of the command; 0, the
// outputs untouched, when none is bound.
int32_t FindByCallback(HotkeyCallback callback, int32_t& key, int32_t& flags);
// One step of a listing of the actions in order (the developer-only ones only with the developer
// option); null at the end, after which the next call starts again.
const HotkeyListEntry* NextInOrder();

// The name of a key as the files and texts show it ("" for a key outside the table).
const char* GetKeyName(int32_t key);
// "Ctrl+", "Alt+" or "Shift+" and the key's name; empty for key 255.
void FormatKeyText(int32_t key, int32_t modifier, char* out, int32_t capacity);
// A key text split into the names of its key and modifier (each trimmed, 128 bytes).
void SplitKeyText(const char* value, char* keyName, char* modifierName);
// The key of a name: 255 for an empty one, -1 for a name the table does not hold.
int32_t ParseKeyName(const char* name);
// 1, 2 or 4 for the names of Shift, Alt and Ctrl; 0 for anything else.
int32_t ParseModifierName(const char* name);

// The bindings file: 1 read (every line applied that names an action and a key), 0 when it cannot
// be read whole, with nothing changed.
int32_t ReadFile(const char* path);
// 1 written (the header texts, then every action that is not developer-only in order), 0 when
// the file cannot be written.
int32_t WriteFile(const char* path);

} // namespace Hotkeys
