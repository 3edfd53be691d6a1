// Stand-in: no particle definitions are loaded yet; the effects are made without them
// (World/ParticleEffect.cpp). Init lets the scene model's animation tracks make effects.
#include "World/ParticleSystem.h"

#include "Engine/Scene/SceneSlots.h"
#include "World/ParticleEffect.h"

namespace {

WorldEffect* CreateEffectSlot(ModelInstance* owner, int32_t kind, float scale, int32_t flags, int32_t listed)
{
    return CreateParticleEffect(owner, kind, scale, flags, listed);
}

} // namespace

namespace ParticleSystem {

void Init()
{
    gpfnCreateParticleEffect = CreateEffectSlot;
}

void Shutdown()
{
    gpfnCreateParticleEffect = nullptr;
}

void UpdateAll()
{
    UpdateListedParticleEffects();
}

} // namespace ParticleSystem
