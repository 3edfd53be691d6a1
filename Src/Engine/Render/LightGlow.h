#pragma once
// A light attached to a world object: a camera-facing glow sprite and, when its model holds two
// points, a beam fanning out from the first point towards the second. The model's first point set
// gives the points and the ARGB colour; its value a is the glow size (float) and its value b the
// two cone angles in whole degrees (low and high 16 bits).

#include "Engine/Core/MathTypes.h"
#include "Engine/Render/Particle.h"

#include <cstdint>

class Model;
class Texture;
class ModelInstance;

class LightGlow {
public:
    explicit LightGlow(const char* modelName = nullptr, ModelInstance* owner = nullptr);
    ~LightGlow();
    LightGlow(const LightGlow&) = delete;
    LightGlow& operator=(const LightGlow&) = delete;

    // Turns on; the upper four state bits (shine by day) stay.
    void Show() { state = uint8_t((state & 0xF1) | 1); }
    void Hide() { state = uint8_t(state & 0xF0); }
    int32_t IsOn() const { return state & 0x0F; }
    bool ShinesByDay() const { return (state & 0xF0) != 0; }
    // Clears the state and releases the model; the owner frees the object.
    void Release();
    void SetIntensity(float value) { intensity = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value; }
    void SetOwner(ModelInstance* object) { owner = object; }
    // Writes the sprite (and the beam) at vertices[count..]: 0, 6 or 12 vertices. A beam of no
    // length, no spread or seen end-on is left out; the sprite stays.
    void Draw(ParticleVertex* vertices, int32_t& count, const Vector3& eye) const;

    ModelInstance* owner = nullptr;
    Model* model = nullptr;
    Vector3 points[2] = {{0, 0, 0}, {0, 0, 0}};
    int32_t pointCount = 0;
    uint32_t colour = 0xFFFFFFFFu;
    float angles[2] = {0, 0};
    float size = 0.0f;
    float spread = 0.0f;
    float outerRatio = 0.0f;
    Vector3 beam = {0, 0, 0};
    uint8_t valid = 0;
    uint8_t state = 0;
    float intensity = 1.0f;
    float offset[3] = {0.0f, 0.0f, 0.0f}; // from the owner's model origin
};

// The shared light texture: glow sprite in its lower half, beam in its upper half.
Texture* LoadLightsTexture(const char* name);
Texture* GetLightsTexture();
void ReleaseLightsTexture();
