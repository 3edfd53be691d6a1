/*
 * Turns an interface sound number into a playing 2D sound, or nothing while suppressed or without
 * a sound system.
 */
#include "Engine/Shell/UiSounds.h"

#include "Engine/Shell/SoundSystem.h"

int32_t giUiSoundSuppress = 0;

SoundSample* PlayUiSound(int32_t number, float pan)
{
    if (number < 2 || number > 64 || giUiSoundSuppress != 0 || !gptSoundSystem)
        return nullptr;
    const int32_t id = gptSoundSystem->PlaySound2D(GetUiSoundFile(number), GetUiSoundVolume(number), pan, 0, 0);
    return gptSoundSystem->FindSample(id, 0);
}
