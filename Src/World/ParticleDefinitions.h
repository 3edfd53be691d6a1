#pragma once
// The particle definitions: "emitters.dat" (how each named emitter looks and behaves) and
// "particles.dat" (the frame grids of the particle pictures in "ParticlesTexture"). Both files
// are an 8-byte head, an int32 count and the records; names are matched by their folded CRC-32
// key. Reading checks every file against its size: a count is clamped to the records the file
// holds, names are terminated, and an emitter whose interval, lifetime or particle count could
// not drive an emitter is refused. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct EmitterDef {
    uint32_t key; // Crc32String(name, folded)
    char name[64];
    char particleName[64]; // the ParticleDef whose picture the particles use; "steam" marks steam
    uint32_t colour1;      // 0xRRGGBB in the low 24 bits
    float lifetime;        // seconds
    float lifetimeVariation;
    float interval; // seconds between emissions
    float startSize;
    float endSize;
    float velocityX; // units per second, in the stored order x, z, y (y up)
    float velocityZ;
    float velocityY;
    float variationX;
    float variationZ;
    float variationY;
    float opacity;
    int32_t sharedPool; // 1: a pooled emitter
    uint32_t flags;
    float burst;
    uint32_t colour2;
    float spin; // degrees
    float targetMin[3];
    float targetRange[3];
    float targetFraction;
    float lifetimeFactor;
    float spawnSpread;
    uint8_t unused[80];
};
struct ParticleDef {
    uint32_t key; // Crc32String(particle name, folded)
    int32_t frameWidth;
    int32_t frameHeight;
    int32_t frames;
    int32_t left;
    int32_t top;
    int32_t framesPerRow;
    int32_t framesPerSecond;
    uint8_t unused[128];
};
#pragma pack(pop)
static_assert(sizeof(EmitterDef) == 320);
static_assert(offsetof(EmitterDef, particleName) == 68);
static_assert(offsetof(EmitterDef, colour1) == 132);
static_assert(offsetof(EmitterDef, velocityX) == 156);
static_assert(offsetof(EmitterDef, opacity) == 180);
static_assert(offsetof(EmitterDef, flags) == 188);
static_assert(offsetof(EmitterDef, spin) == 200);
static_assert(offsetof(EmitterDef, targetFraction) == 228);
static_assert(offsetof(EmitterDef, spawnSpread) == 236);
static_assert(sizeof(ParticleDef) == 160);
static_assert(offsetof(ParticleDef, framesPerSecond) == 28);

namespace ParticleDefinitions {

inline constexpr const char* kEmitterFile = "emitters.dat";
inline constexpr const char* kParticleFile = "particles.dat";
inline constexpr int32_t kHeadBytes = 12;
// The most particles one definition may give an emitter, trunc(lifetime / interval + 2): a
// tenth of the manager's pool.
inline constexpr int32_t kMostParticles = 5000;

// What a read of one file kept and refused; `problem` names the first fault ("" when none).
struct ReadResult {
    int32_t kept = 0;
    int32_t refused = 0;
    std::string problem;
};

// The definitions read from the bytes of each file (replacing what was held).
ReadResult ReadEmitters(const uint8_t* bytes, int64_t size);
ReadResult ReadParticles(const uint8_t* bytes, int64_t size);
// Reads both files from the pack system; a missing file (or one of size 0) leaves its table
// empty. Damaged files are logged.
void LoadFiles();
void Free();

const std::vector<EmitterDef>& Emitters();
const std::vector<ParticleDef>& Particles();
// The definition of the name's key, first in file order, or null.
EmitterDef* FindEmitterDef(const char* name);
const ParticleDef* FindParticleDef(const char* name);
// True when the definition's particle name is "steam" (case ignored).
bool IsSteamEffect(const EmitterDef* definition);
// The particle count an emitter of the definition holds: trunc(lifetime / interval + 2).
int32_t ParticleCount(const EmitterDef& definition);

} // namespace ParticleDefinitions

// The next (definition, point model file) pair of the model: for each definition, in order, the
// files "<model><definition name><n>.3dv" for n = 1, 2, ... up to the first missing one. Restart
// 1 begins at the first definition; null after the last (the walk then starts over).
EmitterDef* FindNextModelEmitter(const char* modelName, int32_t restart, std::string* pointModel);
