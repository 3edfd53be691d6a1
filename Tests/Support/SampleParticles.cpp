/*
 * Reads the definitions once per process and hands out the same description afterwards, both to
 * callers and to the writer.
 */
#include "Support/SampleParticles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

const ParticleDescription& SampleParticleDescription()
{
    static const ParticleDescription description = [] {
        std::ifstream in(VELMORA_SOURCE_DIR "/Content/Data/ParticleDefinitions.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ParticleDescription read;
        std::string errors;
        const bool ok = in && ReadParticleDescription(text.str(), read, errors);
        // Records a failure without stopping, and only during the first call, since later calls
        // skip this initializer.
        EXPECT_TRUE(ok) << errors;
        return read;
    }();
    return description;
}

bool WriteSampleParticles()
{
    return WriteParticleFiles(SampleParticleDescription());
}
