// The particle definitions of the assembled game folder: both files are found by the packs and
// read whole, every definition the effect kinds name is there, and so are the point models they
// emit from, the particle texture, the particle objects' marker and the tutorial's arrows.
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "World/ParticleDefinitions.h"

#include "Support/SampleParticles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ParticleContentTest, TheGameFolderHoldsEveryDefinitionAndModelTheEffectsUse)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(VELMORA_GAME_DIR);
    PackSystem* packs = CreateObject<PackSystem>();
    gptPackSystem = packs;

    ParticleDefinitions::LoadFiles();
    EXPECT_EQ(ParticleDefinitions::Emitters().size(), SampleParticleDescription().emitters.size());
    EXPECT_EQ(ParticleDefinitions::Particles().size(), SampleParticleDescription().particles.size());
    for (const EmitterDef& d : SampleParticleDescription().emitters)
        EXPECT_NE(ParticleDefinitions::FindEmitterDef(d.name), nullptr) << d.name;
    for (const auto& [name, bytes] : ParticlePointModelFiles())
        EXPECT_TRUE(packs->HasFile(name.c_str(), 0, nullptr)) << name;
    for (const char* file : {"ParticlesTexture_A.tga", "Marker04_Body.3dv", "pointer2_Body.3dv", "pointer2_A.tga",
                             "pointer3_Body.3dv", "pointer3_A.tga"})
        EXPECT_TRUE(packs->HasFile(file, 0, nullptr)) << file;
    ParticleDefinitions::Free();
    gptPackSystem = nullptr;
    DestroyObject(packs);
    std::filesystem::current_path(previous);
}

} // namespace
