// Stand-in for the display modes and the main window of the World: no modes are listed, the
// chosen size is the one asked for, the main window opens in a window of that size and frames are
// cleared. The display layer proper (modes, full screen, device, scene and renderer) replaces it.
#include "Engine/Shell/World.h"

#include "Platform/Window/MainWindow.h"

void World::EnumerateDisplayModes()
{
    mDisplayModeCount = 0;
}

int32_t World::ChooseDisplayMode(int32_t width, int32_t height, int32_t /*colourBits*/)
{
    mDisplayWidth = width > 0 ? width : 1024;
    mDisplayHeight = height > 0 ? height : 768;
    return 0;
}

void World::OpenDisplay(int32_t /*fullscreen*/, int32_t /*modeIndex*/)
{
    PlatformWindowOpen({gszWindowTitle, mDisplayWidth, mDisplayHeight, false});
}

void World::CloseDisplay(int32_t /*final*/)
{
    PlatformWindowClose();
}

void World::PresentFrame()
{
    mDrawScene = 0;
    PlatformWindowPresent();
}

int32_t World::QueryDeviceTextureMemory() const
{
    return 0;
}
