#pragma once
// Particle effects: up to ten emitters on one world object, made from the particle definitions for
// one of the fourteen kinds the game asks for by number. The emitters live in the object's emitter
// list; an effect made listed is updated once a frame by ParticleSystem::UpdateAll, the others by
// their owners. Effects come from a fixed pool of nodes (a plain allocation once the pool is spent
// or before it exists). An emitter is switched off by pausing it: it emits nothing, while the
// particles it has already emitted fly on.

#include "Engine/Scene/WorldEffect.h"

#include <cstdint>

class ModelInstance;
class ParticleEmitter;

class ParticleEffect final : public WorldEffect {
public:
    static constexpr int32_t kMaxEmitters = 10;
    static constexpr int32_t kKindCount = 14;
    static constexpr int32_t kPoolNodes = 10000;

    int32_t GetEmitterCount() const override { return emitterCount; }
    int32_t EnableEmitters(int32_t on, int32_t index) override;
    bool IsEmitterEnabled(int32_t index) const override;
    void ClearEmitters() override;
    void UpdateEmittersOnce() override;
    // Takes each emitter out of the owner's list and destroys it, leaves the active list, frees a
    // bare object the effect made for itself, and gives the node back.
    void Free() override;
    // Every emitter may still emit `count` particles (-1: no limit); the emitter count.
    int32_t SetParticleBudget(int32_t count);
    // Particles the emitters still hold (0: the effect has finished), and the sum of their ages in
    // milliseconds of the particle clock.
    int32_t CountLiveParticles() const;
    int32_t GetTotalAge() const;
    // Gives emitter `index` (every emitter for -1) the pending emission position as its fixed point.
    void ApplyEmitterPosition(int32_t index);

    ParticleEffect* next = nullptr; // the active list
    ModelInstance* owner = nullptr;
    int32_t emitterCount = 0;
    ParticleEmitter* emitters[kMaxEmitters] = {};
    int32_t listed = 0;
    ModelInstance* madeOwner = nullptr; // the bare object made for an effect given none
    int32_t startClock = 0;
};

// A new effect of kind 1..14 on the object (without one, on a bare object of its own), or null: a
// kind outside 1..14, or a kind none of whose definitions exists (nothing is taken then).
ParticleEffect* CreateParticleEffect(ModelInstance* object, int32_t kind, float scale, int32_t flags, int32_t listed);
// Frees the effect (null: nothing); returns 0 for null, else 1.
int32_t FreeParticleEffect(ParticleEffect* effect);
// The effects on the active list, its head and its tail.
int32_t CountListedParticleEffects();
ParticleEffect* GetListedParticleEffects();
ParticleEffect* GetLastListedParticleEffect();
// The effect node pool: made once, freed at the end (when effects are still held, once the last
// of them is freed); the free nodes it holds.
void CreateParticleEffectPool();
void FreeParticleEffectPool();
int32_t CountFreeParticleEffectNodes();
// Empties the active list (the effects stay with their owners).
void ClearListedParticleEffects();
// The fireworks variant kind 11 chose last (0..2).
int32_t GetLastFireworksVariant();
