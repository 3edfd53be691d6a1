#pragma once
// The sample game folder's particle definitions for tests and fuzz seeds: the description of
// Content/Data/ParticleDefinitions.txt read with the content writer, and written into a folder.

#include "Writers/ParticleDefinitionWriter.h"

// The description as the build reads it (empty, with a test failure, when it cannot be read).
const ParticleDescription& SampleParticleDescription();
// Writes the sample "emitters.dat", "particles.dat" and point models into the working directory.
bool WriteSampleParticles();
