/*
 * Registers the camera actions before Hotkeys::Init, and on destruction shuts the hotkeys down
 * before clearing the actions.
 */
#include "Support/CameraKeyBindings.h"

#include "Interface/CameraHotkeys.h"
#include "Interface/Hotkeys.h"

CameraKeyBindings::CameraKeyBindings()
{
    AddCameraHotkeyActions();
    Hotkeys::Init(0);
}

CameraKeyBindings::~CameraKeyBindings()
{
    Hotkeys::Shutdown();
    Hotkeys::ClearActions();
}
