#include "Support/CameraKeyBindings.h"

#include "Interface/CameraHotkeys.h"
#include "Interface/Hotkeys.h"

CameraKeyBindings::CameraKeyBindings()
{
    AddCameraHotkeyActions();
}

CameraKeyBindings::~CameraKeyBindings()
{
    Hotkeys::ClearActions();
}
