/*
 * Opens, runs and closes the game's sound output. Startup builds the 2D driver, the 3D provider
 * and the music stream in that order and keeps either all three or none; Shutdown takes them down,
 * and ChangeProvider runs both again. The pools, the stream and the flags live in the one
 * SoundState returned by Sound(), which the timer thread shares with the callers. FadeTick moves
 * the music volume there and raises fadeFinished, and the next Tick releases the timer, so fades
 * depend on Tick being called.
 */
#include "Engine/Shell/SoundSystem.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AudioStream.h"
#include "Engine/Shell/SampleCache.h"
#include "Engine/Shell/SoundPools.h"
#include "Engine/Shell/World.h"
#include "Platform/Audio/Audio.h"
#include "Platform/Os/Os.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

SoundSystem* gptSoundSystem = nullptr;

namespace {

constexpr int32_t kSampleCacheBytes = 1048576;
constexpr float kDistanceFactor = 0.25083613f;
// Scales the music setting, so a setting of 1.0 plays at 0.24 and 0.5 at 0.12.
constexpr float kMusicLevel = 0.24f;
const char kNoProvider[] = "";

const char* const kDefaultProviders[] = {
    "DirectSound3D Hardware Support",
    "DirectSound3D 7+ Software - Pan and Volume",
    "Miles Fast 2D Positional Audio",
    "Creative Labs EAX (TM)",
};

void LogAudioFailure(const char* what)
{
    char line[400];
    std::snprintf(line, sizeof line, "Sound: %s: %s", what, AudioLastError());
    LogLine(line);
}

void WaitMs(int32_t milliseconds)
{
    const int32_t start = GetTickMs();
    while (GetTickMs() - start < milliseconds)
        OsSleep(1);
}

float EffectsSetting()
{
    return gptWorld ? gptWorld->Settings().soundVolume : 1.0f;
}

int32_t NameContains(const char* name, const char* part)
{
    return name && part && std::strstr(name, part) != nullptr;
}

void FreePool2D()
{
    SoundState& s = Sound();
    if (!s.pool2D)
        return;
    for (int32_t i = 0; i < s.pool2D->handleCount; ++i)
        AudioReleaseSample(s.pool2D->handles[i]);
    if (s.pool2D->driver)
        AudioCloseDigitalDriver(s.pool2D->driver);
    DestroyObject(s.pool2D);
}

// Samples and listener go before the provider they were opened on. openProvider returns to -1,
// which the provider queries read as none open.
void FreePool3D()
{
    SoundState& s = Sound();
    if (!s.pool3D)
        return;
    for (int32_t i = 0; i < s.pool3D->handleCount; ++i)
        AudioReleaseSample(s.pool3D->handles[i]);
    if (s.pool3D->listener)
        AudioClose3DListener(s.pool3D->listener);
    if (s.pool3D->provider)
        AudioClose3DProvider(s.pool3D->provider);
    DestroyObject(s.pool3D);
    s.openProvider = -1;
}

// Sends the pool's volume to every playing 3D sample; under the lock.
void Send3DVolumes(const SamplePool3D& pool)
{
    const float factor = Sound().volumeFactor3D;
    for (int32_t i = 0; i < pool.handleCount; ++i)
        if (pool.inUse[i])
            AudioSetSampleVolumePan(pool.handles[i], factor * pool.volume * pool.records[i].volume, 0.5f);
}

// Opens provider entry n and takes its sample handles; false (and nothing held) on failure.
bool OpenProvider(int32_t n)
{
    SoundState& s = Sound();
    ProviderEntry& entry = s.providers[n];
    if (!AudioOpen3DProvider(entry.handle)) {
        LogAudioFailure(entry.name);
        return false;
    }
    if (s.defaultSpeakerType < 0)
        s.defaultSpeakerType = Audio3DSpeakerType(entry.handle);
    entry.roomEffects = Audio3DRoomType(entry.handle) != -1;
    AudioSet3DDistanceFactor(entry.handle, kDistanceFactor);
    SamplePool3D& pool = *s.pool3D;
    pool.provider = entry.handle;
    // Fewer handles than the limit are enough; only zero counts as failure, and then the provider
    // is closed again.
    while (pool.handleCount < kSampleHandles3D) {
        const int32_t handle = AudioAllocate3DSample(entry.handle);
        if (!handle)
            break;
        pool.handles[pool.handleCount++] = handle;
    }
    if (pool.handleCount == 0) {
        AudioClose3DProvider(entry.handle);
        pool.provider = 0;
        LogAudioFailure("no 3D sample handles");
        return false;
    }
    pool.playing.Init(17, kSampleHandles3D);
    pool.dataMap.Init(17, kSharedSampleData);
    pool.dataPool.Init(nullptr, int32_t(sizeof(SharedSampleData)), kSharedSampleData, 0);
    s.openProvider = n;
    return true;
}

// Only the first provider whose name contains the part is tried; if it does not open, the result
// is false even when a later name matches too.
bool OpenProviderNamed(const char* part)
{
    SoundState& s = Sound();
    for (int32_t i = 0; i < s.providerCount; ++i)
        if (NameContains(s.providers[i].name, part))
            return OpenProvider(i);
    return false;
}

// The music fade, on the audio layer's timer thread. User 1 fades out, 2 fades in.
void FadeTick(intptr_t user)
{
    SoundState& s = Sound();
    if (s.shuttingDown.load() || !s.music)
        return;
    RaiseSoundCallbackBusy();
    AudioStream& music = *s.music;
    const float target = GetMusicSetting() * kMusicLevel;
    if (user == 1) {
        // The step is fixed on the first tick at 12% of the volume. From 0.24 it is 0.0288; eight
        // ticks bring the volume to 0.0096, and the ninth finds it no higher than the step and
        // pauses.
        if (s.fadeStep < 0.0f)
            s.fadeStep = music.GetVolume() * 0.12f;
        const float volume = music.GetVolume();
        if (volume <= s.fadeStep) {
            if (music.IsPlaying() || music.IsPaused())
                music.Pause(1);
            // Kept paused: the next fade-in or track starts from this level.
            music.StoreVolume(target);
            s.fadeStep = -1.0f;
            s.fadeFinished.store(1);
        } else {
            music.SetVolume(volume - s.fadeStep);
        }
    } else {
        // 0.0288 is 12% of kMusicLevel, so at setting 1.0 eight ticks reach 0.2304 and the ninth,
        // at 0.2592, is capped to the target 0.24. At setting 0 the first tick finishes.
        if (s.fadeStep < 0.0f)
            s.fadeStep = GetMusicSetting() * 0.0288f;
        const float raised = music.GetVolume() + s.fadeStep;
        if (raised < target) {
            music.SetVolume(raised);
        } else {
            music.SetVolume(target);
            s.fadeFinished.store(1);
        }
    }
    LowerSoundCallbackBusy();
}

} // namespace

// Created on first use and kept until the program ends, so the state survives a SoundSystem and
// its provider changes.
SoundState& Sound()
{
    static SoundState state;
    return state;
}

// A counter rather than a flag, so overlapping callbacks keep LockSound waiting until the last one
// has lowered it.
void RaiseSoundCallbackBusy()
{
    Sound().busy.fetch_add(1);
}

void LowerSoundCallbackBusy()
{
    Sound().busy.fetch_sub(1);
}

int32_t GetSoundCallbackBusy()
{
    return Sound().busy.load();
}

// Must not be called between RaiseSoundCallbackBusy and LowerSoundCallbackBusy on the same thread:
// it would wait for its own count forever.
void LockSound()
{
    while (Sound().busy.load() != 0)
        std::this_thread::yield();
    AudioLock();
}

void UnlockSound()
{
    AudioUnlock();
}

float GetMusicSetting()
{
    return gptWorld ? gptWorld->Settings().musicVolume : 1.0f;
}

SoundSystem::SoundSystem(int32_t providerIndex)
{
    gptSoundSystem = this;
    for (int32_t i = 0; i < 16; ++i)
        mViewMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    // Startup takes a name, not an index; null, for -1 or an index the library does not know,
    // leaves the choice to kDefaultProviders.
    const char* name = nullptr;
    if (providerIndex >= 0 && !AudioEnumerate3DProvider(providerIndex, &name))
        name = nullptr;
    Startup(name);
    if (mEnabled)
        mSampleCache = CreateObject<SampleCache>(kSampleCacheBytes);
}

SoundSystem::~SoundSystem()
{
    Shutdown(0);
    DestroyObject(mSampleCache);
    if (gptSoundSystem == this)
        gptSoundSystem = nullptr;
}

// Each stage needs the one before it: no 2D handle means no 3D provider is looked for, and no
// provider means no music stream. Whatever did open is then closed again, so mEnabled stands for
// all of it. A providerName that is null, unmatched or fails to open falls through to
// kDefaultProviders.
void SoundSystem::Startup(const char* providerName)
{
    SoundState& s = Sound();
    AudioStartup("data\\miles\\");

    s.pool2D = CreateObject<SamplePool2D>();
    bool have2D = false;
    if (s.pool2D) {
        s.pool2D->driver = AudioOpenDigitalDriver(22050, 16, 2);
        if (!s.pool2D->driver) {
            LogAudioFailure("no digital output");
        } else {
            s.pool2D->playing.Init(17, kSampleHandles2D);
            while (s.pool2D->handleCount < kSampleHandles2D) {
                const int32_t handle = AudioAllocateSample(s.pool2D->driver);
                if (!handle)
                    break;
                s.pool2D->handles[s.pool2D->handleCount++] = handle;
            }
            have2D = s.pool2D->handleCount > 0;
        }
    }

    bool have3D = false;
    if (have2D) {
        s.pool3D = CreateObject<SamplePool3D>();
        s.providerCount = 0;
        const char* name = nullptr;
        while (s.providerCount < 32) {
            const int32_t handle = AudioEnumerate3DProvider(s.providerCount, &name);
            if (!handle)
                break;
            // Providers of the sound library's own makers run in software.
            const int32_t software = NameContains(name, "Miles") || NameContains(name, "Dolby") || NameContains(name, "RAD");
            s.providers[s.providerCount++] = {handle, name, software ? 0 : 1, 0};
        }
        if (s.pool3D) {
            if (providerName)
                have3D = OpenProviderNamed(providerName);
            for (const char* fallback : kDefaultProviders) {
                if (have3D)
                    break;
                have3D = OpenProviderNamed(fallback);
            }
            if (!have3D)
                LogLine("Sound: no 3D provider could be opened");
        }
    }

    if (have3D)
        s.music = CreateObject<AudioStream>();
    mEnabled = have2D && have3D && s.music;
    if (!mEnabled) {
        DestroyObject(s.music);
        FreePool3D();
        FreePool2D();
        AudioShutdown();
    }
}

// Returns at once when nothing is held. Setting shuttingDown first makes IsEnabled false and turns
// FadeTick away, so PlayMusic and new fades are refused while the rest runs down. The quick form,
// used by ChangeProvider, skips the fade and its final pause.
void SoundSystem::Shutdown(int32_t quick)
{
    SoundState& s = Sound();
    if (!mEnabled && !s.pool2D && !s.pool3D && !s.music)
        return;
    s.shuttingDown.store(1);

    if (!quick && mEnabled) {
        // Steps are fractions of the starting level, 3% for music and 5% for 3D, one every 16 ms.
        // Music takes 34 steps, about 0.54 s, and the 3D samples are silent after about 20. The 2D
        // samples are not faded.
        const float musicStart = s.music ? s.music->GetVolume() : 0.0f;
        const float start3D = s.pool3D ? s.pool3D->volume : 0.0f;
        float music = musicStart;
        float volume3D = start3D;
        while (music > 0.0f || volume3D > 0.0f) {
            music = music - musicStart * 0.03f > 0.0f ? music - musicStart * 0.03f : 0.0f;
            volume3D = volume3D - start3D * 0.05f > 0.0f ? volume3D - start3D * 0.05f : 0.0f;
            if (s.music)
                s.music->SetVolume(music);
            if (s.pool3D) {
                LockSound();
                s.pool3D->volume = volume3D;
                Send3DVolumes(*s.pool3D);
                UnlockSound();
            }
            OsSleep(16);
        }
        OsSleep(200);
    }

    while (s.busy.load() != 0)
        std::this_thread::yield();

    if (s.music)
        s.music->Close();
    LockSound();
    RemoveAllSamples();
    UnlockSound();
    // FadeTick uses the stream, so its timer is gone before s.music is destroyed.
    StopFadeTimer();
    FreePool3D();
    FreePool2D();
    AudioShutdown();
    DestroyObject(s.music);
    mEnabled = 0;
    // SoundState outlives this call; left at 1, the flag would keep IsEnabled false after
    // ChangeProvider starts sound again.
    s.shuttingDown.store(0);
}

// False from the start of Shutdown, while mEnabled is still set; Shutdown therefore tests mEnabled
// itself for the fade.
int32_t SoundSystem::IsEnabled() const
{
    return mEnabled && !Sound().shuttingDown.load();
}

// Channel 2 stores a clamped level in both pools and sends it at once, without waiting for Tick.
// Each 2D sample's own volume is kept and multiplied in: record 0.5 at level 0.8 plays at 0.4.
// Channel 0 hands its value to the stream unclamped.
void SoundSystem::SetVolume(float volume, int32_t channel)
{
    SoundState& s = Sound();
    if (channel == 0) {
        if (s.music)
            s.music->SetVolume(volume);
        return;
    }
    if (channel != 2 || !s.pool2D || !s.pool3D)
        return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    LockSound();
    s.pool2D->volume = volume;
    s.pool3D->volume = volume;
    for (int32_t i = 0; i < s.pool2D->handleCount; ++i) {
        const SoundSample& r = s.pool2D->records[i];
        if (s.pool2D->inUse[i])
            AudioSetSampleVolumePan(r.handle, r.volume * volume, r.pan);
    }
    Send3DVolumes(*s.pool3D);
    UnlockSound();
}

int32_t SoundSystem::IsMuted() const
{
    const SoundState& s = Sound();
    if (!IsEnabled() || !s.pool2D || !s.pool3D)
        return 1;
    return s.pool2D->volume == 0.0f && s.pool3D->volume == 0.0f;
}

void SoundSystem::SetListenerPosition(float x, float y, float z)
{
    SamplePool3D* pool = Sound().pool3D;
    if (!IsEnabled() || !pool)
        return;
    // Opened by whichever listener call comes first; a new pool after a provider change needs its
    // own.
    if (!pool->listener)
        pool->listener = AudioOpen3DListener(pool->provider);
    pool->listenerPosition[0] = x;
    pool->listenerPosition[1] = y;
    pool->listenerPosition[2] = z;
    AudioSetListenerPosition(pool->listener, x, y, z);
}

void SoundSystem::SetListenerOrientation(float frontX, float frontY, float frontZ, float upX, float upY, float upZ)
{
    SamplePool3D* pool = Sound().pool3D;
    if (!IsEnabled() || !pool)
        return;
    if (!pool->listener)
        pool->listener = AudioOpen3DListener(pool->provider);
    const float orientation[6] = {frontX, frontY, frontZ, upX, upY, upZ};
    std::memcpy(pool->listenerOrientation, orientation, sizeof orientation);
    AudioSetListenerOrientation(pool->listener, frontX, frontY, frontZ, upX, upY, upZ);
}

void SoundSystem::SetViewMatrix(const float matrix[16])
{
    std::memcpy(mViewMatrix, matrix, sizeof mViewMatrix);
    mViewChanged = 1;
    if (Sound().pool3D)
        Sound().pool3D->updateAll = 1;
}

const char* SoundSystem::EnumerateProvider(int32_t index) const
{
    const char* name = nullptr;
    return index >= 0 && AudioEnumerate3DProvider(index, &name) ? name : nullptr;
}

// Compares names in the library's enumeration, the numbering SelectProviderByIndex takes. 0 is
// also the answer when none is open or no name matches, so it does not prove that provider 0 is in
// use.
int32_t SoundSystem::GetProviderIndex() const
{
    const SoundState& s = Sound();
    if (!mEnabled || s.openProvider < 0)
        return 0;
    const char* open = s.providers[s.openProvider].name;
    for (int32_t i = 0; const char* name = EnumerateProvider(i); ++i)
        if (std::strcmp(name, open) == 0)
            return i;
    return 0;
}

const char* SoundSystem::GetProviderName() const
{
    const SoundState& s = Sound();
    return mEnabled && s.openProvider >= 0 ? s.providers[s.openProvider].name : kNoProvider;
}

int32_t SoundSystem::GetProviderInfo(int32_t index) const
{
    const SoundState& s = Sound();
    if (index >= 0 && index < s.providerCount)
        return s.providers[index].hardware;
    return s.openProvider >= 0 ? s.providers[s.openProvider].hardware : 0;
}

void SoundSystem::SelectProviderByIndex(int32_t index)
{
    // An index past the providers there are (a setting from another machine) keeps the open one.
    if (const char* name = EnumerateProvider(index))
        ChangeProvider(name);
}

// Returns 0 on every path, so ask IsEnabled for the outcome. Music and samples end here and are
// not started again; the fresh pools and stream also lack the listener and volumes, which are set
// again below. The sample cache outlives the change.
int32_t SoundSystem::ChangeProvider(const char* name)
{
    if (!Sound().pool3D)
        return 0;
    Shutdown(1);
    Startup(name);
    if (mEnabled) {
        SetListenerOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
        SetListenerPosition(0.0f, 0.0f, 0.0f);
        SetVolume(GetMusicSetting() * kMusicLevel, 0);
        SetVolume(EffectsSetting(), 2);
        if (!mSampleCache)
            mSampleCache = CreateObject<SampleCache>(kSampleCacheBytes);
    }
    return 0;
}

void SoundSystem::SetSpeakerType(int32_t type, int32_t recordOnly)
{
    SoundState& s = Sound();
    if (!IsEnabled())
        return;
    const int32_t previous = s.speakerType;
    s.speakerType = type;
    if (recordOnly || type == previous)
        return;
    // 99 is resolved to a real type before comparing: with default 2, going from 2 to 99 or from
    // 99 to 2 is recorded but sends nothing.
    if (type == 99) {
        type = s.defaultSpeakerType;
        if (type < 0 || type > 5 || type == previous)
            return;
    }
    if (previous == 99 && type == s.defaultSpeakerType)
        return;
    // The provider changes its speaker set-up in quiet: a pause before and after.
    WaitMs(400);
    AudioSet3DSpeakerType(s.pool3D->provider, type);
    WaitMs(200);
}

int32_t SoundSystem::GetSpeakerType() const
{
    return Sound().speakerType;
}

// Also 0 with the music setting at 0: the stream is not opened then, so raising the setting later
// starts nothing by itself.
int32_t SoundSystem::PlayMusic(const char* fileName, void (*endCallback)(int32_t))
{
    SoundState& s = Sound();
    const float volume = GetMusicSetting() * kMusicLevel;
    if (!IsEnabled() || !s.music || !(volume > 0.0f))
        return 0;
    s.music->StoreVolume(volume);
    return s.music->Open(fileName, s.pool2D->driver, endCallback);
}

void SoundSystem::PauseMusic(int32_t pause)
{
    AudioStream* music = Sound().music;
    if (music && (music->IsPlaying() || music->IsPaused()))
        music->Pause(pause);
}

void SoundSystem::StartMusicFade(int32_t direction)
{
    SoundState& s = Sound();
    if (!IsEnabled())
        return;
    // A running fade in the same direction goes on undisturbed; the opposite one is stopped first,
    // since the step and the finished flag serve one fade at a time.
    if (mFadeTimer != -1) {
        if (mFadeDirection == direction)
            return;
        s.fadeFinished.store(1);
        StopFadeTimer();
    }
    mFadeTimer = AudioRegisterTimer(FadeTick);
    if (mFadeTimer == -1)
        return;
    mFadeDirection = direction;
    s.fadeStep = -1.0f;
    if (direction == 1) {
        AudioSetTimerUser(mFadeTimer, 1);
    } else {
        if (s.music)
            s.music->SetVolume(0.0f);
        AudioSetTimerUser(mFadeTimer, 2);
    }
    AudioSetTimerFrequency(mFadeTimer, 3.0f);
    // Cleared before the timer starts, because an earlier fade may have left it at 1 and Tick
    // would then stop the new timer at once.
    s.fadeFinished.store(0);
    AudioStartTimer(mFadeTimer);
}

AudioStream* SoundSystem::GetMusicStream() const
{
    return Sound().music;
}

void SoundSystem::Tick()
{
    if (!IsEnabled())
        return;
    if (Sound().fadeFinished.load())
        StopFadeTimer();
    LockSound();
    ApplyChanges2D();
    ApplyChanges3D();
    UnlockSound();
    mViewChanged = 0;
}

void SoundSystem::StopFadeTimer()
{
    if (mFadeTimer == -1)
        return;
    AudioStopTimer(mFadeTimer);
    AudioReleaseTimer(mFadeTimer);
    mFadeTimer = -1;
}

int32_t SoundSystem::GetDigitalDriver() const
{
    const SamplePool2D* pool = Sound().pool2D;
    return pool ? pool->driver : 0;
}

// Without a cache the prefix is dropped, not kept for one made later.
void SoundSystem::SetSamplePrefix(const char* prefix)
{
    if (mSampleCache)
        mSampleCache->SetPrefix(prefix);
}
