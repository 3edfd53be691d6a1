#pragma once
// One file played from disk through the audio layer's streaming (music, voice narration), at the
// stored volume scaled by 0.32.

#include <cstdint>

// Called when a stream ends, on the audio layer's thread; it must only post work to the main
// thread. Stop calls it on the main thread with its notify value.
using AudioStreamEndFn = void (*)(int32_t value);

class AudioStream {
public:
    // Opens the file (null: the stored name) on the driver and starts it; with an end callback it
    // is told when the stream ends. 1, or 0 when sound is off, the volume is 0, there is no name or
    // the file cannot be played (logged).
    int32_t Open(const char* fileName, int32_t driver, AudioStreamEndFn endCallback);
    // Closes the stream; calls the end callback with the value when one is set and the value is
    // not 0.
    void Stop(int32_t notifyValue);
    // Closes the stream before the object is freed.
    void Close();
    // Above 0 resumes a paused stream, 0 pauses a playing one; stored in any case.
    void SetVolume(float volume);
    // Stores the volume and sets its level without pausing or resuming.
    void StoreVolume(float volume);
    float GetVolume() const { return volume; }
    int32_t IsPlaying() const;
    int32_t IsPaused() const;
    void Pause(int32_t pause);

    int32_t handle = 0;
    char fileName[256] = {};
    float volume = 1.0f;
};

// The streams' table of handles, by which the stream callback finds its stream.
constexpr int32_t kStreamTableSize = 10;
int32_t GetStreamTableEntry(int32_t slot);
