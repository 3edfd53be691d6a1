#pragma once
// The eight camera key actions (move forward, back and sideways, zoom, rotate), bound to the arrow
// keys and Shift with the arrow keys. Their handlers belong to the game camera, which polls the
// bound keys every frame.

#include "Interface/Hotkeys.h"

#include <cstdint>

constexpr int32_t kCameraHotkeyActionCount = 8;
const HotkeyAction& GetCameraHotkeyAction(int32_t index);
// Adds the camera's actions to the key bindings.
void AddCameraHotkeyActions();
