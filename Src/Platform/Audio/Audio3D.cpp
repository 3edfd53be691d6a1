/*
 * Manages the one 3D provider and its one listener, whose state sits in the shared AudioState
 * beside the samples. Functions that touch this state take the recursive lock first and then check
 * the handle; a wrong one is ignored or answered with a fixed value. The order is digital driver,
 * provider, listener, and listener changes count only while the listener is open. They are stored
 * in the program's frame and converted on the way to OpenAL.
 */
#include "Platform/Audio/Audio.h"

#include "Platform/Audio/AudioState.h"

#include <algorithm>

// Named so that the program's default choice of a software 2D-positional provider finds it.
const char kAudioProviderName[] = "Miles Fast 2D Positional Audio";

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr int32_t kProvider = 1;
constexpr int32_t kListener = 1;

// Call with the lock held. It sends the whole stored pose each time, whichever part changed, and
// then refreshes the 3D gains, because a sample's distance muting depends on where the listener
// is.
void ApplyListener(AudioState& state)
{
    float position[3];
    float front[3];
    float up[3];
    ToAlFrame(state.listenerPosition, position);
    ToAlFrame(state.listenerFront, front);
    ToAlFrame(state.listenerUp, up);
    // OpenAL takes the orientation as six values in one array, the front vector first and then the
    // up vector.
    const ALfloat orientation[6] = {front[0], front[1], front[2], up[0], up[1], up[2]};
    alListener3f(AL_POSITION, position[0], position[1], position[2]);
    alListenerfv(AL_ORIENTATION, orientation);
    UpdateAll3DGains(state);
}

} // namespace

int32_t AudioEnumerate3DProvider(int32_t index, const char** name)
{
    // Index 1 already returns 0, which ends a caller's enumeration. The driver need not be open
    // for this.
    if (index != 0)
        return 0;
    if (name)
        *name = kAudioProviderName;
    return kProvider;
}

int32_t AudioOpen3DProvider(int32_t provider)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (provider != kProvider) {
        SetAudioError("no such 3D provider");
        return 0;
    }
    if (!state.device) {
        SetAudioError("the 3D provider needs the digital driver");
        return 0;
    }
    state.providerOpen = true;
    state.granted3D = 0;
    return 1;
}

void AudioClose3DProvider(int32_t provider)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (provider != kProvider || !state.providerOpen)
        return;
    // A sample handle is its slot index plus one, so slot 0 is released as handle 1. 2D samples
    // are passed over, as they belong to the driver.
    for (AudioSampleSlot& slot : state.samples)
        if (slot.inUse && slot.is3D)
            AudioReleaseSample(int32_t(&slot - state.samples) + 1);
    state.providerOpen = false;
    state.listenerOpen = false;
    state.granted3D = 0;
}

int32_t Audio3DSpeakerType(int32_t provider)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    return provider == kProvider ? state.speakerType : kAudioSpeakers2;
}

void AudioSet3DSpeakerType(int32_t provider, int32_t type)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    // Works while the provider is closed too. A type outside the listed range leaves the previous
    // setting in place.
    if (provider == kProvider && type >= kAudioSpeakers2 && type <= kAudioSpeakers71)
        state.speakerType = type;
}

int32_t Audio3DRoomType(int32_t)
{
    return -1;
}

void AudioSet3DDistanceFactor(int32_t provider, float factor)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    // Zero, negative and NaN factors all fail this comparison and keep the old factor.
    if (provider == kProvider && factor > 0.0f)
        state.distanceFactor = factor;
}

float Audio3DDistanceFactor(int32_t provider)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    return provider == kProvider ? state.distanceFactor : 0.0f;
}

int32_t AudioOpen3DListener(int32_t provider)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (provider != kProvider || !state.providerOpen)
        return 0;
    // Closing the listener clears only its flag, so opening it again sends the last stored pose to
    // OpenAL. Opening one that is already open returns the same handle and sends nothing.
    if (!state.listenerOpen) {
        state.listenerOpen = true;
        ApplyListener(state);
    }
    return kListener;
}

void AudioClose3DListener(int32_t listener)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (listener == kListener)
        state.listenerOpen = false;
}

void AudioSetListenerPosition(int32_t listener, float x, float y, float z)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (listener != kListener || !state.listenerOpen)
        return;
    state.listenerPosition[0] = x;
    state.listenerPosition[1] = y;
    state.listenerPosition[2] = z;
    ApplyListener(state);
}

void AudioSetListenerOrientation(int32_t listener, float frontX, float frontY, float frontZ, float upX,
                                 float upY, float upZ)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    // A pose set before AudioOpen3DListener is dropped, not kept for later.
    if (listener != kListener || !state.listenerOpen)
        return;
    state.listenerFront[0] = frontX;
    state.listenerFront[1] = frontY;
    state.listenerFront[2] = frontZ;
    state.listenerUp[0] = upX;
    state.listenerUp[1] = upY;
    state.listenerUp[2] = upZ;
    ApplyListener(state);
}
