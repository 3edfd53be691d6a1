/*
 * Starts and stops the audio layer's two threads, opens and closes the OpenAL device, and holds
 * the one shared state that the sample, stream and timer code works on. AudioStartup comes first,
 * since the driver refuses to open before it; samples and streams in turn need the open driver.
 * The service loop runs timers and sample ends, the worker loop refills streams, and both take the
 * layer's lock for each pass. Shut-down goes the other way: threads first, then streams and
 * samples, then the context and device.
 */
#include "Platform/Audio/Audio.h"

#include "Platform/Audio/AudioState.h"

#include <chrono>
#include <cstdlib>

namespace {

constexpr int kServicePeriodMs = 4;
constexpr int kWorkerPeriodMs = 10;

void ServiceLoop()
{
    AudioState& state = GetAudioState();
    while (!state.stopThreads.load()) {
        {
            // The lock covers only the work and is dropped before the wait below; held through it,
            // other threads' audio calls would stall for the whole period.
            std::lock_guard<std::recursive_mutex> hold(state.mutex);
            if (!state.manualTimers)
                ServiceTimers(state, AudioClockMs());
            ServiceSampleEnds(state);
        }
        ++state.servicePasses;
        std::unique_lock<std::mutex> wait(state.wakeMutex);
        state.wake.wait_for(wait, std::chrono::milliseconds(kServicePeriodMs),
                            [&] { return state.stopThreads.load(); });
    }
}

void WorkerLoop()
{
    AudioState& state = GetAudioState();
    while (!state.stopThreads.load()) {
        {
            std::lock_guard<std::recursive_mutex> hold(state.mutex);
            ServiceStreams(state);
        }
        ++state.workerPasses;
        std::unique_lock<std::mutex> wait(state.wakeMutex);
        state.wake.wait_for(wait, std::chrono::milliseconds(kWorkerPeriodMs),
                            [&] { return state.stopThreads.load(); });
    }
}

void ShutdownAtExit()
{
    AudioShutdown();
}

} // namespace

AudioState& GetAudioState()
{
    static AudioState* state = new AudioState; // never destroyed: the exit handler still uses it
    return *state;
}

int64_t AudioServicePassesForTesting()
{
    return GetAudioState().servicePasses.load();
}

int64_t AudioWorkerPassesForTesting()
{
    return GetAudioState().workerPasses.load();
}

void SetAudioError(const std::string& text)
{
    GetAudioState().lastError = text;
}

double AudioClockMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int32_t AudioStartup(const char*)
{
    AudioState& state = GetAudioState();
    std::lock_guard<std::recursive_mutex> hold(state.mutex);
    if (state.started.load())
        return 1;
    static bool exitHandler = false;
    if (!exitHandler) {
        std::atexit(ShutdownAtExit);
        exitHandler = true;
    }
    state.lastError.clear();
    // Cleared before the threads exist; a flag left set by an earlier shut-down would end both
    // loops at once.
    state.stopThreads.store(false);
    state.serviceThread = std::thread(ServiceLoop);
    state.workerThread = std::thread(WorkerLoop);
    state.started.store(true);
    return 1;
}

void AudioShutdown()
{
    AudioState& state = GetAudioState();
    {
        // The lock is released again before the joins, because both loops need it to finish their
        // pass. Clearing started here makes a second call return early.
        std::lock_guard<std::recursive_mutex> hold(state.mutex);
        if (!state.started.load())
            return;
        state.started.store(false);
    }
    {
        // Set under wakeMutex so that a thread between testing the flag and going to sleep cannot
        // miss the notification.
        std::lock_guard<std::mutex> wake(state.wakeMutex);
        state.stopThreads.store(true);
    }
    state.wake.notify_all();
    if (state.serviceThread.joinable())
        state.serviceThread.join();
    if (state.workerThread.joinable())
        state.workerThread.join();

    std::lock_guard<std::recursive_mutex> hold(state.mutex);
    CloseAllStreams(state);
    ReleaseAllSamples(state);
    ReleaseAllTimers(state);
    // AudioCloseDigitalDriver returns early when no device is open, so these are reset here as
    // well.
    state.providerOpen = false;
    state.listenerOpen = false;
    state.granted3D = 0;
    state.manualTimers = false;
    AudioCloseDigitalDriver(1);
}

int32_t AudioIsStarted()
{
    return GetAudioState().started.load() ? 1 : 0;
}

void AudioLock()
{
    GetAudioState().mutex.lock();
}

void AudioUnlock()
{
    GetAudioState().mutex.unlock();
}

const char* AudioLastError()
{
    return GetAudioState().lastError.c_str();
}

int32_t AudioOpenDigitalDriver(int32_t rate, int32_t, int32_t)
{
    AudioState& state = GetAudioState();
    std::lock_guard<std::recursive_mutex> hold(state.mutex);
    if (!state.started.load()) {
        SetAudioError("the audio layer is not started");
        return 0;
    }
    // An open driver is kept as it is, whatever rate is asked for now.
    if (state.device)
        return 1;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        SetAudioError("no audio output device can be opened");
        return 0;
    }
    // The mix rate is asked for; sample size and channel layout are the device's (OpenAL Soft
    // mixes in float and converts to what the output takes).
    const ALCint attributes[] = {ALC_FREQUENCY, rate, ALC_MONO_SOURCES, 96, ALC_STEREO_SOURCES, 32, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        // A context may exist that could not be made current; it must go before its device is
        // closed.
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        SetAudioError("the audio output cannot be set up");
        return 0;
    }
    // With this model and a rolloff of 1, a source with minimum distance 1 heard from 4 units away
    // has gain 1 / (1 + (4 - 1)) = 0.25. Past the maximum distance the gain only stops falling, so
    // the silence there has to come from the sample code.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    state.device = device;
    state.context = context;
    ALCint actual = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &actual);
    // The device may mix at another rate than the one asked for; that one is recorded, or the
    // asked rate if the query yields nothing.
    state.driverRate = actual > 0 ? actual : rate;
    return 1;
}

void AudioCloseDigitalDriver(int32_t)
{
    AudioState& state = GetAudioState();
    std::lock_guard<std::recursive_mutex> hold(state.mutex);
    if (!state.device)
        return;
    // Sources and buffers are deleted while their context is still current; the context then goes
    // before the device, which cannot be closed while it has one.
    CloseAllStreams(state);
    ReleaseAllSamples(state);
    state.providerOpen = false;
    state.listenerOpen = false;
    state.granted3D = 0;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(state.context);
    alcCloseDevice(state.device);
    state.context = nullptr;
    state.device = nullptr;
    state.driverRate = 0;
}

bool AudioQueryOutputCaps(AudioOutputCaps& caps)
{
    caps = AudioOutputCaps{};
    AudioState& state = GetAudioState();
    std::lock_guard<std::recursive_mutex> hold(state.mutex);
    ALCdevice* device = state.device;
    ALCcontext* context = nullptr;
    if (!device) {
        device = alcOpenDevice(nullptr);
        if (!device)
            return false;
        // The counts of voices are the context's; this one is never made current.
        context = alcCreateContext(device, nullptr);
    }
    ALCint rate = 0, mono = 0, stereo = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
    alcGetIntegerv(device, ALC_STEREO_SOURCES, 1, &stereo);
    if (context)
        alcDestroyContext(context);
    if (device != state.device)
        alcCloseDevice(device);
    // OpenAL Soft mixes in software and hands the device 16-bit stereo unless told otherwise.
    caps.hardwareMixing = 0;
    caps.outputBits = 16;
    caps.outputChannels = 2;
    caps.mixRate = rate;
    caps.monoVoices = mono;
    caps.stereoVoices = stereo;
    return true;
}

int32_t AudioDriverRate(int32_t)
{
    AudioState& state = GetAudioState();
    std::lock_guard<std::recursive_mutex> hold(state.mutex);
    return state.driverRate;
}
