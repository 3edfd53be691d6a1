#pragma once
// The audio layer's start-up, its one lock and the digital output.
//
// The layer plays through OpenAL Soft: one output device mixing at the rate asked for, 2D and 3D
// samples on OpenAL sources, streams decoded on a worker thread, and a service thread that runs the
// timers and reports the end of samples. Callbacks (timers, end of sample, end of stream) are called
// on those threads while the layer's lock is held, so a caller that holds the lock knows that no
// callback runs meanwhile. Every function may be called from any thread.

#include <cstdint>

// Starts the layer (the threads start with the digital driver). The folder is where a Windows build
// keeps the sound library's plug-ins; nothing is loaded from it here. Shut-down also runs at exit.
// Returns 1.
int32_t AudioStartup(const char* pluginFolder);
// Closes every stream, sample, timer, provider and the driver, and stops the threads. Must not be
// called with the lock held.
void AudioShutdown();
int32_t AudioIsStarted();

// The layer's lock (recursive). While it is held no callback runs.
void AudioLock();
void AudioUnlock();

// The text of the last failure, "" when none.
const char* AudioLastError();

// Opens the output: rate in Hz, bits per sample and channels asked for. Returns the driver (1) or
// 0 when no output device can be opened. Only one driver is open at a time.
int32_t AudioOpenDigitalDriver(int32_t rate, int32_t bits, int32_t channels);
void AudioCloseDigitalDriver(int32_t driver);
// The rate the output mixes at (0 when closed).
int32_t AudioDriverRate(int32_t driver);
