#pragma once
// What the settings window and the developer's commands ask of the application: its detail
// channels, camera mode, day-light table, full-screen switch, music player and the developer
// overrides. The player interface owns this interface; the application fills it in at start-up.
// Until then (and in tests that install nothing) every call does nothing and answers 0. The game
// settings block itself is reached by offset through `GameHost::ReadGameOption` and
// `WriteGameOption`.

#include <cstdint>

class SettingsHost {
public:
    virtual ~SettingsHost() = default;

    // A detail channel's level (-1 in channels 0..2: no single preset).
    virtual int32_t GetDetailLevel(int32_t) { return 0; }
    // Sets a detail channel (0 sets every channel, 1 and 2 their groups), applies it and writes
    // "game.cfg".
    virtual void SetDetailLevel(int32_t, int32_t) {}
    virtual void SetCameraMode(int32_t) {}
    // The day-light table is built again (after a change of the lighting scheme).
    virtual void BuildDaylightTable() {}
    // Between full screen and a window, as the hot key does.
    virtual void ToggleFullscreen() {}
    // The music player, when it exists, moves on to its next track.
    virtual void NextMusicTrack() {}
    // The developer's weather and time-of-day overrides.
    virtual int32_t IsWeatherOverridden() { return 0; }
    virtual void SetWeatherOverride(int32_t, int32_t) {}
    virtual void SetTimeOverride(int32_t, int32_t) {}
};

// The installed host, or one that does nothing.
SettingsHost& GetSettingsHost();
// Installs the host (null: none); the caller keeps it alive while it is installed.
void SetSettingsHost(SettingsHost* host);
