// "data\configuration\game.cfg": the settings block read byte for byte, or its defaults written.
#include "App/Application.h"

#include "App/CommandLine.h"
#include "App/DetailLevels.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/WindowManager.h"
#include "Platform/Os/PathResolver.h"

#include <cstring>

namespace {

// The whole block of a file of the current version, or false (missing, other version, truncated).
bool ReadSettingsFile(GameSettings& block, bool& outdated)
{
    outdated = false;
    if (!FileLayerExists(kGameSettingsFile))
        return false;
    const int32_t slot = OpenStream(kGameSettingsFile, kStreamReadDisk, 0, 0);
    if (slot < 0)
        return false;
    int32_t version = 0;
    const bool complete = ReadStream(slot, &version, 4) == 4 && version == kGameSettingsVersion &&
                          ReadStream(slot, &block, int32_t(sizeof block)) == int32_t(sizeof block);
    CloseStream(slot);
    outdated = !complete;
    return complete;
}

} // namespace

void Application::LoadSettings(int32_t withEngineSettings)
{
    if (withEngineSettings && gptWorld)
        gptWorld->LoadSettings();

    bool outdated = false;
    if (!gCommandLine.settingsBypass) {
        GameSettings block;
        if (ReadSettingsFile(block, outdated)) {
            settings = block;
            ClampGameSettings(settings);
            return;
        }
    }
    // An outdated file means the engine settings are rewritten too; before the World exists that
    // waits until it has started.
    ResetSettings(0);
    if (outdated && !gptWorld)
        engineSettingsRewritePending = 1;
    SaveSettings(withEngineSettings || outdated);
}

bool Application::SaveSettings(int32_t withEngineSettings)
{
    bool saved = true;
    if (withEngineSettings && gptWorld)
        saved = gptWorld->SaveSettings();
    OsCreateFolders("data\\configuration");
    const int32_t slot = OpenStream(kGameSettingsFile, kStreamWriteMemory, 200000, 0);
    if (slot < 0) {
        LogLine("game.cfg cannot be written");
        return false;
    }
    const int32_t version = kGameSettingsVersion;
    WriteStream(slot, &version, 4);
    WriteStream(slot, &settings, int32_t(sizeof settings));
    if (!CloseStream(slot)) {
        LogLine("game.cfg cannot be written");
        return false;
    }
    return saved;
}

void Application::ResetSettings(int32_t kind)
{
    std::memset(&settings, 0, sizeof settings);
    settings.detailLevels[0] = kDefaultDetailPreset;
    SetDetailPreset(kDefaultDetailPreset);
    ApplyDetailSettings(-2, 1);
    FillGameSettingsDefaults(settings, kind);
    gCommandLine.settingsBypass = 0;
}

void Application::RefreshMapOverview()
{
    // The game window's map overview (control 2056) rebuilds its picture.
    if (gptWindowManager)
        gptWindowManager->PostEvent(186, 2056, 0, 0, 0);
}
