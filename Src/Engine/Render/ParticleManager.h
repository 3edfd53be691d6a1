#pragma once
// The particle manager: the shared particle pool and every emitter's per-frame update.

#include <cstdint>

class ParticleManager {
public:
    // Allocates the pool: 0 asks for the default of 50,000 particles.
    void CreatePool(int32_t count);
    void UpdateAll(int32_t mode);
    int32_t GetPoolSize() const { return mPoolSize; }

    float scale = 1.0f;        // two scale values set at creation
    float scale2 = -1.0f;
    float density = 1.0f;      // particle density of detail channel 11

private:
    int32_t mPoolSize = 0;
};

extern ParticleManager* gptParticleManager;
