// A ".cty" cargo type file with fuzzed bytes, read as the cargo types read it. A type that is taken
// has terminated names and picture indexes within their tables.
#include "Economy/CargoType.h"

#include "Support/FuzzSupport.h"

#include <cstring>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("Data/CargoTypes/fuzz.cty", data, size);
    CargoType type = {};
    if (ReadCargoTypeFile(".\\Data\\CargoTypes\\fuzz.cty", type) != TypeFileResult::kRead)
        return 0;
    FUZZ_CHECK(strnlen(type.name, sizeof type.name) < sizeof type.name);
    FUZZ_CHECK(strnlen(type.carKey, sizeof type.carKey) < sizeof type.carKey);
    FUZZ_CHECK(type.loadPart <= kCargoLoadParts);
    FUZZ_CHECK(type.loadCell >= 0 && type.loadCell <= kCargoLoadCells);
    return 0;
}
