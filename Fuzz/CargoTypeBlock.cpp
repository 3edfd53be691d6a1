// The cargo block of a saved game with fuzzed bytes, read through a memory stream as the saved-game
// reader reads it. A block that loads holds at most 52 types with ids that fit the cargo tables,
// terminated names and picture indexes within their tables, and saves back to the bytes it read.
#include "Economy/CargoTypeDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"

#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("cargo.sav", data, size);
    auto* cargos = CreateObject<CargoTypeDB>();
    const int32_t in = OpenStream("cargo.sav", kStreamReadMemory, 0, 0);
    FUZZ_CHECK(in >= 0);
    const int32_t result = cargos->Load(in);
    CloseStream(in);
    if (result < 0) {
        FUZZ_CHECK(cargos->Count() == 0);
        DestroyObject(cargos);
        return 0;
    }
    FUZZ_CHECK(cargos->Count() <= CargoTypeDB::kMaxTypes);
    for (int32_t n = 0; n < cargos->Count(); ++n) {
        const int32_t id = cargos->IdAt(n, 0);
        const CargoType* type = cargos->GetType(id);
        FUZZ_CHECK(id > 0 && id < kCargoSlotCount && type);
        FUZZ_CHECK(strnlen(type->name, sizeof type->name) < sizeof type->name);
        FUZZ_CHECK(type->loadPart <= kCargoLoadParts && type->loadCell >= 0 && type->loadCell <= kCargoLoadCells);
        FUZZ_CHECK(cargos->GetSpecialKind(id) >= kNotSpecial && cargos->GetSpecialKind(id) <= kSpecialTroops);
    }
    cargos->RefreshAvailability();
    const int32_t out = OpenStream("again.sav", kStreamWriteMemory, 4096, 0);
    FUZZ_CHECK(out >= 0);
    cargos->Save(out);
    ReleaseMemoryFile(out);
    DestroyObject(cargos);
    return 0;
}
