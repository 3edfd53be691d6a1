/*
 * Gives out numbered voices from a fixed table of slots, each backed by one OpenAL source, and
 * plays one decoded WAV image on each. Volume, pan, rate and position are kept in the slot and
 * passed to the source by the Apply helpers, so a reset can send them afresh. A voice is
 * allocated, given a file, started and finally released; the sound is put on the source only at
 * the start. The service thread calls ServiceSampleEnds to notice voices that have run out and
 * call their end callbacks.
 */
#include "Platform/Audio/Audio.h"

#include "Platform/Audio/AudioState.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Loop counts above this play 256 times, which bounds the queue Attach builds.
constexpr int32_t kMaxQueuedCopies = 256;

// The inverse of FindSampleSlot: the slot at index 5 has handle 6. The slot must be an element of
// state.samples, not a copy, as its address gives the index.
int32_t Handle(const AudioState& state, const AudioSampleSlot& slot)
{
    return int32_t(&slot - state.samples) + 1;
}

float Distance(const float a[3], const float b[3])
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The falloff with distance is left to OpenAL and is not part of this result. Both positions are
// in the program's frame, which gives the same distance as OpenAL's mirrored one. Exactly at the
// maximum the sample is still heard.
float EffectiveGain(const AudioState& state, const AudioSampleSlot& slot)
{
    if (!slot.is3D)
        return slot.volume;
    // Beyond its maximum distance a 3D sample is not heard at all.
    return Distance(slot.position, state.listenerPosition) > slot.maximumDistance ? 0.0f : slot.volume;
}

void ApplyGain(const AudioState& state, const AudioSampleSlot& slot)
{
    alSourcef(slot.source, AL_GAIN, std::max(0.0f, EffectiveGain(state, slot)));
}

void ApplyPan(const AudioSampleSlot& slot)
{
    // A 2D sample sits on a half circle in front of the listener: pan 0 hard left, 1 hard right.
    const float angle = (std::clamp(slot.pan, 0.0f, 1.0f) - 0.5f) * 3.14159265f;
    // Pan 0.5 gives angle 0 and the point (0, 0, -1), straight ahead in OpenAL's frame; pan 1
    // gives a quarter turn and (1, 0, 0). The point is one unit away at any pan, and ApplyAll
    // makes it relative to the listener.
    alSource3f(slot.source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
}

// A rate of 22050 on an 11025 Hz file gives pitch 2. Without a set rate or a file the pitch is 1,
// and extreme ratios are held to 0.05..8.
void ApplyPitch(const AudioSampleSlot& slot)
{
    float pitch = 1.0f;
    if (slot.rate > 0 && slot.fileRate > 0)
        pitch = std::clamp(float(slot.rate) / float(slot.fileRate), 0.05f, 8.0f);
    alSourcef(slot.source, AL_PITCH, pitch);
}

void Apply3DPosition(const AudioSampleSlot& slot)
{
    float al[3];
    ToAlFrame(slot.position, al);
    alSource3f(slot.source, AL_POSITION, al[0], al[1], al[2]);
}

// The source must be stopped before its buffer can be taken off; setting buffer 0 also empties a
// queue. Until this is done OpenAL refuses to refill or delete the buffer.
void Detach(AudioSampleSlot& slot)
{
    alSourceStop(slot.source);
    alSourcei(slot.source, AL_BUFFER, 0);
    slot.attached = false;
    slot.queued = false;
}

void Attach(AudioSampleSlot& slot)
{
    Detach(slot);
    if (!slot.hasFile)
        return;
    if (slot.loopCount <= 1) {
        alSourcei(slot.source, AL_BUFFER, ALint(slot.buffer));
        alSourcei(slot.source, AL_LOOPING, slot.loopCount == 0 ? AL_TRUE : AL_FALSE);
    } else {
        // A count of 3 queues the same buffer three times. Looping must be off, or the whole queue
        // would repeat and never reach the stopped state that ServiceSampleEnds waits for.
        alSourcei(slot.source, AL_LOOPING, AL_FALSE);
        std::vector<ALuint> copies(size_t(std::min(slot.loopCount, kMaxQueuedCopies)), slot.buffer);
        alSourceQueueBuffers(slot.source, ALsizei(copies.size()), copies.data());
        slot.queued = true;
    }
    slot.attached = true;
}

// Back to the defaults, keeping the voice and its buffer for the next file.
void ResetSlot(AudioSampleSlot& slot)
{
    const bool is3D = slot.is3D;
    const ALuint source = slot.source;
    const ALuint buffer = slot.buffer;
    // The kept buffer may still hold the old sound, but hasFile is now false, so nothing plays
    // until a new file is set.
    slot = AudioSampleSlot{};
    slot.inUse = true;
    slot.is3D = is3D;
    slot.source = source;
    slot.buffer = buffer;
}

// A 2D sample is placed relative to the listener and has no rolloff, so neither the listener's
// movement nor distance changes it; a 3D one has a place in the world.
void ApplyAll(const AudioState& state, AudioSampleSlot& slot)
{
    alSourcei(slot.source, AL_SOURCE_RELATIVE, slot.is3D ? AL_FALSE : AL_TRUE);
    alSourcef(slot.source, AL_ROLLOFF_FACTOR, slot.is3D ? 1.0f : 0.0f);
    alSourcef(slot.source, AL_REFERENCE_DISTANCE, slot.minimumDistance);
    alSourcef(slot.source, AL_MAX_DISTANCE, slot.maximumDistance);
    if (slot.is3D)
        Apply3DPosition(slot);
    else
        ApplyPan(slot);
    ApplyPitch(slot);
    ApplyGain(state, slot);
}

int32_t Allocate(bool is3D)
{
    AudioState& state = GetAudioState();
    for (AudioSampleSlot& slot : state.samples) {
        if (slot.inUse)
            continue;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            SetAudioError("the output grants no more voices");
            return 0;
        }
        slot = AudioSampleSlot{};
        slot.inUse = true;
        slot.is3D = is3D;
        slot.source = source;
        ApplyAll(state, slot);
        return Handle(state, slot);
    }
    SetAudioError("every sample handle is in use");
    return 0;
}

// The source is deleted before the buffer, which OpenAL will not delete while in use. Clearing the
// slot frees the handle number for a later allocation.
void FreeSlot(AudioSampleSlot& slot)
{
    Detach(slot);
    alDeleteSources(1, &slot.source);
    if (slot.buffer)
        alDeleteBuffers(1, &slot.buffer);
    slot = AudioSampleSlot{};
}

} // namespace

AudioSampleSlot* FindSampleSlot(int32_t sample)
{
    AudioState& state = GetAudioState();
    if (sample < 1 || sample > kAudioMaxSamples)
        return nullptr;
    AudioSampleSlot& slot = state.samples[sample - 1];
    return slot.inUse ? &slot : nullptr;
}

int32_t AudioAllocateSample(int32_t driver)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (!driver || !state.device) {
        SetAudioError("no digital driver is open");
        return 0;
    }
    return Allocate(false);
}

int32_t AudioAllocate3DSample(int32_t provider)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (!provider || !state.providerOpen || !state.device) {
        SetAudioError("no 3D provider is open");
        return 0;
    }
    if (state.granted3D >= kAudioMax3DSamples) {
        SetAudioError("the 3D provider grants no more samples");
        return 0;
    }
    const int32_t handle = Allocate(true);
    if (handle)
        ++state.granted3D;
    return handle;
}

void AudioReleaseSample(int32_t sample)
{
    if (LockedSample slot{sample}) {
        // Done before FreeSlot, which clears is3D.
        if (slot->is3D && slot.state.granted3D > 0)
            --slot.state.granted3D;
        FreeSlot(*slot);
    }
}

void ReleaseAllSamples(AudioState& state)
{
    for (AudioSampleSlot& slot : state.samples)
        if (slot.inUse)
            FreeSlot(slot);
    state.granted3D = 0;
}

void AudioInitSample(int32_t sample)
{
    if (LockedSample slot{sample}) {
        // Detaching comes first because ResetSlot forgets the attached and queued flags without
        // touching the source; ApplyAll then overwrites the settings the source still has.
        Detach(*slot);
        ResetSlot(*slot);
        ApplyAll(slot.state, *slot);
    }
}

int32_t AudioSetSampleFile(int32_t sample, const void* image, int32_t size)
{
    const LockedSample slot(sample);
    if (!slot) {
        SetAudioError("no such sample");
        return 0;
    }
    // The old file is given up before the new image is checked, so a refused image leaves the
    // sample with no file and status done.
    Detach(*slot);
    slot->hasFile = false;
    slot->fresh = false;
    slot->watching = false;
    slot->status = kAudioStatusDone;

    AudioWavInfo info;
    const char* reason = nullptr;
    if (!ReadWavInfo(image, size, info, &reason)) {
        SetAudioError(reason);
        return 0;
    }
    std::vector<int16_t> pcm;
    pcm.reserve(size_t(info.frames) * size_t(info.channels));
    if (info.frames > 0 && DecodeWavFrames(image, info, 0, info.frames, pcm) != info.frames) {
        SetAudioError("the sample data is damaged");
        return 0;
    }
    if (!slot->buffer)
        alGenBuffers(1, &slot->buffer);
    alGetError();
    const ALenum format = info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(slot->buffer, format, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), info.rate);
    if (alGetError() != AL_NO_ERROR) {
        SetAudioError("the output refused the sample data");
        return 0;
    }
    slot->hasFile = true;
    slot->fresh = true;
    slot->fileRate = info.rate;
    slot->status = kAudioStatusStopped;
    ApplyPitch(*slot);
    return 1;
}

void AudioSetSampleVolumePan(int32_t sample, float volume, float pan)
{
    if (LockedSample slot{sample}) {
        slot->volume = std::clamp(volume, 0.0f, 1.0f);
        slot->pan = pan;
        if (!slot->is3D)
            ApplyPan(*slot);
        ApplyGain(slot.state, *slot);
    }
}

void AudioSetSampleLoopCount(int32_t sample, int32_t count)
{
    const LockedSample slot(sample);
    if (!slot)
        return;
    // A negative count becomes 0 and so loops for ever.
    slot->loopCount = std::max(count, 0);
    // While attached as one buffer, endless and once can switch in place; counts above 1 take
    // effect at the next start.
    if (slot->attached && !slot->queued && slot->loopCount <= 1)
        alSourcei(slot->source, AL_LOOPING, slot->loopCount == 0 ? AL_TRUE : AL_FALSE);
}

void AudioSetSamplePlaybackRate(int32_t sample, int32_t rate)
{
    if (LockedSample slot{sample}) {
        slot->rate = rate;
        ApplyPitch(*slot);
    }
}

int32_t AudioSamplePlaybackRate(int32_t sample)
{
    const LockedSample slot(sample);
    if (!slot || !slot->hasFile)
        return 0;
    return slot->rate > 0 ? slot->rate : slot->fileRate;
}

void AudioSetSampleEndCallback(int32_t sample, AudioSampleEndCallback callback, void* user)
{
    if (LockedSample slot{sample}) {
        slot->callback = callback;
        slot->user = user;
    }
}

void AudioSetSamplePosition(int32_t sample, float x, float y, float z)
{
    const LockedSample slot(sample);
    if (!slot || !slot->is3D)
        return;
    slot->position[0] = x;
    slot->position[1] = y;
    slot->position[2] = z;
    Apply3DPosition(*slot);
    // Moving may carry the sample across its maximum distance, so the muting is worked out again.
    ApplyGain(slot.state, *slot);
}

void AudioSetSampleOrientation(int32_t sample, float frontX, float frontY, float frontZ, float, float, float)
{
    const LockedSample slot(sample);
    if (!slot || !slot->is3D)
        return;
    // Sources have no cone here, so only the direction is kept.
    const float front[3] = {frontX, frontY, frontZ};
    float al[3];
    ToAlFrame(front, al);
    alSource3f(slot->source, AL_DIRECTION, al[0], al[1], al[2]);
}

void AudioSetSampleDistances(int32_t sample, float maximum, float minimum)
{
    const LockedSample slot(sample);
    if (!slot)
        return;
    // The minimum stays above 0 and the maximum is never below it: maximum 5 with minimum 10 gives
    // 10 for both.
    slot->minimumDistance = std::max(minimum, 0.001f);
    slot->maximumDistance = std::max(maximum, slot->minimumDistance);
    alSourcef(slot->source, AL_REFERENCE_DISTANCE, slot->minimumDistance);
    alSourcef(slot->source, AL_MAX_DISTANCE, slot->maximumDistance);
    ApplyGain(slot.state, *slot);
}

void AudioSetSampleEffectsLevel(int32_t sample, float level)
{
    if (LockedSample slot{sample})
        slot->effectsLevel = level;
}

void AudioSetSampleOcclusion(int32_t sample, float occlusion)
{
    if (LockedSample slot{sample})
        slot->occlusion = occlusion;
}

void AudioStartSample(int32_t sample)
{
    const LockedSample slot(sample);
    if (!slot || !slot->hasFile)
        return;
    Attach(*slot);
    alSourcePlay(slot->source);
    slot->fresh = false;
    slot->watching = true;
    slot->status = kAudioStatusPlaying;
}

void AudioStopSample(int32_t sample)
{
    const LockedSample slot(sample);
    if (!slot || slot->status != kAudioStatusPlaying)
        return;
    alSourcePause(slot->source);
    // The watching flag stays set: ServiceSampleEnds skips the sample while it is paused and can
    // still report its end after a resume.
    slot->status = kAudioStatusStopped;
}

void AudioResumeSample(int32_t sample)
{
    const LockedSample slot(sample);
    if (!slot || slot->status != kAudioStatusStopped)
        return;
    // A fresh sample has no buffer on its source yet, so it goes through the full start; the
    // recursive lock allows the nested call.
    if (slot->fresh) {
        AudioStartSample(sample);
        return;
    }
    alSourcePlay(slot->source);
    slot->status = kAudioStatusPlaying;
}

void AudioEndSample(int32_t sample)
{
    if (LockedSample slot{sample}) {
        Detach(*slot);
        slot->fresh = false;
        slot->watching = false;
        slot->status = kAudioStatusDone;
    }
}

int32_t AudioSampleStatus(int32_t sample)
{
    const LockedSample slot(sample);
    return slot ? slot->status : kAudioStatusFree;
}

float AudioSampleEffectiveGain(int32_t sample)
{
    const LockedSample slot(sample);
    return slot ? EffectiveGain(slot.state, *slot) : 0.0f;
}

void UpdateAll3DGains(AudioState& state)
{
    for (AudioSampleSlot& slot : state.samples)
        if (slot.inUse && slot.is3D)
            ApplyGain(state, slot);
}

void ServiceSampleEnds(AudioState& state)
{
    for (AudioSampleSlot& slot : state.samples) {
        if (!slot.inUse || !slot.watching || slot.status != kAudioStatusPlaying)
            continue;
        ALint alState = AL_PLAYING;
        alGetSourcei(slot.source, AL_SOURCE_STATE, &alState);
        if (alState != AL_STOPPED)
            continue;
        // The slot is settled before the callback, which may restart the sample or release it;
        // changes made after the call would overwrite what it did.
        slot.watching = false;
        slot.status = kAudioStatusDone;
        if (slot.callback)
            slot.callback(Handle(state, slot), slot.user);
    }
}
