#pragma once
// The application's answer to what the settings window and the developer's commands ask of it:
// its detail channels, camera mode, day-light table, full-screen switch, music player and the
// developer overrides.

#include "Interface/SettingsHost.h"

class AppSettingsHost : public SettingsHost {
public:
    int32_t GetDetailLevel(int32_t channel) override;
    void SetDetailLevel(int32_t channel, int32_t level) override;
    void SetCameraMode(int32_t mode) override;
    void BuildDaylightTable() override;
    void ToggleFullscreen() override;
    void NextMusicTrack() override;
    int32_t IsWeatherOverridden() override;
    void SetWeatherOverride(int32_t on, int32_t level) override;
    void SetTimeOverride(int32_t on, int32_t hour) override;
};
