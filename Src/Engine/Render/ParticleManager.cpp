// Stand-in for the particle manager: no particles yet. The particle engine replaces it.
#include "Engine/Render/ParticleManager.h"

ParticleManager* gptParticleManager = nullptr;

void ParticleManager::UpdateAll(int32_t) {}
