// A ".lco" locomotive type file with fuzzed bytes, read as the locomotive types read it. A type
// that is taken indexes only what its tables hold.
#include "Economy/LocomotiveType.h"

#include "Support/FuzzSupport.h"

#include <cstring>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("Data/EngineTypes/fuzz.lco", data, size);
    LocomotiveType type = {};
    if (ReadLocomotiveTypeFile("Data/EngineTypes/fuzz.lco", type) != TypeFileResult::kRead)
        return 0;
    FUZZ_CHECK(type.powerKind >= 0 && type.powerKind < kPowerKindCount);
    FUZZ_CHECK(type.comfortClass >= 0 && type.comfortClass < kComfortClassCount);
    FUZZ_CHECK(type.accelerationClass >= 0 && type.accelerationClass < kAccelerationClassCount);
    FUZZ_CHECK(type.chugSound >= 0 && type.chugSound < kChugSoundCount);
    FUZZ_CHECK(type.whistleSound >= 0 && type.whistleSound < kWhistleSoundCount);
    FUZZ_CHECK(strnlen(type.name, sizeof type.name) < sizeof type.name);
    FUZZ_CHECK(GetChugSoundName(type.chugSound) && GetWhistleSoundName(type.whistleSound));
    return 0;
}
