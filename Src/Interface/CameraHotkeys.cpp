/*
 * Registers a constant table of camera actions with Hotkeys and gives callers single entries by
 * index.
 */
#include "Interface/CameraHotkeys.h"

#include "World/GameCamera.h"

namespace {

constexpr int32_t kShift = 1; // modifier bit of the bindings
constexpr int32_t kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28;

// An arrow key appears twice, so the modifier column is what separates moving from zooming and
// rotating.
const HotkeyAction kActions[kCameraHotkeyActionCount] = {
    {CameraKeyForward, kKeyUp, 0, 3466, 0},
    {CameraKeyBackward, kKeyDown, 0, 3467, 0},
    {CameraKeyLeft, kKeyLeft, 0, 3468, 0},
    {CameraKeyRight, kKeyRight, 0, 3469, 0},
    {CameraKeyZoomIn, kKeyUp, kShift, 3470, 0},
    {CameraKeyZoomOut, kKeyDown, kShift, 3471, 0},
    {CameraKeyRotateLeft, kKeyLeft, kShift, 3472, 0},
    {CameraKeyRotateRight, kKeyRight, kShift, 3473, 0},
};

} // namespace

const HotkeyAction& GetCameraHotkeyAction(int32_t index)
{
    // An index outside 0..7 falls back to entry 0, so the reference is valid for any input.
    return kActions[index < 0 || index >= kCameraHotkeyActionCount ? 0 : index];
}

void AddCameraHotkeyActions()
{
    Hotkeys::AddActions(kActions, kCameraHotkeyActionCount);
}
