#pragma once
// The sound system: digital output, 2D and 3D samples, music fades.

#include <cstdint>

class SoundSystem {
public:
    // Once a frame: the end of a music fade, the changes of the sample lists.
    void Tick();
    // 0 fades the music in, 1 fades it out.
    void StartMusicFade(int32_t direction);
    void SetSpeakerType(int32_t type, int32_t apply);
};

extern SoundSystem* gptSoundSystem;
