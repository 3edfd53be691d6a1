// Stand-in for the key bindings: only the application's actions are bound, each to its default
// key; there are no named actions, no bindings file and no other actions yet.
#include "Interface/Hotkeys.h"

#include "App/Application.h"
#include "App/HotkeyActions.h"
#include "Engine/UI/UIEvent.h"

namespace {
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

void Init(int32_t) {}

int32_t Dispatch(const UIEvent& event)
{
    if (event.code != kEventKeyDown)
        return 1;
    const int32_t modifiers = ModifiersOf(event.flags);
    const bool developer = gptApplication && gptApplication->settings.developerHotkeys;
    for (int32_t i = 0; i < kHotkeyActionCount; ++i) {
        const HotkeyActionRow& row = GetHotkeyAction(i);
        if (row.virtualKey != event.value || row.modifiers != modifiers || (row.developer && !developer))
            continue;
        row.handler();
        return 0;
    }
    return 1;
}

int32_t GetKey(const char*)
{
    return 0;
}

void Shutdown() {}

} // namespace Hotkeys
