/*
 * Plays one file at a time per AudioStream through the audio layer. Open closes what the object
 * was playing, then sets the level, enters the handle in a shared table, hooks the end callback
 * and starts the stream. A stream's end arrives on the audio layer's worker thread, where the
 * handle leaves the table before the callback hears of it. The table and the single callback
 * pointer serve every AudioStream from both threads, so they are atomic.
 */
#include "Engine/Shell/AudioStream.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Shell/SoundSystem.h"
#include "Platform/Audio/Audio.h"

#include <atomic>
#include <cstdio>

namespace {

constexpr int32_t kStreamBufferBytes = 0x80000;
constexpr float kStreamLevel = 0.32f;

// Written by the main thread and by the stream callback on the audio layer's worker thread.
std::atomic<int32_t> gStreamTable[kStreamTableSize] = {};
std::atomic<AudioStreamEndFn> gEndCallback{nullptr};

void ForgetHandle(int32_t handle)
{
    // A failed exchange writes the value it found into `expected`, so the handle is copied anew
    // for each slot.
    for (std::atomic<int32_t>& slot : gStreamTable) {
        int32_t expected = handle;
        slot.compare_exchange_strong(expected, 0);
    }
}

// On the audio layer's worker thread.
void StreamEnded(int32_t handle)
{
    RaiseSoundCallbackBusy();
    ForgetHandle(handle);
    if (AudioStreamEndFn callback = gEndCallback.load())
        callback(handle);
    LowerSoundCallbackBusy();
}

} // namespace

int32_t GetStreamTableEntry(int32_t slot)
{
    return slot >= 0 && slot < kStreamTableSize ? gStreamTable[slot].load() : 0;
}

int32_t AudioStream::Open(const char* name, int32_t driver, AudioStreamEndFn endCallback)
{
    // Written as "not above 0" so that a NaN volume is refused too.
    if (!gptSoundSystem || !gptSoundSystem->IsEnabled() || !(volume > 0.0f))
        return 0;
    if (name)
        std::snprintf(fileName, sizeof fileName, "%s", name);
    if (!fileName[0])
        return 0;
    Stop(0);

    handle = AudioOpenStream(driver, fileName, kStreamBufferBytes);
    if (!handle) {
        char line[600];
        std::snprintf(line, sizeof line, "Stream refused: %s", AudioLastError());
        LogLine(line);
        return 0;
    }
    AudioSetStreamVolume(handle, volume * kStreamLevel);
    // Takes the first slot holding 0, the mark of a free one; with all ten taken the stream still
    // plays, only unlisted.
    for (std::atomic<int32_t>& slot : gStreamTable) {
        int32_t expected = 0;
        if (slot.compare_exchange_strong(expected, handle))
            break;
    }
    if (endCallback) {
        gEndCallback = endCallback;
        AudioSetStreamEndCallback(handle, StreamEnded);
    }
    AudioStartStream(handle);
    return 1;
}

void AudioStream::Stop(int32_t notifyValue)
{
    // The hook comes off before the close, so a stop is told by the notify value below and not
    // through StreamEnded.
    if (handle)
        AudioSetStreamEndCallback(handle, nullptr);
    Close();
    if (AudioStreamEndFn callback = gEndCallback.load(); callback && notifyValue != 0)
        callback(notifyValue);
}

void AudioStream::Close()
{
    if (handle) {
        AudioPauseStream(handle, 1);
        AudioCloseStream(handle);
        ForgetHandle(handle);
        handle = 0;
    }
}

void AudioStream::SetVolume(float newVolume)
{
    volume = newVolume;
    if (!handle)
        return;
    if (newVolume > 0.0f && IsPaused())
        AudioPauseStream(handle, 0);
    else if (newVolume == 0.0f && IsPlaying())
        AudioPauseStream(handle, 1);
    // A volume of 0.5 reaches the audio layer as 0.16.
    AudioSetStreamVolume(handle, newVolume * kStreamLevel);
}

void AudioStream::StoreVolume(float newVolume)
{
    volume = newVolume;
    if (handle)
        AudioSetStreamVolume(handle, newVolume * kStreamLevel);
}

int32_t AudioStream::IsPlaying() const
{
    return handle && AudioStreamStatus(handle) == kAudioStatusPlaying;
}

int32_t AudioStream::IsPaused() const
{
    // Without a handle both this and IsPlaying answer 0, so a 0 here does not mean that the stream
    // is playing.
    return handle && AudioStreamStatus(handle) == kAudioStatusStopped;
}

void AudioStream::Pause(int32_t pause)
{
    if (handle)
        AudioPauseStream(handle, pause);
}
