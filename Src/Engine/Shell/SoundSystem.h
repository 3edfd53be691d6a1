#pragma once
// The sound system: 2D samples (interface sounds, one-shot effects) on the digital driver,
// positional 3D samples through the 3D provider, and the music stream with its fades. Sample
// changes are collected in the records' change flags and sent once per frame by Tick.
//
// The audio layer calls back on its own threads (end of a sample or stream, the music fade timer);
// the callbacks only mark records, change the music volume or set a flag, and are counted in an
// atomic busy counter that every operation taking the audio lock, and the shut-down, waits on.

#include "Engine/Shell/SoundSample.h"

#include <cstdint>

class AudioStream;
class SampleCache;

class SoundSystem {
public:
    // Starts sound with the 3D provider of that index in the enumeration, or the default choice
    // for -1, and makes the 1 MB sample cache when sound started.
    explicit SoundSystem(int32_t providerIndex);
    // Shuts down with the fade.
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    int32_t IsEnabled() const;
    // Channel 2: the volume of every sample (2D and 3D pools, 0..1); channel 0: the music stream;
    // channel 1: nothing.
    void SetVolume(float volume, int32_t channel);
    int32_t IsMuted() const;

    // The id of the new sample, or 0 when sound is off, the volume is 0 or no handle is free.
    // Data, when given, is a WAV image the caller keeps until the sample ends.
    int32_t PlaySound2D(const char* fileName, float volume, float pan, int32_t looping, int32_t paused,
                        const void* data = nullptr, int32_t dataSize = 0);
    // The id, or 0 when sound is off, the volume is 0, the name is empty or no sample of the same
    // or lower priority can be given up for it. A distance parameter above 0 is the minimum
    // distance (the maximum is 16 times it); else 2048.
    int32_t PlaySound3D(const char* fileName, float x, float y, float z, float volume, int32_t looping,
                        int32_t paused, int32_t priority, float distance);
    // Kind 0 2D, 1 3D.
    void StopSample(int32_t id, int32_t kind);
    SoundSample* FindSample(int32_t id, int32_t kind) const;
    void UpdateSample2D(int32_t id, float volume);
    int32_t GetPlayingCount(int32_t kind) const;

    void SetListenerPosition(float x, float y, float z);
    void SetListenerOrientation(float frontX, float frontY, float frontZ, float upX, float upY, float upZ);
    // The camera's view matrix (row vectors); every 3D sample's position is sent again.
    void SetViewMatrix(const float matrix[16]);
    int32_t IsViewChanged() const { return mViewChanged; }

    const char* EnumerateProvider(int32_t index) const;
    int32_t GetProviderIndex() const;
    const char* GetProviderName() const;
    int32_t GetProviderInfo(int32_t index) const;
    void SelectProviderByIndex(int32_t index);
    int32_t ChangeProvider(const char* name);

    // Type 99 is the provider's default; with the record-only flag nothing is sent.
    void SetSpeakerType(int32_t type, int32_t recordOnly);
    int32_t GetSpeakerType() const;

    // Starts the music stream at the music volume × 0.24 when that volume is above 0; 1 when it
    // plays.
    int32_t PlayMusic(const char* fileName, void (*endCallback)(int32_t));
    void PauseMusic(int32_t pause);
    // 1 fades the music out, 0 fades it in; each takes 9 timer ticks at 3 a second.
    void StartMusicFade(int32_t direction);
    AudioStream* GetMusicStream() const;

    // Once a frame: the end of a music fade, then the changes of every 2D and every 3D sample.
    void Tick();

    int32_t GetDigitalDriver() const;
    // The sample cache exists (sound started); its file names get the prefix.
    bool HasSampleCache() const { return mSampleCache != nullptr; }
    void SetSamplePrefix(const char* prefix);
    SampleCache* GetSampleCache() const { return mSampleCache; }

private:
    void Startup(const char* providerName);
    void Shutdown(int32_t quick);
    void ApplyChanges2D();
    void ApplyChanges3D();
    // Stops and releases the music fade's timer, when there is one.
    void StopFadeTimer();

    SampleCache* mSampleCache = nullptr;
    int32_t mEnabled = 0;
    float mViewMatrix[16];
    int32_t mViewChanged = 0;
    int32_t mFadeTimer = -1;
    int32_t mFadeDirection = 0;
};

extern SoundSystem* gptSoundSystem;

// The callback busy counter, raised and lowered around the work of every audio-layer callback.
void RaiseSoundCallbackBusy();
void LowerSoundCallbackBusy();
int32_t GetSoundCallbackBusy();
// The music volume of the engine settings (0..1).
float GetMusicSetting();
