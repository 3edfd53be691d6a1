// Stand-in for the key bindings: the actions added are bound, each to its default key; there are no
// named actions and no bindings file yet.
#include "Interface/Hotkeys.h"

#include "Engine/UI/UIEvent.h"

#include <vector>

namespace {

struct ActionTable {
    const HotkeyAction* actions;
    int32_t count;
};

std::vector<ActionTable> gActionTables;

// Modifier bits of the bindings from the event's flags.
int32_t ModifiersOf(uint32_t flags)
{
    int32_t modifiers = 0;
    if (flags & (kFlagLeftShift | kFlagRightShift))
        modifiers |= 1;
    if (flags & kFlagAlt)
        modifiers |= 2;
    if (flags & kFlagCtrl)
        modifiers |= 4;
    return modifiers;
}

} // namespace

namespace Hotkeys {

void AddActions(const HotkeyAction* actions, int32_t count)
{
    if (actions && count > 0)
        gActionTables.push_back({actions, count});
}

void ClearActions()
{
    gActionTables.clear();
}

void Init(int32_t) {}

int32_t Dispatch(const UIEvent& event, bool developerKeys)
{
    if (event.code != kEventKeyDown)
        return kEventPassOn;
    const int32_t modifiers = ModifiersOf(event.flags);
    for (const ActionTable& table : gActionTables) {
        for (int32_t i = 0; i < table.count; ++i) {
            const HotkeyAction& action = table.actions[i];
            if (action.virtualKey != event.value || action.modifiers != modifiers ||
                (action.developer && !developerKeys))
                continue;
            action.handler();
            return kEventConsumed;
        }
    }
    return kEventPassOn;
}

int32_t GetKey(const char*)
{
    return 0;
}

int32_t FindByCallback(int32_t (*handler)(), int32_t& key, int32_t& flags)
{
    for (const ActionTable& table : gActionTables) {
        for (int32_t i = 0; i < table.count; ++i) {
            const HotkeyAction& action = table.actions[i];
            if (action.handler != handler || action.virtualKey < 0 || action.virtualKey > 254)
                continue;
            key = action.virtualKey;
            flags = 0;
            if (action.modifiers & 1)
                flags |= kFlagLeftShift;
            if (action.modifiers & 2)
                flags |= kFlagAlt;
            if (action.modifiers & 4)
                flags |= kFlagCtrl;
            return 1;
        }
    }
    return 0;
}

void Shutdown() {}

} // namespace Hotkeys
