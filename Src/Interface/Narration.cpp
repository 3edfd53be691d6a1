/*
 * Paces the spoken clips of a window and streams them. Open resets the round and the clock; after
 * that Tick asks Step for a clip index, and Step alone moves the played bits and the time of the
 * last clip. Without a stream Tick never reaches Step, so nothing advances.
 */
#include "Interface/Narration.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Shell/AudioStream.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"

#include <cstdio>

namespace {

constexpr float kVoiceShare = 0.8f;

} // namespace

Narration::~Narration()
{
    Close();
}

void Narration::Open(const char* const* clips, int32_t count, bool repeat, int32_t nowMs)
{
    Close();
    mClips = clips;
    mCount = count < 0 ? 0 : count > kMaxClips ? kMaxClips : count;
    mRepeat = repeat;
    mPlayed = 0;
    mState = 0;
    mLastClipMs = nowMs;
    if (gptSoundSystem && gptSoundSystem->IsEnabled()) {
        mStream = CreateObject<AudioStream>();
        if (mStream)
            mStream->volume = 1.0f;
    }
}

void Narration::Close()
{
    if (mStream) {
        mStream->Close();
        DestroyObject(mStream);
    }
}

int32_t Narration::Step(int32_t nowMs, bool playing)
{
    if ((playing || mState == 0) && nowMs - mLastClipMs >= kPauseMs)
        mState = 1;
    if (mState != 1 || mCount == 0)
        return -1;
    // One bit per clip: with three clips the full mask is 7, and mPlayed 5 leaves only clip 1 to
    // pick.
    const uint32_t all = (1u << mCount) - 1u;
    if ((mPlayed & all) == all) {
        if (!mRepeat)
            return -1;
        // A new round may begin with the clip that ended the last one.
        mPlayed = 0;
    }
    int32_t open[kMaxClips];
    int32_t openCount = 0;
    for (int32_t n = 0; n < mCount; ++n)
        if (!(mPlayed & (1u << n)))
            open[openCount++] = n;
    const int32_t clip = open[GetFreeRandom(0, openCount - 1)];
    mPlayed |= 1u << clip;
    mState = 0;
    mLastClipMs = nowMs;
    return clip;
}

void Narration::Tick(int32_t nowMs)
{
    if (!mStream)
        return;
    const int32_t clip = Step(nowMs, mStream->IsPlaying() != 0);
    // Step has already counted the clip, so a null name costs a silent pause.
    if (clip < 0 || !mClips || !mClips[clip])
        return;
    char fileName[256];
    std::snprintf(fileName, sizeof fileName, "data\\voice\\%s.mp3", mClips[clip]);
    const float effects = gptWorld ? gptWorld->Settings().soundVolume : 1.0f;
    mStream->StoreVolume(effects * kVoiceShare);
    mStream->Open(fileName, gptSoundSystem ? gptSoundSystem->GetDigitalDriver() : 0, nullptr);
}
