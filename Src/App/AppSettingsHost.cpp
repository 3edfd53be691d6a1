/*
 * Passes requests straight on to the one Application object, except the full-screen switch, which
 * runs the hotkey action instead. Nothing is stored here: while gptApplication is null, the
 * queries answer 0 and the changes passed to it are dropped.
 */
#include "App/AppSettingsHost.h"

#include "App/Application.h"
#include "App/HotkeyActions.h"
#include "App/MusicPlayer.h"

int32_t AppSettingsHost::GetDetailLevel(int32_t channel)
{
    return gptApplication ? gptApplication->GetDetailLevel(channel) : 0;
}

void AppSettingsHost::SetDetailLevel(int32_t channel, int32_t level)
{
    if (gptApplication)
        gptApplication->SetDetailLevel(channel, level, 1);
}

void AppSettingsHost::SetCameraMode(int32_t mode)
{
    if (gptApplication)
        gptApplication->SetCameraMode(mode);
}

void AppSettingsHost::BuildDaylightTable()
{
    if (gptApplication)
        gptApplication->BuildDaylightTable();
}

void AppSettingsHost::ToggleFullscreen()
{
    HotKeyToggleFullscreen();
}

void AppSettingsHost::NextMusicTrack()
{
    // The player is created late in StartUp and destroyed early in ShutDown, so it can be null
    // while the application exists.
    if (gptApplication && gptApplication->musicPlayer)
        gptApplication->musicPlayer->NextTrack();
}

int32_t AppSettingsHost::IsWeatherOverridden()
{
    return gptApplication ? gptApplication->IsWeatherOverridden() : 0;
}

void AppSettingsHost::SetWeatherOverride(int32_t on, int32_t level)
{
    if (gptApplication)
        gptApplication->SetWeatherOverride(on, level);
}

void AppSettingsHost::SetTimeOverride(int32_t on, int32_t hour)
{
    if (gptApplication)
        gptApplication->SetTimeOverride(on, hour);
}
