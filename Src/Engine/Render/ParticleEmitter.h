#pragma once
// Stand-in: a particle emitter keeps its flag word only (bit 0 enables it); emission, the particle
// pool and drawing come with the particle engine.

#include <cstdint>

class ParticleEmitter {
public:
    // Drops all live particles and restarts the timers.
    void Clear() {}
    // Drops the shared-pool link and frees the buffers; the caller frees the object.
    void Destroy() {}

    uint32_t flags = 0;
};
