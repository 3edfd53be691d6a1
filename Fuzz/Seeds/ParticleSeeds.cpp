// Seeds of the particle definition files (the sample "emitters.dat" and "particles.dat" and the
// damaged forms the tests refuse) and of the particle objects' block (objects of several kinds
// as the collection saves them, an empty block, damaged forms).
#include "Seeds/Seeds.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Shell/World.h"
#include "World/ParticleDefinitions.h"
#include "World/ParticleObjectDB.h"

#include "Support/SampleParticles.h"

#include <cstring>

namespace {

std::string Saved(ParticleObjectDB& objects)
{
    return WrittenThroughStream([&objects](int32_t slot) { objects.Save(slot); });
}

// Takes the bytes by value, so the caller's string stays whole and several damaged forms can start
// from one valid file. The four bytes at `offset` must lie inside the string.
std::string WithFloat(std::string bytes, size_t offset, float value)
{
    std::memcpy(&bytes[offset], &value, sizeof value);
    return bytes;
}

} // namespace

SeedSet ParticleDefinitionFilesSeeds()
{
    const ParticleDescription& sample = SampleParticleDescription();
    const std::string emitters = EmitterFileBytes(sample.emitters);
    const std::string particles = ParticleFileBytes(sample.particles);
    // Offset of the second emitter record: the records follow the head back to back. The sample
    // must therefore hold at least two emitters, and the damage made here comes after an intact
    // first record.
    const size_t second = ParticleDefinitions::kHeadBytes + sizeof(EmitterDef);
    std::string unended = emitters;
    // Leaves no zero byte among the first 128 bytes of the second record's name.
    std::memset(&unended[second + offsetof(EmitterDef, name)], 'N', 128);
    return {
        {"sample-emitters", emitters},
        {"sample-particles", particles},
        {"damaged-count", WithInt(emitters, 8, 100000)},
        {"damaged-negative-count", WithInt(particles, 8, -1)},
        {"damaged-cut", Truncated(emitters, emitters.size() - 100)},
        {"damaged-interval", WithFloat(emitters, second + offsetof(EmitterDef, interval), 0.0f)},
        {"damaged-pool", WithFloat(emitters, second + offsetof(EmitterDef, lifetime), 1.0e9f)},
        {"damaged-names", unended},
        {"damaged-frames", WithInt(particles, ParticleDefinitions::kHeadBytes + offsetof(ParticleDef, frameWidth), 1 << 30)},
    };
}

SeedSet ParticleObjectBlockSeeds()
{
    World world;
    auto* manager = CreateObject<ParticleManager>();
    manager->CreatePool(20000);
    gptParticleManager = manager;
    const std::string defs = EmitterFileBytes(SampleParticleDescription().emitters);
    ParticleDefinitions::ReadEmitters(reinterpret_cast<const uint8_t*>(defs.data()), int64_t(defs.size()));
    auto* objects = CreateObject<ParticleObjectDB>();
    gpdParticleObjectDB = objects;
    // Saved before the first AddObject, so this is the block of a collection without records.
    const std::string empty = Saved(*objects);
    objects->AddObject(3.0f, 4.0f, 1);
    objects->AddObject(20.25f, 8.0f, 2);
    // Added between the others and removed before the save, so the block holds the objects of
    // kinds 1, 2 and 10.
    const int32_t gone = objects->AddObject(7.0f, 7.0f, 9);
    objects->AddObject(9.5f, 1.0f, 10);
    objects->RemoveRecord(gone);
    const std::string three = Saved(*objects);
    // Joins the three objects already there, so a reader meets kind 42 only after records of the
    // other kinds.
    objects->AddObject(1.0f, 1.0f, 42);
    const std::string unknown = Saved(*objects);
    // Teardown runs against the order of the set-up, and each global is cleared before its object
    // is destroyed, so it never points at a dead one. The saved strings are copies and outlive
    // both.
    gpdParticleObjectDB = nullptr;
    DestroyObject(objects);
    ParticleDefinitions::Free();
    gptParticleManager = nullptr;
    DestroyObject(manager);
    return {
        {"empty", empty},
        {"three-objects", three},
        {"unknown-kind", unknown},
        {"damaged-truncated", three.substr(0, three.size() / 2)},
        {"damaged-no-end-tag", three.substr(0, three.size() - 1)},
    };
}
