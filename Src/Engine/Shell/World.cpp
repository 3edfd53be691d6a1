// Stand-in for the engine main object: it opens the pack system, the main window and the input
// queue only. The engine start-up proper (settings, display modes, scene, sound, window manager)
// replaces it.
#include "Engine/Shell/World.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Scene/Model.h"
#include "Engine/Shell/InputManager.h"
#include "Platform/Window/MainWindow.h"

World* gptWorld = nullptr;
char gszWindowTitle[256] = "Fennic 3D Engine";
int32_t giWindowIcon = 0;

World::World()
{
    gptWorld = this;
}

World::~World()
{
    if (gptWorld == this)
        gptWorld = nullptr;
}

int32_t World::Startup(int32_t width, int32_t height)
{
    mWidth = width > 0 ? width : 1024;
    mHeight = height > 0 ? height : 768;
    gptPackSystem = CreateObject<PackSystem>(); // scans the data directories, opens the packs
    RegisterModelResource();
    gptInputManager = CreateObject<InputManager>();
    PlatformWindowOpen({gszWindowTitle, mWidth, mHeight, false});
    mStarted = 1;
    return 1;
}

void World::Shutdown()
{
    if (!mStarted)
        return;
    PlatformWindowClose();
    DestroyObject(gptPackSystem); // reports the resources still held
    DestroyObject(gptInputManager);
    UnloadLanguage();
    CloseAllStreams();
    mStarted = 0;
}

void World::PresentFrame()
{
    mSceneDrawRequested = 0;
    PlatformWindowPresent();
}
