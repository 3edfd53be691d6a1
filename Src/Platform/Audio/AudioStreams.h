#pragma once
// Streams of the audio layer: an mp3 or WAV file played from disk, decoded on the layer's worker
// thread so that playback goes on while the caller's thread is busy.

#include <cstdint>

// Called on the worker thread, with the lock held, when a stream has played to its end.
using AudioStreamEndCallback = void (*)(int32_t stream);

// Opens the file (a program file name, resolved case-insensitively) on the driver with buffers of
// about bufferBytes in all, and decodes its first buffers. Returns the stream (from 1), or 0 with
// AudioLastError telling why (missing file, damaged file, no driver). The stream starts paused.
int32_t AudioOpenStream(int32_t driver, const char* fileName, int32_t bufferBytes);
void AudioCloseStream(int32_t stream);
void AudioStartStream(int32_t stream);
// 1 pauses, 0 resumes.
void AudioPauseStream(int32_t stream, int32_t pause);
// kAudioStatusPlaying, kAudioStatusStopped (paused), kAudioStatusDone (ended); kAudioStatusFree
// for no stream.
int32_t AudioStreamStatus(int32_t stream);
void AudioSetStreamVolume(int32_t stream, float volume);
float AudioStreamVolume(int32_t stream);
void AudioSetStreamEndCallback(int32_t stream, AudioStreamEndCallback callback);
// Frames decoded so far, and the stream's own rate and channels.
int64_t AudioStreamFramesDecoded(int32_t stream);
int32_t AudioStreamRate(int32_t stream);
