// Stand-in for the game settings file: the defaults the start-up reads (skip the intro, show the
// interface, camera mode 0); nothing is read from or written to disk yet.
#include "App/Application.h"

#include <cstring>

void Application::LoadSettings(int32_t /*withEngineSettings*/)
{
    std::memset(settings.bytes, 0, sizeof settings.bytes);
    settings.SetInt(56, 1); // skip the intro: there is no intro video yet
}

void Application::ApplyDetailSettings(int32_t, int32_t) {}

void Application::AutoConfigureGraphics() {}
