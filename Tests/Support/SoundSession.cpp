/*
 * Sets up and takes down the engine globals that a sound test plays through. Sound and music files
 * go into the borrowed folder first, then Start makes the pack system, the World with its settings
 * and the sound system, in that order. Teardown runs backwards, the sound system going first, and
 * WaitWithTicks drives that same global sound system while a test waits.
 */
#include "Support/SoundSession.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Support/SoundFixtures.h"
#include "Support/TempFolder.h"

#include <chrono>
#include <thread>

SoundSession::SoundSession(TempFolder& folder) : mFolder(folder) {}

SoundSession::~SoundSession()
{
    StopSound();
    if (gptWorld)
        DestroyObject(gptWorld);
    if (gptPackSystem)
        DestroyObject(gptPackSystem);
}

void SoundSession::WriteSound(const std::string& name, const std::string& bytes)
{
    mFolder.Write("Data/Sound/kvx_" + name, bytes);
}

void SoundSession::WriteTone(const std::string& name, int32_t milliseconds, double hz, double amplitude)
{
    // The frame count is rate times milliseconds over 1000, so 500 ms gives 11025 frames; the
    // int32_t product stays in range up to 97391 ms.
    WriteSound(name, MakeWavPcm16(SineFrames(22050 * milliseconds / 1000, 1, hz, 22050, amplitude), 1, 22050));
}

void SoundSession::WriteMusic(const std::string& name, int32_t milliseconds, double hz, double amplitude)
{
    mFolder.Write("data/music/" + name,
                  MakeMp3(SineFrames(22050 * milliseconds / 1000, 2, hz, 22050, amplitude), 2, 22050));
}

void SoundSession::Start(float musicVolume)
{
    gptPackSystem = CreateObject<PackSystem>();
    CreateObject<World>(); // publishes itself in gptWorld
    gptWorld->ResetSettings(0);
    gptWorld->Settings().musicVolume = musicVolume;
    CreateObject<SoundSystem>(-1); // publishes itself in gptSoundSystem
    gptSoundSystem->SetSamplePrefix("kvx_");
    mStarted = true;
}

void SoundSession::StopSound(bool fade)
{
    if (!gptSoundSystem)
        return;
    if (!fade) {
        // Silent already: the shut-down fade has nothing to do.
        gptSoundSystem->SetVolume(0.0f, 0);
        gptSoundSystem->SetVolume(0.0f, 2);
    }
    DestroyObject(gptSoundSystem);
}

bool WaitWithTicks(const std::function<bool()>& condition, int32_t timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (gptSoundSystem)
            gptSoundSystem->Tick();
        // Checked after the tick, so it sees what this tick changed.
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look, for a condition that came true during the final sleep; with a time-out of 0
    // it is the only one.
    return condition();
}
