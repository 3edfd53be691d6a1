#pragma once
// The audio layer: digital output, 2D and 3D samples with their provider, streams of mp3 and WAV
// files, timers and end callbacks, and the program's own WAV reader, in place of the sound library
// the engine was written against. Implemented on OpenAL Soft (its null and wave drivers in tests) and
// libmpg123; nothing above this folder includes those libraries.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---- AudioOutput
// The audio layer's start-up, its one lock and the digital output.
//
// The layer plays through OpenAL Soft: one output device mixing at the rate asked for, 2D and 3D
// samples on OpenAL sources, streams decoded on a worker thread, and a service thread that runs the
// timers and reports the end of samples. Callbacks (timers, end of sample, end of stream) are called
// on those threads while the layer's lock is held, so a caller that holds the lock knows that no
// callback runs meanwhile. Every function may be called from any thread.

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

// Tests: the passes the service thread (timers, sample ends) and the worker thread (streams) have
// made through their work since the process began. Two more passes than now mean that the thread
// has looked at the layer's state as it stands now and reported what it would report of it.
int64_t AudioServicePassesForTesting();
int64_t AudioWorkerPassesForTesting();

// Opens the output: rate in Hz, bits per sample and channels asked for. Returns the driver (1) or
// 0 when no output device can be opened. Only one driver is open at a time.
int32_t AudioOpenDigitalDriver(int32_t rate, int32_t bits, int32_t channels);
void AudioCloseDigitalDriver(int32_t driver);
// The rate the output mixes at (0 when closed).
int32_t AudioDriverRate(int32_t driver);

// What the output device offers, for the renderer's report of the sound hardware.
struct AudioOutputCaps {
    int32_t hardwareMixing; // 1 when the sound card mixes; 0 when the layer mixes in software
    int32_t outputBits;     // bits per sample of the output
    int32_t outputChannels;
    int32_t mixRate;        // Hz
    int32_t monoVoices;     // voices the mixer offers (3D sounds play on mono voices)
    int32_t stereoVoices;
};
// The output's capabilities; the default device is opened for a moment when the driver is not
// open. False when no output device can be opened.
bool AudioQueryOutputCaps(AudioOutputCaps& caps);

// ---- AudioSamples
// Sample handles of the audio layer: 2D samples on the digital driver and 3D samples of a 3D
// provider. A handle plays one WAV image at a time; handles are numbered from 1, 0 is none.
//
// Positions and orientations are given in the program's left-handed frame: x to the right, y up,
// z forward.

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

// A new 2D sample handle of the digital output; 0 when every handle is in use.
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

// ---- Audio3D
// The 3D providers of the audio layer. There is one, emulated on OpenAL Soft's positional mixing: it
// grants 32 3D samples, has no room effects and keeps the speaker type as a setting (OpenAL Soft
// takes its speaker layout from its own configuration).

// The name the provider is listed under.
extern const char kAudioProviderName[];

// Speaker types, as the options offer them.
enum : int32_t {
    kAudioSpeakers2 = 0,
    kAudioSpeakersHeadphones = 1,
    kAudioSpeakersSurround = 2,
    kAudioSpeakers4 = 3,
    kAudioSpeakers51 = 4,
    kAudioSpeakers71 = 5,
};

// The n-th provider (from 0): its handle, and its name through *name; 0 past the end.
int32_t AudioEnumerate3DProvider(int32_t index, const char** name);
// 1 when the provider opened; it needs the digital driver.
int32_t AudioOpen3DProvider(int32_t provider);
void AudioClose3DProvider(int32_t provider);
int32_t Audio3DSpeakerType(int32_t provider);
void AudioSet3DSpeakerType(int32_t provider, int32_t type);
// -1: no room effects.
int32_t Audio3DRoomType(int32_t provider);
// World units to metres, for the provider's Doppler and air models (kept; no velocities are used).
void AudioSet3DDistanceFactor(int32_t provider, float factor);
float Audio3DDistanceFactor(int32_t provider);

// The listener of the open provider (1), or 0.
int32_t AudioOpen3DListener(int32_t provider);
void AudioClose3DListener(int32_t listener);
void AudioSetListenerPosition(int32_t listener, float x, float y, float z);
void AudioSetListenerOrientation(int32_t listener, float frontX, float frontY, float frontZ, float upX,
                                 float upY, float upZ);

// ---- AudioStreams
// Streams of the audio layer: an mp3 or WAV file played from disk, decoded on the layer's worker
// thread so that playback goes on while the caller's thread is busy.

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

// ---- AudioTimers
// Timers of the audio layer, run on its service thread with the lock held.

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

// ---- StreamDecoder
// Decoders behind the audio layer's streams: a file turned into interleaved 16-bit frames, a piece at
// a time. Used by the worker thread only (and by AudioOpenStream before the stream is shared).

class StreamDecoder {
public:
    virtual ~StreamDecoder() = default;
    virtual int32_t Rate() const = 0;
    virtual int32_t Channels() const = 0;
    // Up to `frames` frames into out (room for frames × channels values): the frames read, 0 at
    // the end, -1 when the rest of the file is damaged.
    virtual int32_t Read(int16_t* out, int32_t frames) = 0;
};

// Opens a WAV or an mp3 file (by its host path; the kind is told by the first bytes). Null, with
// the reason in *reason, when the file is missing or damaged.
std::unique_ptr<StreamDecoder> OpenStreamDecoder(const std::string& hostPath, std::string* reason);

// The same for a file known to be WAV, or mp3.
std::unique_ptr<StreamDecoder> OpenWavStreamDecoder(const std::string& hostPath, std::string* reason);
std::unique_ptr<StreamDecoder> OpenMp3StreamDecoder(const std::string& hostPath, std::string* reason);

// ---- WavFile
// The WAV reader of the audio layer: RIFF "WAVE" images held in memory, in 8- or 16-bit PCM (plain or
// extensible), IMA ADPCM and Microsoft ADPCM, mono or stereo. Every chunk length, count and table
// index is checked against the bytes that are there; a damaged image is refused with a reason.

enum : int32_t {
    kWavFormatPcm = 1,
    kWavFormatMsAdpcm = 2,
    kWavFormatImaAdpcm = 0x11,
    kWavFormatExtensible = 0xFFFE,
};

struct AudioWavInfo {
    int32_t format = 0;          // kWavFormatPcm, kWavFormatMsAdpcm or kWavFormatImaAdpcm
    int32_t channels = 0;        // 1 or 2
    int32_t rate = 0;            // frames per second
    int32_t bits = 0;            // bits per stored sample (8, 16, or 4 for ADPCM)
    int32_t blockAlign = 0;      // bytes per frame (PCM) or per block (ADPCM)
    int32_t samplesPerBlock = 0; // ADPCM: frames per block
    int32_t dataOffset = 0;      // offset of the sample data in the image
    int32_t dataBytes = 0;       // length of the sample data
    int32_t frames = 0;          // frames the data decodes to
    // Microsoft ADPCM predictor coefficient pairs (at most 256).
    int32_t coefficientCount = 0;
    int16_t coefficients[256][2] = {};
};

// Reads the header of a WAV image. Returns 1, or 0 with *reason (when given) set to a fixed text.
int32_t ReadWavInfo(const void* image, int32_t size, AudioWavInfo& info, const char** reason);

// Decodes frames [first, first + count) of the image into interleaved 16-bit samples (appended to
// out). The info must come from ReadWavInfo of the same image. Returns the frames decoded.
int32_t DecodeWavFrames(const void* image, const AudioWavInfo& info, int32_t first, int32_t count,
                        std::vector<int16_t>& out);

// The most frames one image may decode to (about 25 minutes of 44.1 kHz); longer images are refused.
constexpr int32_t kWavMaxFrames = 64 * 1024 * 1024;
