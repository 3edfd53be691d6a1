/*
 * Defines the particle effect slot, null until something fills it.
 */
#include "Engine/Scene/SceneSlots.h"

WorldEffect* (*gpfnCreateParticleEffect)(ModelInstance*, int32_t, float, int32_t, int32_t) = nullptr;
