// Stand-in for the sound system: silent. The sound system on the audio layer replaces it.
#include "Engine/Shell/SoundSystem.h"

SoundSystem* gptSoundSystem = nullptr;

void SoundSystem::Tick() {}
void SoundSystem::StartMusicFade(int32_t) {}
void SoundSystem::SetSpeakerType(int32_t, int32_t) {}
