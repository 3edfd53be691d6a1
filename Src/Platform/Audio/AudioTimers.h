#pragma once
// Timers of the audio layer, run on its service thread with the lock held.

#include <cstdint>

using AudioTimerCallback = void (*)(intptr_t user);

// A new stopped timer, or -1 when all 16 are taken.
int32_t AudioRegisterTimer(AudioTimerCallback callback);
void AudioSetTimerUser(int32_t timer, intptr_t user);
// Calls per second (above 0).
void AudioSetTimerFrequency(int32_t timer, float perSecond);
void AudioStartTimer(int32_t timer);
void AudioStopTimer(int32_t timer);
void AudioReleaseTimer(int32_t timer);

// Tests: with manual timing on, the service thread leaves the timers alone and
// AudioAdvanceTimersForTesting moves their clock on by the given milliseconds, running every call
// that falls due on the calling thread (with the lock held).
void AudioSetManualTimersForTesting(int32_t manual);
void AudioAdvanceTimersForTesting(int32_t milliseconds);
