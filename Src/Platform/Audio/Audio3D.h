#pragma once
// The 3D providers of the audio layer. There is one, emulated on OpenAL Soft's positional mixing: it
// grants 32 3D samples, has no room effects and keeps the speaker type as a setting (OpenAL Soft
// takes its speaker layout from its own configuration).

#include <cstdint>

// The name the provider is listed under.
extern const char kAudioProviderName[];

// Speaker types, as the options offer them.
enum : int32_t {
    kAudioSpeakers2 = 0,
    kAudioSpeakersHeadphones = 1,
    kAudioSpeakersSurround = 2,
    kAudioSpeakers4 = 3,
    kAudioSpeakers51 = 4,
    kAudioSpeakers71 = 5,
};

// The n-th provider (from 0): its handle, and its name through *name; 0 past the end.
int32_t AudioEnumerate3DProvider(int32_t index, const char** name);
// 1 when the provider opened; it needs the digital driver.
int32_t AudioOpen3DProvider(int32_t provider);
void AudioClose3DProvider(int32_t provider);
int32_t Audio3DSpeakerType(int32_t provider);
void AudioSet3DSpeakerType(int32_t provider, int32_t type);
// -1: no room effects.
int32_t Audio3DRoomType(int32_t provider);
// World units to metres, for the provider's Doppler and air models (kept; no velocities are used).
void AudioSet3DDistanceFactor(int32_t provider, float factor);
float Audio3DDistanceFactor(int32_t provider);

// The listener of the open provider (1), or 0.
int32_t AudioOpen3DListener(int32_t provider);
void AudioClose3DListener(int32_t listener);
void AudioSetListenerPosition(int32_t listener, float x, float y, float z);
void AudioSetListenerOrientation(int32_t listener, float frontX, float frontY, float frontZ, float upX,
                                 float upY, float upZ);
