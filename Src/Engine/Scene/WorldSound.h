#pragma once
// A sound placed in the world. The terrain's chunks and the world objects hold such sounds and move
// or free them with their owner; the sound system makes them and plays them. Made with
// CreateObject and freed with DestroyObject through this type.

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
};
