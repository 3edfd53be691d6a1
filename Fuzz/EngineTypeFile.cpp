// A ".car" engine type file with fuzzed bytes and, for a cargo car, its ".cgo" companion made of the
// last 25 bytes, read as the engine types read them. Every name of a type that is taken is
// terminated, and the companion's name never leaves the engine types' folder.
#include "Economy/EngineType.h"

#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>

FUZZ_TARGET_READS_FILES()

namespace {

template <size_t N>
bool Terminated(const char (&text)[N])
{
    return strnlen(text, N) < N;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("Data/EngineTypes/fuzz.car", data, size);
    EngineType type = {};
    if (ReadEngineTypeFile("Data/EngineTypes/fuzz.car", type) != TypeFileResult::kRead)
        return 0;
    FUZZ_CHECK(Terminated(type.displayName) && Terminated(type.modelName) && Terminated(type.skinName));
    FUZZ_CHECK(Terminated(type.fileBaseName) && Terminated(type.imageBagName) && Terminated(type.cargoKey));
    if (type.kind != kEngineKindCargoCar || size < 25 || !type.fileBaseName[0] ||
        std::strpbrk(type.fileBaseName, "/\\:") || std::strstr(type.fileBaseName, ".."))
        return 0;
    WriteFuzzFile(std::string("Data/EngineTypes/") + type.fileBaseName + ".cgo", data + size - 25, 25);
    EngineType again = {};
    FUZZ_CHECK(ReadEngineTypeFile("Data/EngineTypes/fuzz.car", again) == TypeFileResult::kRead);
    FUZZ_CHECK(Terminated(again.cargoKey));
    return 0;
}
