// The particle definitions put to work: the shared pools of the pooled definitions, the emitters
// made from a definition, and the per-frame update of the listed effects.
#include "World/ParticleSystem.h"

#include "Engine/Core/Crc32.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Particle.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/SceneSlots.h"
#include "Engine/Shell/World.h"
#include "World/ParticleDefinitions.h"
#include "World/ParticleEffect.h"

#include <cstring>

namespace {

// Turns particle definitions into working emitters. Init loads the definitions, registers the
// pools once, makes the emitters of the pooled definitions and last installs the hook that creates
// effects; Shutdown removes the hook first and then frees the storage. CreateEmitterFromDef either
// draws an emitter from a pool or builds one and fills it through ApplyEmitterDef. Pools are found
// by a checksum of the definition's name, so registering and looking up must compute it alike. The
// pending position is one shared value that lasts until it is set again or Init runs.
constexpr uint32_t kColourMask = 0xFFFFFF;
constexpr uint32_t kMoneyFadeBits = 0xE0;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kSizeSlot = 0.15f;

bool gPoolsRegistered = false;
Vector3 gPending = {0, 0, 0};

// The hook returns WorldEffect*, and a function returning ParticleEffect* cannot be assigned to it
// directly, so this wraps the call.
WorldEffect* CreateEffectSlot(ModelInstance* owner, int32_t kind, float scale, int32_t flags, int32_t listed)
{
    return CreateParticleEffect(owner, kind, scale, flags, listed);
}

void UpdateEffect(ParticleEffect& effect)
{
    for (int32_t i = 0; i < effect.emitterCount; ++i)
        effect.emitters[i]->Update(nullptr);
}

} // namespace

namespace ParticleSystem {

void Init()
{
    ParticleDefinitions::LoadFiles();
    LoadParticlesTexture("ParticlesTexture");
    ParticleManager* manager = gptParticleManager;
    // A repeated Init reloads the files but makes the pools and the effect nodes only once;
    // Shutdown clears the flag so that a later Init makes the nodes again.
    if (!gPoolsRegistered) {
        for (const EmitterDef& d : ParticleDefinitions::Emitters())
            if (d.sharedPool == 1 && manager)
                manager->AddSharedPool(Crc32String(d.name, 1), ParticleDefinitions::ParticleCount(d), nullptr,
                                       d.flags | EmitterFlag::EmitAfterRestart);
        CreateParticleEffectPool();
        gPoolsRegistered = true;
    }
    ClearListedParticleEffects();
    for (const EmitterDef& d : ParticleDefinitions::Emitters()) {
        if (d.sharedPool != 1 || !manager)
            continue;
        ParticleEmitter* e = manager->CreateEmitter(Crc32String(d.name, 1), 0, nullptr, nullptr, 0);
        if (!e)
            continue;
        // ApplyEmitterDef reads the flag bits from its argument and does not store them, so the
        // emitter is given them here.
        e->flags = d.flags | EmitterFlag::EmitAfterRestart | EffectFlag::FromDefinition;
        ApplyEmitterDef(d, *e, e->flags, 1.0f);
    }
    gPending = {0, 0, 0};
    if (manager)
        manager->UpdateAll(1);
    gpfnCreateParticleEffect = CreateEffectSlot;
}

void Shutdown()
{
    gpfnCreateParticleEffect = nullptr;
    ReleaseParticlesTexture();
    FreeParticleEffectPool();
    ParticleDefinitions::Free();
    gPoolsRegistered = false;
}

void UpdateAll(ParticleEffect* effect)
{
    if (effect) {
        UpdateEffect(*effect);
        return;
    }
    // The next link is read after the update, so an emitter's update must not free its effect.
    for (ParticleEffect* at = GetListedParticleEffects(); at; at = at->next)
        UpdateEffect(*at);
}

} // namespace ParticleSystem

// Times are multiplied by 1000 and velocities by 0.001. The scale reaches the times and sizes, but
// only the vertical part of the velocity jitter. An interval of 2 at scale 0.5 becomes 1000, and a
// start size of 40 becomes 20 with a size slot of 3.
void ApplyEmitterDef(const EmitterDef& d, ParticleEmitter& e, uint32_t f, float s)
{
    e.baseVelocity = {d.velocityX * 0.001f, d.velocityY * 0.001f, d.velocityZ * 0.001f};
    e.velocityJitter = {d.variationX * 0.001f, s * d.variationY * 0.001f, d.variationZ * 0.001f};
    e.positionJitter = (f & EffectFlag::SpawnSpread) ? Vector3{d.spawnSpread, 0, d.spawnSpread} : Vector3{0, 0, 0};
    e.colour1 = d.colour1 & kColourMask;
    e.colour2 = d.colour2 & kColourMask;
    e.SetEmitInterval(int32_t(s * d.interval * 1000.0f));
    e.opacity = d.opacity;
    e.randomLifeFactor = d.lifetimeFactor;
    const float start = s * d.startSize, end = s * d.endSize;
    e.SetLifetime(int32_t(s * d.lifetime * 1000.0f), int32_t(s * d.lifetimeVariation * 1000.0f), start,
                  int32_t(kSizeSlot * start), end, int32_t(kSizeSlot * end));
    if (const ParticleDef* picture = ParticleDefinitions::FindParticleDef(d.particleName)) {
        e.SetAnimation(picture->frameWidth, picture->frameHeight, picture->left, picture->top, picture->frames,
                       picture->framesPerRow, picture->framesPerSecond);
        e.FrameRect(0, e.rect);
    }
    if (f & EffectFlag::Bursts)
        e.SetBurstPause(int32_t(d.burst));
    // Spin is made of two bits, 0x20000000 and 0x80000, and either one is enough.
    if (f & EffectFlag::Spin)
        e.spinRate = d.spin * kDegreesToRadians;
    e.targetBase = {d.targetMin[0], d.targetMin[1], d.targetMin[2]};
    e.targetRange = {d.targetRange[0], d.targetRange[1], d.targetRange[2]};
    e.targetBlend = d.targetFraction;
}

ParticleEmitter* CreateEmitterFromDef(const char* pointModel, ModelInstance* object, EmitterDef& d, uint32_t f,
                                      float s, ModelInstance** madeObject)
{
    if (madeObject)
        *madeObject = nullptr;
    uint32_t b = d.flags | EffectFlag::FromDefinition;
    ModelInstance* made = nullptr;
    if (!object) {
        made = CreateObject<ModelInstance>(gptWorld ? gptWorld->GetGround() : nullptr, nullptr, nullptr);
        if (!made)
            return nullptr;
        object = made;
    }
    if (std::strstr(d.name, "CargoMoney_DollarSign")) {
        // The definition itself is changed, so the bits stay off for later emitters too; b was
        // copied earlier and has to be cleared as well. Flags of 0xE4 become 0x04.
        d.flags &= ~kMoneyFadeBits;
        b &= ~kMoneyFadeBits;
    }
    // Only a pooled definition draws from a pool, and only from one that was registered.
    const uint32_t key = Crc32String(d.name, 1);
    if (d.sharedPool != 1 || !gptParticleManager || !gptParticleManager->FindPool(key))
        f &= ~EffectFlag::SharedPool;
    ParticleEmitter* e = nullptr;
    // Only the caller's f is asked: the same bit in the definition's flags does not select the
    // pool. On this path ApplyEmitterDef is not called, so the scale is not used.
    if (f & EffectFlag::SharedPool) {
        e = gptParticleManager->CreateEmitter(key, d.colour1 & kColourMask, pointModel, object, 1);
    } else {
        e = CreateObject<ParticleEmitter>(pointModel, d.colour1 & kColourMask, ParticleDefinitions::ParticleCount(d),
                                          nullptr, object, b | f);
        if (e)
            ApplyEmitterDef(d, *e, b | f, s);
    }
    if (!e) {
        // Only a bare object made here is destroyed; an object of the caller's is left alone.
        DestroyObject(made);
        return nullptr;
    }
    object->AttachEmitter(e);
    if ((b | f) & EffectFlag::OneParticle)
        e->remainingSpawns = 1;
    if (madeObject)
        *madeObject = made;
    return e;
}

void SetPendingEmitterPosition(float x, float y, float z)
{
    gPending = {x, y, z};
}

void GetPendingEmitterPosition(float& x, float& y, float& z)
{
    x = gPending.x;
    y = gPending.y;
    z = gPending.z;
}
