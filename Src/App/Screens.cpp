// Stand-in for the screens: the current screen number is kept, no screen window is opened yet.
#include "App/Application.h"

void Application::SetScreen(int32_t screen, int32_t /*destroyWorld*/)
{
    if (screen == currentScreen)
        return;
    currentScreen = screen;
    loadingPumpDisabled = screen == 0;
}
