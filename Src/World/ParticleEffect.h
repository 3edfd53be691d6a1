#pragma once
// Particle effects: up to ten emitters on one world object, made for one of the fourteen kinds the
// game asks for by number. The emitters live in the object's emitter list; an effect made listed
// is updated once a frame by ParticleSystem::UpdateAll, the others by their owners.

#include "Engine/Scene/WorldEffect.h"

#include <cstdint>

class ModelInstance;
class ParticleEmitter;

class ParticleEffect final : public WorldEffect {
public:
    static constexpr int32_t kMaxEmitters = 10;

    int32_t GetEmitterCount() const override { return emitterCount; }
    int32_t EnableEmitters(int32_t on, int32_t index) override;
    bool IsEmitterEnabled(int32_t index) const override;
    void ClearEmitters() override;
    void UpdateEmittersOnce() override;
    // Takes each emitter out of the owner's list and destroys it, leaves the active list, and frees
    // the effect.
    void Free() override;
    // Particles the emitters still hold (0: the effect has finished), and the sum of their ages in
    // milliseconds.
    int32_t CountLiveParticles() const;
    int32_t GetTotalAge() const;

    ParticleEffect* next = nullptr; // the active list
    ModelInstance* owner = nullptr;
    int32_t emitterCount = 0;
    ParticleEmitter* emitters[kMaxEmitters] = {};
    int32_t listed = 0;
};

// A new effect of kind 1..14 on the object, or null (any other kind, or no object).
ParticleEffect* CreateParticleEffect(ModelInstance* object, int32_t kind, float scale, int32_t flags, int32_t listed);
// Frees the effect (null: nothing); returns 0 for null, else 1.
int32_t FreeParticleEffect(ParticleEffect* effect);
// The effects on the active list.
int32_t CountListedParticleEffects();
void UpdateListedParticleEffects();
