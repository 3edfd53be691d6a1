#pragma once
// The camera of a running game.

#include "Engine/Scene/OrbitCamera.h"

#include <cstdint>

class GameCamera : public OrbitCamera {
public:
    // The per-frame camera work: shaking, then the controls and the view update.
    void UpdateShake() {}
    void Update() {}
    bool IsShaking() const { return shaking != 0; }
    // After a change of the camera mode: the next update takes it up.
    void NudgeVelocities() { ++nudges; }
    // The light of the day changed enough to be redone.
    void RefreshLighting() { ++lightingRefreshes; }
    // Moves the camera once to look at the object from within the distance range.
    void FocusOnObject(ModelInstance* object, float nearDistance, float farDistance)
    {
        focusedObject = object;
        focusNear = nearDistance;
        focusFar = farDistance;
    }

    int32_t shaking = 0;
    int32_t nudges = 0;
    int32_t viewMode = 0;
    int32_t lightingRefreshes = 0;
    ModelInstance* focusedObject = nullptr;
    float focusNear = 0.0f;
    float focusFar = 0.0f;
};

extern GameCamera* gptGameCamera;
