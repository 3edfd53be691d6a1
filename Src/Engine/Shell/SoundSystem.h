#pragma once
// The sound system: digital output, 2D and 3D samples, music fades.

#include <cstdint>

class SoundSystem {
public:
    // Starts sound with the 3D provider of that index, or the default choice for -1.
    explicit SoundSystem(int32_t providerIndex);

    // Once a frame: the end of a music fade, the changes of the sample lists.
    void Tick();
    // 0 fades the music in, 1 fades it out.
    void StartMusicFade(int32_t direction);
    void SetSpeakerType(int32_t type, int32_t apply);

    // Channel 2: the sample volume; 0: the music volume; 1: the voice volume.
    void SetVolume(float volume, int32_t channel);
    void SelectProviderByIndex(int32_t index);
    // The index of the open 3D provider (0 when sound is off).
    int32_t GetProviderIndex() const;
    // The sample cache exists; its file names get the prefix.
    bool HasSampleCache() const;
    void SetSamplePrefix(const char* prefix);

private:
    int32_t mProviderIndex;
};

extern SoundSystem* gptSoundSystem;
