// Stand-in for the sound system: silent. It keeps the provider index it was given, so the engine
// settings keep theirs, and has no sample cache. The sound system on the audio layer replaces it.
#include "Engine/Shell/SoundSystem.h"

SoundSystem* gptSoundSystem = nullptr;

SoundSystem::SoundSystem(int32_t providerIndex) : mProviderIndex(providerIndex < 0 ? 0 : providerIndex) {}

void SoundSystem::Tick() {}
void SoundSystem::StartMusicFade(int32_t) {}
void SoundSystem::SetSpeakerType(int32_t, int32_t) {}
void SoundSystem::SetVolume(float, int32_t) {}

void SoundSystem::SelectProviderByIndex(int32_t index)
{
    mProviderIndex = index < 0 ? 0 : index;
}

int32_t SoundSystem::GetProviderIndex() const
{
    return mProviderIndex;
}

bool SoundSystem::HasSampleCache() const
{
    return false;
}

void SoundSystem::SetSamplePrefix(const char*) {}
