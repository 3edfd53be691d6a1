#pragma once
// The particle manager: the shared particle pool and every emitter's per-frame update.

#include <cstdint>

class ParticleManager {
public:
    void UpdateAll(int32_t mode);
};

extern ParticleManager* gptParticleManager;
