#pragma once
// Stand-in: a world sound emitter that keeps its position and the object carrying it; playing,
// sectors, activation and the sample come with the sound emitters.

#include <cstdint>

class ModelInstance;

class SoundEmitter {
public:
    SoundEmitter() = default;
    virtual ~SoundEmitter() = default;
    SoundEmitter(const SoundEmitter&) = delete;
    SoundEmitter& operator=(const SoundEmitter&) = delete;

    void SetPosition(float x, float y, float z)
    {
        mX = x;
        mY = y;
        mZ = z;
    }
    void GetPosition(float& x, float& y, float& z) const
    {
        x = mX;
        y = mY;
        z = mZ;
    }
    void SetOwner(ModelInstance* owner) { mOwner = owner; }
    ModelInstance* GetOwner() const { return mOwner; }
    // Leaves the sector list and the scene's active list and stops the sample.
    void Release() {}

private:
    float mX = 0.0f, mY = 0.0f, mZ = 0.0f;
    ModelInstance* mOwner = nullptr;
};
