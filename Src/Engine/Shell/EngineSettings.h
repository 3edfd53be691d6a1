#pragma once
// Stand-in: the engine settings reduced to the sound options, with their defaults. The settings
// block of "engine.cfg" replaces it.

#include <cstdint>

struct EngineSettings {
    float soundVolume = 1.0f;   // sound effects 0..1
    float musicVolume = 1.0f;   // 0..1
    float voiceVolume = 1.0f;   // 0..1
    int32_t soundProvider = 3;  // 3D sound provider index
    int32_t speakerType = 99;   // 99 = the provider's default
    int32_t postMusicNames = 1; // name each new music track in the message ticker
};
