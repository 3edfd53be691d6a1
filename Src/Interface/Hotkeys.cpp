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
        return 1;
    const int32_t modifiers = ModifiersOf(event.flags);
    for (const ActionTable& table : gActionTables) {
        for (int32_t i = 0; i < table.count; ++i) {
            const HotkeyAction& action = table.actions[i];
            if (action.virtualKey != event.value || action.modifiers != modifiers ||
                (action.developer && !developerKeys))
                continue;
            action.handler();
            return 0;
        }
    }
    return 1;
}

int32_t GetKey(const char*)
{
    return 0;
}

void Shutdown() {}

} // namespace Hotkeys
