#pragma once
// The slot through which the scene model reaches the game layer above it. The game fills it; an
// empty slot is not called. What the scene model reads of the engine main object (its terrain,
// fonts, display and settings) and of the scene it reads directly, inside the engine layer.

#include <cstdint>

class ModelInstance;
class WorldEffect;

// A new particle effect of a kind (1..14) on a world object, made by the game's particle system
// (World/ParticleSystem.cpp fills the slot while the system exists), or null (no such kind, or no
// particle system).
extern WorldEffect* (*gpfnCreateParticleEffect)(ModelInstance* owner, int32_t kind, float scale, int32_t flags,
                                                int32_t listed);
