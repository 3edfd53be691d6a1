// "data\configuration\engine.cfg" with fuzzed bytes, read as the engine reads it at start-up.
// Whatever the file held, the block that comes out is clamped (clamping it again changes nothing),
// the texture memory figures drawn from it stay in range, and the file left behind reads back to
// the same block.
#include "Engine/Shell/EngineSettings.h"
#include "Engine/Shell/World.h"

#include "Support/FuzzSupport.h"

#include <cstring>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    giEngineSettingsPreset = 0;
    WriteFuzzFile("data/configuration/engine.cfg", data, size);
    EngineSettings loaded;
    {
        World world;
        world.LoadSettings();
        loaded = world.Settings();
    }

    EngineSettings clamped = loaded;
    ClampEngineSettings(clamped);
    FUZZ_CHECK(std::memcmp(&clamped, &loaded, sizeof clamped) == 0);
    FUZZ_CHECK(TotalTextureMemory(loaded, 1 << 20) >= 0);
    FUZZ_CHECK(FreeTextureMemory(loaded, 1 << 20, 1 << 19) >= 0);
    FUZZ_CHECK(InterfaceTextureMemory(loaded, 1 << 20) >= 0);

    // A good file is kept as it is, a bad one replaced by the defaults: either way it reads back.
    World again;
    again.LoadSettings();
    FUZZ_CHECK(std::memcmp(&again.Settings(), &loaded, sizeof loaded) == 0);
    return 0;
}
