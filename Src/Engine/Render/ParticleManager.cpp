// Stand-in for the particle manager: the pool size is noted, no particles are kept. The particle
// engine replaces it.
#include "Engine/Render/ParticleManager.h"

ParticleManager* gptParticleManager = nullptr;

void ParticleManager::CreatePool(int32_t count)
{
    mPoolSize = count > 0 ? count : 50000;
}

void ParticleManager::UpdateAll(int32_t) {}
