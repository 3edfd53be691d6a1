/*
 * Supplies a one-entry hotkey table and hands it to the key bindings; its action flips the
 * session's latency overlay, or does nothing without a session, and an out-of-range lookup gets
 * entry 0.
 */
#include "App/SessionHotkeys.h"

#include "Network/MultiplayerSession.h"

namespace {

constexpr int32_t kCtrl = 4; // modifier bit of the bindings
constexpr int32_t kKeyN = 0x4E;

int32_t ToggleConnectionTimes()
{
    if (gptMultiplayerSession)
        gptMultiplayerSession->ToggleLatencyOverlay();
    return 0;
}

const HotkeyAction kActions[kSessionHotkeyActionCount] = {
    {ToggleConnectionTimes, kKeyN, kCtrl, 3453, 0},
};

} // namespace

const HotkeyAction& GetSessionHotkeyAction(int32_t index)
{
    return kActions[index < 0 || index >= kSessionHotkeyActionCount ? 0 : index];
}

void AddSessionHotkeyActions()
{
    Hotkeys::AddActions(kActions, kSessionHotkeyActionCount);
}
