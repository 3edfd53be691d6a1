#pragma once
// A looping or repeating 3D sound placed in the world (a locomotive, a factory, an animated object,
// ambient sound painted on the map). It sits in the sound list of the terrain sector (16 × 16
// cells) under its position and plays only while that sector lies in the audible square around the
// view; the scene switches emitters on and off once per frame.

#include "Engine/Core/PtrList.h"
#include "Engine/Scene/WorldSound.h"

#include <cstdint>

class Ground;
class ModelInstance;
struct SoundSample;

class SoundEmitter : public WorldSound {
public:
    // A distance above 0 is the minimum distance, the maximum being 128 times it; else 48 and
    // 32768. Repeat -1 plays for ever (looping), n starts the sound at most n more times.
    SoundEmitter(const char* fileName, Ground* ground, float x, float y, float z, int32_t repeatCount,
                 int32_t paused, float distance);
    // Owners and tests may derive their own sounds, destroyed through the sector lists.
    ~SoundEmitter() override;
    SoundEmitter(const SoundEmitter&) = delete;
    SoundEmitter& operator=(const SoundEmitter&) = delete;

    // Moves the emitter: its sample follows, it changes sector lists, and it starts or stops as
    // its sector is audible or not.
    void SetPosition(float x, float y, float z) override;
    void GetPosition(float& x, float& y, float& z) const;
    // Frame stamp of the scene, or -1 to start again after sound was restarted.
    void Activate(int32_t stamp);
    void Deactivate();
    // Leaves the sector list and the scene's active list and stops the sample; the owner then
    // frees the emitter.
    void Release() override;
    void StopSound() override;
    int32_t IsPlaying() const { return started; }

    // Plays the emitter's file afresh at its position, whatever its repeat count and sector: a
    // sample it had is stopped first; the emitter is no longer paused, and the new sample, started
    // paused, is resumed at once and heard after the start delay. Nothing when the sound system
    // refuses.
    void Play(int32_t looping) override;
    void Resume() override;
    // Hz, kept within 8000..44100.
    void SetPlaybackRate(int32_t rate) override;
    void SetDistances(float minimum, float maximum) override;
    // A resume of the sample waits until this long after the sample started.
    void SetResumeDelay(int32_t milliseconds);
    void SetStartDelay(int32_t milliseconds) override { startDelay = milliseconds; }
    void SetPaused(int32_t paused) override;
    void SetVolume(float volume) override;
    // Its sample's record while it exists; when the sample has ended the id is forgotten and the
    // next update sends every parameter again.
    SoundSample* GetSample();

    void SetOwner(ModelInstance* object) override { owner = object; }
    ModelInstance* GetOwner() const { return owner; }

    PtrList::Node* sectorNode = nullptr;
    Ground* ground = nullptr;
    char fileName[256] = {};
    int32_t sample = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float minDistance = 48.0f;
    float maxDistance = 32768.0f;
    float volume = 1.0f;
    int32_t playbackRate = 0;
    int32_t repeatCount = -1;
    int32_t refresh = 0;
    int32_t paused = 0;
    int32_t started = 0;
    int32_t activationStamp = 0;
    int32_t startDelay = 0; // ms before a sample that Play starts is heard
    PtrList::Node* sceneNode = nullptr;
    ModelInstance* owner = nullptr;

private:
    // The sector of a position (its column and row of 16 × 16 cells), and whether it is audible.
    static void SectorOf(float x, float z, int32_t& column, int32_t& row);
    bool IsAudible(int32_t column, int32_t row) const;
    // Sends position, playback rate, volume and distances to the sample.
    void SendAll(SoundSample& record);
    // Lets a paused sample play again while the emitter itself is not paused.
    void ResumeUnlessPaused(SoundSample& record);
};
