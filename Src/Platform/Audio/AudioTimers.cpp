/*
 * Keeps a table of periodic callbacks in the shared audio state and runs those whose time has
 * come. A timer handle is an index into that table, and calls with a handle that names no slot in
 * use do nothing. The public functions take the state's recursive mutex, so a callback, which runs
 * with the lock held, may call them from its own thread. ServiceTimers and ReleaseAllTimers take
 * no lock themselves and leave that to their caller.
 */
#include "Platform/Audio/Audio.h"

#include "Platform/Audio/AudioState.h"

#include <algorithm>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// A timer that fell this many calls behind (a stalled machine) skips ahead instead of bursting.
constexpr int32_t kMaxCatchUpCalls = 4;

AudioTimerSlot* FindTimer(AudioState& state, int32_t timer)
{
    if (timer < 0 || timer >= kAudioMaxTimers || !state.timers[timer].inUse)
        return nullptr;
    return &state.timers[timer];
}

// Due times must be set from the same clock that ServiceTimers is later given, so starting a timer
// reads the manual clock while manual timing is on.
double TimerNow(const AudioState& state)
{
    return state.manualTimers ? state.manualClockMs : AudioClockMs();
}

} // namespace

int32_t AudioRegisterTimer(AudioTimerCallback callback)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (!state.started.load() || !callback)
        return -1;
    for (int32_t i = 0; i < kAudioMaxTimers; ++i) {
        if (!state.timers[i].inUse) {
            state.timers[i] = AudioTimerSlot{};
            state.timers[i].inUse = true;
            state.timers[i].callback = callback;
            return i;
        }
    }
    SetAudioError("every timer is in use");
    return -1;
}

void AudioSetTimerUser(int32_t timer, intptr_t user)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (AudioTimerSlot* slot = FindTimer(state, timer))
        slot->user = user;
}

void AudioSetTimerFrequency(int32_t timer, float perSecond)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    // At 50 calls per second the period is 20 ms. A due time already set stays as it is, so a
    // running timer takes up the new period after its next call.
    if (AudioTimerSlot* slot = FindTimer(state, timer); slot && perSecond > 0.0f)
        slot->periodMs = 1000.0 / double(perSecond);
}

void AudioStartTimer(int32_t timer)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    // Starting a running timer again changes nothing, so its next call is not put off.
    if (AudioTimerSlot* slot = FindTimer(state, timer); slot && !slot->running) {
        slot->running = true;
        slot->nextDueMs = TimerNow(state) + slot->periodMs;
    }
}

void AudioStopTimer(int32_t timer)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (AudioTimerSlot* slot = FindTimer(state, timer))
        slot->running = false;
}

void AudioReleaseTimer(int32_t timer)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (AudioTimerSlot* slot = FindTimer(state, timer))
        *slot = AudioTimerSlot{};
}

void ReleaseAllTimers(AudioState& state)
{
    for (AudioTimerSlot& slot : state.timers)
        slot = AudioTimerSlot{};
}

void ServiceTimers(AudioState& state, double nowMs)
{
    for (AudioTimerSlot& slot : state.timers) {
        int32_t calls = 0;
        // A callback may stop or release its own timer; each round checks again.
        while (slot.inUse && slot.running && slot.nextDueMs <= nowMs) {
            // With a period of 10 ms, due at 100 and serviced at 200, the calls for 100 to 130 are
            // made; the fifth round drops the rest and sets 210.
            if (++calls > kMaxCatchUpCalls) {
                slot.nextDueMs = nowMs + slot.periodMs;
                break;
            }
            // Moved on before the callback, so that a restart or release made inside it is not
            // overwritten afterwards. Adding to the old due time, not to the present, keeps late
            // service from slowing the rate.
            slot.nextDueMs += slot.periodMs;
            slot.callback(slot.user);
        }
    }
}

void AudioSetManualTimersForTesting(int32_t manual)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    state.manualTimers = manual != 0;
    state.manualClockMs = 0.0;
    // The two clocks have unrelated origins, so running timers get a fresh due time one period
    // ahead on the clock now in force.
    for (AudioTimerSlot& slot : state.timers)
        if (slot.running)
            slot.nextDueMs = TimerNow(state) + slot.periodMs;
}

void AudioAdvanceTimersForTesting(int32_t milliseconds)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (!state.manualTimers)
        return;
    // In steps of 1 ms, so every call comes in order and none is skipped as a stall.
    for (int32_t i = 0; i < milliseconds; ++i) {
        state.manualClockMs += 1.0;
        ServiceTimers(state, state.manualClockMs);
    }
}
