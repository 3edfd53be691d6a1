// "emitters.dat" and "particles.dat" as the particle system reads them: the bytes are read as both
// files, then every effect kind is made from what was kept, run for a few frames and freed. A
// definition kept is one an emitter can run (an interval above 0, a bounded particle count, names
// ended within their fields); no kind makes more than ten emitters, and freeing the effects gives
// every particle back to the manager.
#include "Engine/Core/Memory.h"
#include "Engine/Render/Particle.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Scene/ModelInstance.h"
#include "World/ParticleDefinitions.h"
#include "World/ParticleEffect.h"
#include "World/ParticleSystem.h"

#include "Support/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    static ParticleManager* manager = [] {
        auto* m = CreateObject<ParticleManager>();
        m->CreatePool(20000);
        return m;
    }();
    gptParticleManager = manager;
    const auto emitters = ParticleDefinitions::ReadEmitters(data, int64_t(size));
    const auto particles = ParticleDefinitions::ReadParticles(data, int64_t(size));
    const int64_t held = size >= 12 ? int64_t(size - 12) : 0;
    FUZZ_CHECK(int64_t(emitters.kept) * int64_t(sizeof(EmitterDef)) <= held);
    FUZZ_CHECK(int64_t(particles.kept) * int64_t(sizeof(ParticleDef)) <= held);
    FUZZ_CHECK(emitters.refused == 0 || !emitters.problem.empty());
    for (const EmitterDef& d : ParticleDefinitions::Emitters()) {
        FUZZ_CHECK(d.interval > 0.0f);
        FUZZ_CHECK(ParticleDefinitions::ParticleCount(d) <= ParticleDefinitions::kMostParticles);
        FUZZ_CHECK(std::memchr(d.name, 0, sizeof d.name) && std::memchr(d.particleName, 0, sizeof d.particleName));
    }
    const int32_t free = manager->GetFreeCount();
    ModelInstance* object = CreateObject<ModelInstance>(nullptr, nullptr, nullptr);
    ParticleEffect* effects[ParticleEffect::kKindCount + 1] = {};
    for (int32_t kind = 1; kind <= ParticleEffect::kKindCount; ++kind) {
        effects[kind] = CreateParticleEffect(kind % 2 ? object : nullptr, kind, kind == 4 ? 1.0f : 0.4f, 0, kind % 3 == 0);
        FUZZ_CHECK(!effects[kind] || (effects[kind]->emitterCount >= 1 && effects[kind]->emitterCount <= 10));
    }
    for (int32_t frame = 0; frame < 4; ++frame) {
        gParticleState.clock += 150;
        manager->frameCount++;
        ParticleSystem::UpdateAll();
        for (ParticleEffect* effect : effects)
            if (effect)
                effect->UpdateEmittersOnce();
    }
    for (ParticleEffect* effect : effects)
        FreeParticleEffect(effect);
    DestroyObject(object);
    FUZZ_CHECK(manager->GetFreeCount() == free);
    FUZZ_CHECK(CountListedParticleEffects() == 0);
    ParticleDefinitions::Free();
    return 0;
}
