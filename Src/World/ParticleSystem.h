#pragma once
// The particle definitions ("emitters.dat", "particles.dat") and the particle effects of the world.

namespace ParticleSystem {
void Init();
void Shutdown();
// The per-frame update of every particle effect of the world.
void UpdateAll();
} // namespace ParticleSystem
