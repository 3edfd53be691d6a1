// ParticleObjectDB::Load over a fuzzed particle-object block (tags 25001..25003 with each object's
// block), read through a memory stream as a saved game reads it, with the sample particle
// definitions loaded. A block is either refused, leaving no object and no effect, or read whole:
// every record is a whole particle object with its marker, the effect word reads 0, an object has
// an effect only for a kind that makes one, and the objects save a block that reads back and saves
// to the same bytes.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Shell/World.h"
#include "World/ParticleDefinitions.h"
#include "World/ParticleEffect.h"
#include "World/ParticleObjectDB.h"

#include "Support/BlockStreams.h"
#include "Support/FuzzSupport.h"
#include "Support/SampleParticles.h"

#include <string>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    static World world;
    static ParticleManager* manager = [] {
        auto* m = CreateObject<ParticleManager>();
        m->CreatePool(20000);
        const std::string emitters = EmitterFileBytes(SampleParticleDescription().emitters);
        ParticleDefinitions::ReadEmitters(reinterpret_cast<const uint8_t*>(emitters.data()), int64_t(emitters.size()));
        return m;
    }();
    gptParticleManager = manager;
    WriteFuzzFile("data/objects.bin", data, size);
    ParticleObjectDB* objects = CreateObject<ParticleObjectDB>();
    gpdParticleObjectDB = objects;
    const int32_t result = LoadBlockFromFile(*objects, "data\\objects.bin");
    if (result < 0) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(objects->Count() == 0);
    } else {
        FUZZ_CHECK(result <= int32_t(size));
        for (int32_t n = 0; n < objects->Count(); ++n) {
            const int32_t id = objects->IdAt(n, 0);
            FUZZ_CHECK(objects->GetLength(id) == int32_t(sizeof(ParticleObjectRecord)));
            const ParticleObject* object = objects->GetObject(id);
            FUZZ_CHECK(object != nullptr);
            FUZZ_CHECK(objects->GetRecord(id)->effect == 0);
            const int32_t kind = object->GetKind();
            FUZZ_CHECK((object->GetEffect() != nullptr) == (kind >= 0 && kind <= 10 && kind != 2));
        }
        const std::string saved = SaveBlockToMemory(*objects);
        WriteFuzzFile("data/again.bin", saved);
        ParticleObjectDB* again = CreateObject<ParticleObjectDB>();
        FUZZ_CHECK(LoadBlockFromFile(*again, "data\\again.bin") == int32_t(saved.size()));
        FUZZ_CHECK(again->Count() == objects->Count());
        FUZZ_CHECK(SaveBlockToMemory(*again) == saved);
        DestroyObject(again);
    }
    gpdParticleObjectDB = nullptr;
    DestroyObject(objects);
    FUZZ_CHECK(CountListedParticleEffects() == 0);
    return 0;
}
