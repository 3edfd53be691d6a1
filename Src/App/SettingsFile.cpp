// "data\configuration\game.cfg": the settings block read byte for byte, or its defaults written.
#include "App/Application.h"

#include "App/CommandLine.h"
#include "App/DetailLevels.h"
#include "Engine/Core/SettingsBlockFile.h"
#include "Engine/Shell/World.h"

#include <cstring>

void Application::LoadSettings(int32_t withEngineSettings)
{
    if (withEngineSettings && gptWorld)
        gptWorld->LoadSettings();

    SettingsFileState state = SettingsFileState::Missing;
    if (!gCommandLine.settingsBypass) {
        GameSettings block;
        state = ReadSettingsBlock(kGameSettingsFile, kGameSettingsVersion, &block, int32_t(sizeof block), 0);
        if (state == SettingsFileState::Complete) {
            settings = block;
            ClampGameSettings(settings);
            return;
        }
    }
    // An outdated file means the engine settings are rewritten too; before the World exists that
    // waits until it has started.
    const bool outdated = state == SettingsFileState::Outdated;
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
    const bool written =
        WriteSettingsBlock(kGameSettingsFile, kGameSettingsVersion, &settings, int32_t(sizeof settings), 0);
    return written && saved;
}

void Application::ResetSettings(int32_t kind)
{
    std::memset(&settings, 0, sizeof settings);
    SetDetailPreset(kDefaultDetailPreset);
    ApplyDetailSettings(-2, 1);
    FillGameSettingsDefaults(settings, kind);
    gCommandLine.settingsBypass = 0;
}
