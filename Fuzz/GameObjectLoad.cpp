// The saved form of game objects over fuzzed bytes, read through a memory stream as a database of
// a saved game reads its objects: AnimatedObject3D::Load, which reads the game object's form first,
// with the sample models in the game folder and FatalError trapped (a saved name the packs do not
// have ends the program there). A load that fails reports -1; one that succeeds read no more than
// was there, and its object saves a form that loads back to the same form.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Scene/Model.h"
#include "Engine/Shell/World.h"
#include "World/AnimatedObject3D.h"
#include "World/ParticleSystem.h"

#include "Support/FuzzSupport.h"
#include "Writers/SampleModels.h"

#include <string>

namespace {

// The packs with the sample models, made once in the game folder.
void Prepare()
{
    static World* world = [] {
        FUZZ_CHECK(WriteSampleModels());
        gptPackSystem = CreateObject<PackSystem>();
        RegisterModelResource();
        ParticleSystem::Init();
        return new World();
    }();
    (void)world;
}

int32_t LoadFrom(AnimatedObject3D& object, const char* name)
{
    const int32_t slot = OpenStream(name, kStreamReadMemory, 0, 0);
    FUZZ_CHECK(slot >= 0);
    const int32_t result = object.Load(slot);
    CloseStream(slot);
    return result;
}

std::string SaveToMemory(AnimatedObject3D& object)
{
    const int32_t slot = OpenStream("data\\saved.bin", kStreamWriteMemory, 4096, 0);
    FUZZ_CHECK(slot >= 0);
    FUZZ_CHECK(object.Save(slot) > 0);
    const FileSlot& s = gFileSlots[slot];
    std::string form(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return form;
}

} // namespace

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return -1;
    Prepare();
    WriteFuzzFile("data/form.bin", data, size);
    FatalErrorTrap trap;
    auto* object = CreateObject<AnimatedObject3D>();
    const int32_t result = LoadFrom(*object, "data\\form.bin");
    FUZZ_CHECK(result == -1 || (result > 0 && result <= int32_t(size)));
    if (result > 0 && trap.Count() == 0) {
        const std::string form = SaveToMemory(*object);
        WriteFuzzFile("data/again.bin", form);
        auto* again = CreateObject<AnimatedObject3D>();
        FUZZ_CHECK(LoadFrom(*again, "data\\again.bin") == int32_t(form.size()));
        FUZZ_CHECK(SaveToMemory(*again) == form);
        DestroyObject(again);
    }
    DestroyObject(object);
    return 0;
}
