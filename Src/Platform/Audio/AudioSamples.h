#pragma once
// Sample handles of the audio layer: 2D samples on the digital driver and 3D samples of a 3D
// provider. A handle plays one WAV image at a time; handles are numbered from 1, 0 is none.
//
// Positions and orientations are given in the program's left-handed frame: x to the right, y up,
// z forward.

#include <cstdint>

// Status of a sample (and of a stream).
enum : int32_t {
    kAudioStatusFree = 1,    // not allocated
    kAudioStatusDone = 2,    // allocated, nothing playing
    kAudioStatusPlaying = 4, // playing
    kAudioStatusStopped = 8, // paused, or prepared and not started yet
};

// Called on the service thread, with the lock held, when a started sample has played to its end.
// Ending or releasing a sample never calls it.
using AudioSampleEndCallback = void (*)(int32_t sample, void* user);

int32_t AudioAllocateSample(int32_t driver);
// One more 3D sample of the open provider; 0 when it grants no more (32 in all).
int32_t AudioAllocate3DSample(int32_t provider);
void AudioReleaseSample(int32_t sample);

// Stops the sample and puts back its defaults: volume 1, pan 0.5, loop count 1, the file's own rate,
// no end callback, distances 1 and 1e9, position 0.
void AudioInitSample(int32_t sample);
// Gives the sample a WAV image (the layer keeps its own decoded copy). Returns 1, or 0 with
// AudioLastError telling why the image was refused.
int32_t AudioSetSampleFile(int32_t sample, const void* image, int32_t size);

// Volume 0..1 and pan 0 (left) .. 0.5 (centre) .. 1 (right); 3D samples ignore the pan.
void AudioSetSampleVolumePan(int32_t sample, float volume, float pan);
// 0 loops for ever, n plays n times.
void AudioSetSampleLoopCount(int32_t sample, int32_t count);
// Hz; 0 or below is the file's own rate.
void AudioSetSamplePlaybackRate(int32_t sample, int32_t rate);
// The rate it plays at: the one set, else the file's own (0 without a file).
int32_t AudioSamplePlaybackRate(int32_t sample);
void AudioSetSampleEndCallback(int32_t sample, AudioSampleEndCallback callback, void* user);

// 3D only.
void AudioSetSamplePosition(int32_t sample, float x, float y, float z);
void AudioSetSampleOrientation(int32_t sample, float frontX, float frontY, float frontZ, float upX,
                               float upY, float upZ);
// Full volume up to the minimum distance, falling off beyond it, silent beyond the maximum.
void AudioSetSampleDistances(int32_t sample, float maximum, float minimum);
// Room effects and occlusion are kept; the provider has no room effects.
void AudioSetSampleEffectsLevel(int32_t sample, float level);
void AudioSetSampleOcclusion(int32_t sample, float occlusion);

// Plays from the start.
void AudioStartSample(int32_t sample);
// Pauses; resume continues where it stopped, or starts a sample that was never started.
void AudioStopSample(int32_t sample);
void AudioResumeSample(int32_t sample);
// Ends playback at once (status done) without calling the end callback.
void AudioEndSample(int32_t sample);
int32_t AudioSampleStatus(int32_t sample);
// The gain the sample is heard with now (volume, distance muting), for checks.
float AudioSampleEffectiveGain(int32_t sample);
