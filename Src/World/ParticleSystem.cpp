// Stand-in: no particle definitions are loaded yet.
#include "World/ParticleSystem.h"

namespace ParticleSystem {
void Init() {}
void Shutdown() {}
void UpdateAll() {}
} // namespace ParticleSystem
