#pragma once
// The audio layer's shared state, for its own files only. Everything here is guarded by the layer's
// recursive lock.

#include "Platform/Audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

constexpr int32_t kAudioMaxSamples = 64;
constexpr int32_t kAudioMax3DSamples = 32;
constexpr int32_t kAudioMaxTimers = 16;
constexpr int32_t kAudioMaxStreams = 16;
constexpr int32_t kAudioStreamBuffers = 4;

struct AudioSampleSlot {
    bool inUse = false;
    bool is3D = false;
    ALuint source = 0;
    ALuint buffer = 0;
    bool hasFile = false;
    int32_t fileRate = 0;
    int32_t loopCount = 1;
    int32_t rate = 0;
    float volume = 1.0f;
    float pan = 0.5f;
    float position[3] = {};
    float maximumDistance = 1.0e9f;
    float minimumDistance = 1.0f;
    float effectsLevel = 0.0f;
    float occlusion = 0.0f;
    int32_t status = kAudioStatusDone;
    bool fresh = false;    // has a file and was not started since
    bool attached = false; // buffers are on the source
    bool queued = false;   // attached as a queue of copies (loop counts above 1)
    bool watching = false; // started; its end is still to be reported
    AudioSampleEndCallback callback = nullptr;
    void* user = nullptr;
};

struct AudioTimerSlot {
    bool inUse = false;
    bool running = false;
    AudioTimerCallback callback = nullptr;
    intptr_t user = 0;
    double periodMs = 1000.0;
    double nextDueMs = 0.0;
};

struct AudioStreamSlot {
    ALuint source = 0;
    ALuint buffers[kAudioStreamBuffers] = {};
    std::unique_ptr<StreamDecoder> decoder;
    int32_t framesPerBuffer = 0;
    ALenum format = 0;
    int32_t status = kAudioStatusStopped;
    bool started = false;
    bool paused = true;
    bool atEnd = false;
    float volume = 1.0f;
    int64_t framesDecoded = 0;
    AudioStreamEndCallback callback = nullptr;
    std::vector<int16_t> scratch;
};

struct AudioState {
    std::recursive_mutex mutex;
    std::atomic<bool> started{false};
    std::string lastError;

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int32_t driverRate = 0;

    bool providerOpen = false;
    int32_t speakerType = 0;
    float distanceFactor = 1.0f;
    int32_t granted3D = 0;
    bool listenerOpen = false;
    float listenerPosition[3] = {};
    float listenerFront[3] = {0.0f, 0.0f, 1.0f};
    float listenerUp[3] = {0.0f, 1.0f, 0.0f};

    AudioSampleSlot samples[kAudioMaxSamples];
    AudioTimerSlot timers[kAudioMaxTimers];
    bool manualTimers = false;
    double manualClockMs = 0.0;
    std::unique_ptr<AudioStreamSlot> streams[kAudioMaxStreams];

    std::thread serviceThread;
    std::thread workerThread;
    std::atomic<bool> stopThreads{false};
    // The passes each thread has made through its work (for tests that wait for one more).
    std::atomic<int64_t> servicePasses{0};
    std::atomic<int64_t> workerPasses{0};
    std::mutex wakeMutex;
    std::condition_variable wake;
};

AudioState& GetAudioState();
void SetAudioError(const std::string& text);

// The sample of a handle while it is allocated, else null.
AudioSampleSlot* FindSampleSlot(int32_t sample);
// The stream of a handle while it is open, else null.
AudioStreamSlot* FindStreamSlot(int32_t stream);

// The slot of a sample or stream handle, looked up with the layer's lock taken for the accessor's
// life; false (and a null slot) when the handle is not allocated:
//     if (LockedSample slot{sample}) slot->volume = ...;
template <class Slot, Slot* (*Find)(int32_t)>
class LockedSlot {
public:
    explicit LockedSlot(int32_t handle) : slot(Find(handle)) {}
    LockedSlot(const LockedSlot&) = delete;
    LockedSlot& operator=(const LockedSlot&) = delete;

    explicit operator bool() const { return slot != nullptr; }
    Slot* operator->() const { return slot; }
    Slot& operator*() const { return *slot; }

    AudioState& state = GetAudioState();

private:
    std::lock_guard<std::recursive_mutex> hold{state.mutex};
    Slot* slot;
};

using LockedSample = LockedSlot<AudioSampleSlot, FindSampleSlot>;
using LockedStream = LockedSlot<AudioStreamSlot, FindStreamSlot>;

// Work of the two threads, called with the lock held.
void ServiceTimers(AudioState& state, double nowMs);
void ServiceSampleEnds(AudioState& state);
void ServiceStreams(AudioState& state);
double AudioClockMs();

// Tear-down pieces, called with the lock held.
void ReleaseAllSamples(AudioState& state);
void CloseAllStreams(AudioState& state);
void ReleaseAllTimers(AudioState& state);
// Recomputes what distance muting makes of every 3D sample's gain (the listener moved).
void UpdateAll3DGains(AudioState& state);

// The program's left-handed frame to OpenAL's right-handed one.
inline void ToAlFrame(const float in[3], float out[3])
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = -in[2];
}
