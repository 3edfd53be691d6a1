/*
 * Starts a World in a game folder made just for it. The folder member is built before the
 * constructor body and becomes the working directory, so the language file, the content and the
 * engine settings are written before Startup runs. The destructor body shuts the World down while
 * that folder still exists, since members are destroyed after it.
 */
#include "Support/StartedWorld.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/EngineSettings.h"
#include "Engine/Shell/World.h"
#include "Support/EngineContent.h"

namespace {

// Writes "engine.cfg" with the defaults; a display size of 0 keeps the default one.
void WriteEngineSettings(bool measureFillRate, int32_t width = 0, int32_t height = 0, bool fullscreen = false)
{
    InitFileSlots();
    World settings;
    settings.ResetSettings(0);
    // Both sizes must be above 0: with 800 and 0 the default size stays and `fullscreen` is
    // ignored too.
    if (width > 0 && height > 0) {
        settings.Settings().screenWidth = width;
        settings.Settings().screenHeight = height;
        settings.Settings().fullscreen = fullscreen ? 1 : 0;
    }
    settings.Settings().fillRateRequest = measureFillRate ? 1 : 0;
    settings.SaveSettings();
}

} // namespace

void WriteDefaultEngineSettings(bool measureFillRate)
{
    WriteEngineSettings(measureFillRate);
}

StartedWorld::StartedWorld(int32_t width, int32_t height, bool fullscreen, const LanguageEntries& texts,
                           bool measureFillRate)
{
    giEngineSettingsPreset = 0;
    WriteLanguageFile(folder, texts.empty() ? LanguageEntries{{3867, "File error opening '%1'"}} : texts);
    WriteEngineContent(folder);
    WriteEngineSettings(measureFillRate, width, height, fullscreen);
    mWorld = CreateObject<World>();
    mWorld->Startup(-1, -1);
}

StartedWorld::~StartedWorld()
{
    if (mWorld) {
        mWorld->Shutdown();
        DestroyObject(mWorld);
    }
}
