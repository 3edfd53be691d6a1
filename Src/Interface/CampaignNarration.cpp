/*
 * Plays campaign voice clips through one stream held at file scope. Until MakeCampaignNarration
 * has made it, and after FreeCampaignNarration, the other calls still work but nothing is heard.
 * The last clip's name is stored apart from the stream and survives its release.
 */
#include "Interface/CampaignNarration.h"

#include "Engine/Core/Memory.h"
#include "Engine/Shell/AudioStream.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"

#include <cstdio>

namespace {

constexpr float kVoiceShare = 0.8f;

AudioStream* gpStream = nullptr;
char gLastClip[64] = {};

float VoiceVolume()
{
    // A sound setting of 0.5 gives 0.4; without a world the result is 0.8.
    return (gptWorld ? gptWorld->Settings().soundVolume : 1.0f) * kVoiceShare;
}

} // namespace

void MakeCampaignNarration()
{
    if (gpStream || !gptSoundSystem || !gptSoundSystem->IsEnabled())
        return;
    gpStream = CreateObject<AudioStream>();
    if (gpStream)
        gpStream->volume = VoiceVolume();
}

void FreeCampaignNarration()
{
    if (!gpStream)
        return;
    gpStream->Close();
    DestroyObject(gpStream);
    gpStream = nullptr;
}

bool HasCampaignNarration()
{
    return gpStream != nullptr;
}

bool IsCampaignNarrationPlaying()
{
    return gpStream && gpStream->IsPlaying();
}

void PlayCampaignClip(const char* name)
{
    if (!name)
        return;
    std::snprintf(gLastClip, sizeof gLastClip, "%s", name);
    if (!gpStream)
        return;
    char fileName[128];
    std::snprintf(fileName, sizeof fileName, "data\\voice\\%s.mp3", name);
    // The volume is worked out again per clip, so a changed setting takes effect with the next
    // one.
    gpStream->StoreVolume(VoiceVolume());
    gpStream->Open(fileName, gptSoundSystem ? gptSoundSystem->GetDigitalDriver() : 0, nullptr);
}

const char* LastCampaignClip()
{
    return gLastClip;
}

void ForgetLastCampaignClip()
{
    gLastClip[0] = '\0';
}
