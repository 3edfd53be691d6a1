#pragma once
// The process-wide state of the sound system: the pools of 2D and 3D sample handles with their
// records, the music stream, and the flags the audio layer's callbacks share with the main thread.
// For the sound system's own files.

#include "Engine/Core/HashMap.h"
#include "Engine/Core/NodePool.h"
#include "Engine/Shell/SoundSample.h"
#include "Platform/Audio/Audio.h"

#include <atomic>
#include <cstdint>

class AudioStream;

constexpr int32_t kSampleHandles2D = 8;
constexpr int32_t kSampleHandles3D = 32;
constexpr int32_t kSharedSampleData = 64;

struct SamplePool2D {
    int32_t driver = 0;
    float volume = 1.0f;
    int32_t loopingCount = 0;
    int32_t handleCount = 0;
    int32_t handles[kSampleHandles2D] = {};
    int32_t inUse[kSampleHandles2D] = {};
    SoundSample records[kSampleHandles2D];
    HashMap playing; // sample id -> record
};

// The data of one sound file, shared by every 3D sample that plays it.
struct SharedSampleData {
    uint32_t key;
    int32_t useCount;
    uint8_t* data;
    int32_t size;
    AudioWavInfo info;
};

struct SamplePool3D {
    int32_t provider = 0;
    int32_t listener = 0;
    int32_t handleCount = 0;
    int32_t handles[kSampleHandles3D] = {};
    int32_t inUse[kSampleHandles3D] = {};
    SoundSample records[kSampleHandles3D];
    HashMap playing;  // sample id -> record
    HashMap dataMap;  // CRC-32 of the file name -> SharedSampleData
    NodePool dataPool;
    float volume = 1.0f;
    int32_t loopingCount = 0;
    float listenerPosition[3] = {};
    float listenerOrientation[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    int32_t updateAll = 0;
};

struct ProviderEntry {
    int32_t handle;
    const char* name;
    int32_t hardware;
    int32_t roomEffects;
};

struct SoundState {
    SamplePool2D* pool2D = nullptr;
    SamplePool3D* pool3D = nullptr;
    AudioStream* music = nullptr;
    std::atomic<int32_t> shuttingDown{0};
    std::atomic<int32_t> busy{0};
    float fadeStep = -1.0f;
    std::atomic<int32_t> fadeFinished{0};
    float volumeFactor3D = 1.0f;
    int32_t speakerType = 99;
    int32_t defaultSpeakerType = -1; // remembered once per process
    int32_t nextSampleId = 1;
    ProviderEntry providers[32] = {};
    int32_t providerCount = 0;
    int32_t openProvider = -1; // index into providers
};

SoundState& Sound();

// Waits until no callback runs, then takes the audio layer's lock.
void LockSound();
void UnlockSound();

int32_t NextSampleId();
// Stops the record's sample and frees the record: its handle, its data, its place in the playing
// map. Under the lock.
void RemoveSample2D(SamplePool2D& pool, SoundSample& record);
void RemoveSample3D(SamplePool3D& pool, SoundSample& record);
void RemoveAllSamples();
// The listener-space position of a world position (0, 0, 0 stays as it is).
void ToListenerSpace(const float view[16], float x, float y, float z, float out[3]);
