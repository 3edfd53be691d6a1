// Stand-in for the hot-key actions: the camera mode is kept in the settings, the overlays are off.
#include "App/HotkeyActions.h"

#include "App/Application.h"

int32_t gbOverlaySystemReport = 0;
int32_t gbOverlayRendererStats = 0;
int32_t gbOverlayRendererStats2 = 0;

void Application::SetCameraMode(int32_t mode)
{
    settings.SetInt(156, mode);
}
