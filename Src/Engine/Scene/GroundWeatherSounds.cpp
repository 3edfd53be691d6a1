// The terrain's weather sounds: rain and six thunder claps, each an emitter on this terrain at the
// origin, paused and not repeating, which the weather starts and stops.
#include "Engine/Scene/Ground.h"

#include "Engine/Core/Memory.h"
#include "Engine/Shell/SoundEmitter.h"

namespace {

constexpr const char* kWeatherSounds[] = {
    "wea_rain.wav",       "wea_thunder_01.wav", "wea_thunder_02.wav", "wea_thunder_03.wav",
    "wea_thunder_04.wav", "wea_thunder_05.wav", "wea_thunder_06.wav",
};

} // namespace

void Ground::CreateWeatherSounds()
{
    for (const char* name : kWeatherSounds)
        AddWeatherSound(name);
}

int32_t Ground::AddWeatherSound(const char* fileName)
{
    if (mWeatherSoundCount >= kWeatherSoundSlots)
        return -1;
    WorldSound* sound = CreateObject<SoundEmitter>(fileName, this, 0.0f, 0.0f, 0.0f, 0, 1, -1.0f);
    if (!sound)
        return -1;
    mWeatherSounds[mWeatherSoundCount] = sound;
    return mWeatherSoundCount++;
}

void Ground::ReleaseWeatherSounds()
{
    for (int32_t n = 0; n < mWeatherSoundCount; ++n) {
        if (mWeatherSounds[n]) {
            mWeatherSounds[n]->Release();
            DestroyObject(mWeatherSounds[n]);
        }
    }
    mWeatherSoundCount = 0;
}

void Ground::UnlistWeatherSounds()
{
    // The chunk tables destroy what they list; the weather sounds are the terrain's own.
    for (int32_t n = 0; n < mWeatherSoundCount; ++n)
        if (mWeatherSounds[n])
            mWeatherSounds[n]->Release();
}

void Ground::RelistWeatherSounds()
{
    for (int32_t n = 0; n < mWeatherSoundCount; ++n)
        if (mWeatherSounds[n])
            mWeatherSounds[n]->SetPosition(0.0f, 0.0f, 0.0f);
}
