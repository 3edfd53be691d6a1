// A ".bty" building type file with fuzzed bytes, read as the building types read it. A type that
// is taken is 1..7 cells a side on a 48-sample grid, and its bitmaps are there exactly for the
// kinds it holds; one that is refused holds no bitmap.
#include "Economy/BuildingType.h"

#include "Support/FuzzSupport.h"

#include <cstring>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("Data/BuildingTypes/fuzz.bty", data, size);
    BuildingType type;
    std::memset(&type, 0, sizeof type);
    const TypeFileResult result = type.ReadFile(".\\Data\\BuildingTypes\\fuzz.bty");
    if (result != TypeFileResult::kRead) {
        for (const uint8_t* bitmap : type.bitmaps)
            FUZZ_CHECK(bitmap == nullptr);
        return 0;
    }
    FUZZ_CHECK(type.width >= 1 && type.width <= kBuildingMaxSide);
    FUZZ_CHECK(type.depth >= 1 && type.depth <= kBuildingMaxSide);
    FUZZ_CHECK(type.resolution == kOccupancyResolution);
    FUZZ_CHECK(type.version < 1001 || type.sizeFactor != 0);
    FUZZ_CHECK(strnlen(type.typeName, sizeof type.typeName) < sizeof type.typeName);
    for (int32_t kind = 0; kind < kOccupancyKinds; ++kind) {
        FUZZ_CHECK((type.bitmaps[kind] != nullptr) == (type.present[kind] != 0));
        for (int32_t i = 0; type.bitmaps[kind] && i < type.BitmapBytes(); ++i)
            (void)type.bitmaps[kind][i];
    }
    // A copy of the type (as the port clones are made) owns bitmaps of its own.
    BuildingType copy = type;
    copy.DuplicateBitmaps();
    for (int32_t kind = 0; kind < kOccupancyKinds; ++kind)
        FUZZ_CHECK(!type.bitmaps[kind] || (copy.bitmaps[kind] && copy.bitmaps[kind] != type.bitmaps[kind]));
    copy.ReleaseBitmaps();
    type.ReleaseBitmaps();
    return 0;
}
