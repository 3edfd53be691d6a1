#pragma once
// A game world with a particle manager of its own and the sample particle definitions loaded, for
// the tests of particle effects and particle objects.

#include "Engine/Core/Memory.h"
#include "Engine/Render/Particle.h"
#include "Engine/Render/ParticleManager.h"

#include "World/ParticleEffect.h"
#include "World/ParticleSystem.h"

#include "Support/GameWorldFixture.h"
#include "Support/SampleParticles.h"

#include <memory>

struct ParticleManagerHolder {
    explicit ParticleManagerHolder(int32_t pool)
    {
        gParticleState = ParticleClockState{};
        gptParticleManager = CreateObject<ParticleManager>();
        gptParticleManager->CreatePool(pool);
    }
    ~ParticleManagerHolder() { DestroyObject(gptParticleManager); }
};

class ParticleTestWorld {
public:
    explicit ParticleTestWorld(const ModelFiles& files = {}, const LanguageEntries& texts = {})
        : mManager(20000), mWorld(std::make_unique<GameWorldFixture>(files, std::vector<std::string>{}, texts))
    {
    }
    GameWorldFixture& World() { return *mWorld; }
    // One frame of the main loop with the World clock `ticks` on: the manager's frame (which sets
    // the particle clock), then the listed effects, and the given effect when it is not listed.
    void Frame(int32_t ticks, ParticleEffect* effect = nullptr)
    {
        mWorld->GetWorld().gameTimeCounter += ticks;
        gptParticleManager->UpdateAll(0);
        ParticleSystem::UpdateAll();
        if (effect && !effect->listed)
            ParticleSystem::UpdateAll(effect);
    }

private:
    ParticleManagerHolder mManager;
    std::unique_ptr<GameWorldFixture> mWorld;
};
