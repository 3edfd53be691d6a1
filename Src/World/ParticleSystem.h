#pragma once
// The particle definitions ("emitters.dat", "particles.dat") put to work: the shared pools they
// register, the emitters made from them on world objects, and the per-frame update of the listed
// particle effects. Init runs once the engine's particle manager exists; Shutdown at the end.

#include <cstdint>

struct EmitterDef;
class ModelInstance;
class ParticleEffect;
class ParticleEmitter;

namespace ParticleSystem {
// Loads both files (again on a later call), and on the first call registers the shared pools and
// makes the effect node pool; empties the active list and makes the pool emitters.
void Init();
// Frees the node storage and both files' data.
void Shutdown();
// Updates every emitter of the effect, or with null of every effect on the active list.
void UpdateAll(ParticleEffect* effect = nullptr);
} // namespace ParticleSystem

// Emitter flag bits the definitions and the effect kinds give (the emitter's own meanings are in
// Engine/Render/ParticleEmitter.h; 0x1000 is the definitions' own: use the spawn spread).
namespace EffectFlag {
constexpr uint32_t FromDefinition = 0x4;
constexpr uint32_t FollowParent = 0x8;
constexpr uint32_t SharedPool = 0x400;
constexpr uint32_t SpawnSpread = 0x1000;
constexpr uint32_t PoolPriority = 0x8000;
constexpr uint32_t PriorityAndCatchUp = 0xC000;
constexpr uint32_t EmitAfterRestart = 0x10000;
constexpr uint32_t Bursts = 0x40000;
constexpr uint32_t PendingPosition = 0x100000;
constexpr uint32_t NotSelfUpdated = 0x1000000;
constexpr uint32_t OneParticle = 0x2000000;
constexpr uint32_t Spin = 0x20080000;
constexpr uint32_t TargetVelocity = 0x40000000;
} // namespace EffectFlag

// Copies the definition's settings into the emitter, scaled by `scale` (times, sizes and the
// vertical velocity variation).
void ApplyEmitterDef(const EmitterDef& definition, ParticleEmitter& emitter, uint32_t flags, float scale);
// A new emitter of the definition on the object (without one, a bare object on the world's
// ground), emitting at the point model's points when one is named; null when none could be made.
// `madeObject` tells whether the object was made here.
ParticleEmitter* CreateEmitterFromDef(const char* pointModel, ModelInstance* object, EmitterDef& definition,
                                      uint32_t flags, float scale, ModelInstance** madeObject = nullptr);
// The position emitters with 0x100000 emit at (ParticleEffect::ApplyEmitterPosition).
void SetPendingEmitterPosition(float x, float y, float z);
void GetPendingEmitterPosition(float& x, float& y, float& z);
