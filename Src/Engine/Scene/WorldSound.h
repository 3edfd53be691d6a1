#pragma once
// A sound placed in the world. The terrain's chunks and the world objects hold such sounds and move
// or free them with their owner; the sound system makes them and plays them. Made with
// CreateObject and freed with DestroyObject through this type.

#include <cstdint>

class ModelInstance;

class WorldSound {
public:
    virtual ~WorldSound() = default;
    // The world object that carries the sound (null: none).
    virtual void SetOwner(ModelInstance* owner) = 0;
    // Moves the sound with its owner.
    virtual void SetPosition(float x, float y, float z) = 0;
    // Stops the sound and leaves every list of the sound system; the holder then frees it.
    virtual void Release() = 0;

    // What the weather asks of its sounds (the rain loop and the thunder claps): a sound played
    // afresh where it stands, once or looping, whatever its repeat count (and no longer paused);
    // paused and resumed; its
    // volume, distances and rate; and a delay before the next start is heard.
    virtual void Play(int32_t looping) = 0;
    // Lets the sound be heard: a paused sample goes on, and a sound without a sample (never
    // started, stopped or dropped with its sector) starts looping.
    virtual void Resume() = 0;
    virtual void SetPaused(int32_t paused) = 0;
    // Stops its sample; it may be played again.
    virtual void StopSound() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual void SetDistances(float minimum, float maximum) = 0;
    // Hz, kept within 8000..44100.
    virtual void SetPlaybackRate(int32_t rate) = 0;
    // The next sample Play starts is heard only this long after it started.
    virtual void SetStartDelay(int32_t milliseconds) = 0;
};
