#pragma once
// A started sound system over a test game folder: sound files written into "Data\Sound\" under the
// "kvx_" prefix, a pack system that finds them, a World that holds the engine settings, and the
// sound system on OpenAL Soft's null driver. Tears everything down in the engine's order.

#include <cstdint>
#include <functional>
#include <string>

class TempFolder;

class SoundSession {
public:
    explicit SoundSession(TempFolder& folder);
    ~SoundSession();
    SoundSession(const SoundSession&) = delete;
    SoundSession& operator=(const SoundSession&) = delete;

    // Before Start: a sound file, found by the name given (the file gets the prefix).
    void WriteSound(const std::string& name, const std::string& bytes);
    // A mono 16-bit tone of that length (and pitch).
    void WriteTone(const std::string& name, int32_t milliseconds, double hz = 440.0, double amplitude = 8000.0);
    // An mp3 track of a stereo tone.
    void WriteMusic(const std::string& name, int32_t milliseconds, double hz = 330.0, double amplitude = 8000.0);
    // Makes the pack system, the World and the sound system.
    void Start(float musicVolume = 1.0f);
    // Destroys the sound system before the rest; with `fade`, from full volume.
    void StopSound(bool fade = false);

private:
    TempFolder& mFolder;
    bool mStarted = false;
};

// Polls the condition for up to the time-out, running the sound system's frame tick in between.
bool WaitWithTicks(const std::function<bool()>& condition, int32_t timeoutMs = 5000);
