#pragma once
// The particle definition files "emitters.dat" and "particles.dat", written from the readable
// description of Content/Data/ParticleDefinitions.txt (its keys are listed at the top of that
// file), for the sample game folder, the test fixtures and the fuzz seeds.

#include "World/ParticleDefinitions.h"

#include <string>
#include <vector>

struct ParticleDescription {
    std::vector<EmitterDef> emitters;
    std::vector<ParticleDef> particles;
};

// Reads the description; false with the faults (one a line, with the line number) in `errors`.
// The writer refuses what the game would refuse: an interval of 0 or less, a name that does not
// fit its 63 characters, an emitter whose particle picture is not described, an unknown key or
// flag name.
bool ReadParticleDescription(const std::string& text, ParticleDescription& out, std::string& errors);
// The files' bytes: an 8-byte head of zeros, the count, the records.
std::string EmitterFileBytes(const std::vector<EmitterDef>& emitters);
std::string ParticleFileBytes(const std::vector<ParticleDef>& particles);
// One emitter or particle record with the name's key and everything else 0 (interval 0.1 s,
// lifetime 1 s, opacity 1), for fixtures.
EmitterDef PlainEmitterDef(const char* name, const char* particleName);
ParticleDef PlainParticleDef(const char* name);

// The point models the effect kinds emit from ("<part>#water.3dv"), as (file name, bytes).
std::vector<std::pair<std::string, std::string>> ParticlePointModelFiles();
// Writes "Data\Other\emitters.dat", "Data\Other\particles.dat" and the point models into
// "Data\3D\" of the working directory (the game folder); false on failure.
bool WriteParticleFiles(const ParticleDescription& description);
