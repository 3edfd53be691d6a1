#pragma once
// Stand-in: a particle emitter keeps its flag word only (bit 0 enables it, 0x1000000 keeps it out of
// the particle manager's own update); emission, the particle pool and drawing come with the
// particle engine.

#include <cstdint>

class ModelInstance;

class ParticleEmitter {
public:
    // Drops all live particles and restarts the timers.
    void Clear() {}
    // Drops the shared-pool link and frees the buffers; the caller frees the object.
    void Destroy() {}
    // One step of emission and motion (the object carrying the emitter, or null).
    void Update(ModelInstance*) {}

    uint32_t flags = 0;
};
