// Writes the sample game folder's particle definitions from the readable description in Content/:
// "Data\Other\emitters.dat" and "Data\Other\particles.dat", and the point models the effects emit
// from ("Data\3D\<part>#water.3dv"). It refuses a description the game would refuse (see
// Tools/Writers/ParticleDefinitionWriter.h), and reads what it wrote back with the game's own
// reader, which must keep every definition.
//
//     make_particles <description> <game folder>

#include "World/ParticleDefinitions.h"
#include "Writers/ParticleDefinitionWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_particles <description> <game folder>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ParticleDescription description;
    std::string errors;
    if (!in || !ReadParticleDescription(text.str(), description, errors)) {
        std::fprintf(stderr, "make_particles: %s:\n%s", argv[1], in ? errors.c_str() : "cannot be read\n");
        return 1;
    }
    const std::string emitters = EmitterFileBytes(description.emitters);
    const std::string particles = ParticleFileBytes(description.particles);
    const auto e = ParticleDefinitions::ReadEmitters(reinterpret_cast<const uint8_t*>(emitters.data()), int64_t(emitters.size()));
    const auto p = ParticleDefinitions::ReadParticles(reinterpret_cast<const uint8_t*>(particles.data()), int64_t(particles.size()));
    if (e.refused || p.refused || e.kept != int32_t(description.emitters.size())) {
        std::fprintf(stderr, "make_particles: the game refuses the definitions: %s%s\n", e.problem.c_str(), p.problem.c_str());
        return 1;
    }
    ParticleDefinitions::Free();
    std::error_code error;
    std::filesystem::create_directories(argv[2], error);
    std::filesystem::current_path(argv[2], error);
    if (error || !WriteParticleFiles(description)) {
        std::fprintf(stderr, "make_particles: cannot write the particle definitions of %s\n", argv[2]);
        return 1;
    }
    return 0;
}
