// "data\Other\AirplaneTypes.txt" as the flying objects read it. Whatever the file holds, at most 32
// types are read, every name ends within its field, every mass is at least 0.1 with its inverse,
// and the earliest year is that of an airplane type or 9999 without one.
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "World/AirplaneDB.h"

#include "Support/FuzzSupport.h"

#include <cmath>
#include <cstring>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return -1;
    static World world;
    WriteFuzzFile("data/Other/AirplaneTypes.txt", data, size);
    FatalErrorTrap trap;
    AirplaneDB* planes = CreateObject<AirplaneDB>();
    FUZZ_CHECK(trap.Count() == 0);
    FUZZ_CHECK(planes->GetTypeCount() >= 0 && planes->GetTypeCount() <= kMaxAirplaneTypes);
    bool anyAirplane = false;
    for (int32_t n = 0; n < planes->GetTypeCount(); ++n) {
        const AirplaneType& type = *planes->GetType(n);
        FUZZ_CHECK(std::memchr(type.name, 0, sizeof type.name) != nullptr);
        FUZZ_CHECK(type.name[0] != '\0' && type.name[0] != ';');
        const float mass = type.mass, inverse = type.inverseMass;
        FUZZ_CHECK(mass >= kAirplaneLeastMass && std::isfinite(mass));
        FUZZ_CHECK(std::fabs(inverse * mass - 1.0f) < 1e-4f);
        if (!type.bird) {
            anyAirplane = true;
            FUZZ_CHECK(planes->GetEarliestYear() <= type.firstYear);
        }
    }
    FUZZ_CHECK(anyAirplane || planes->GetEarliestYear() == AirplaneDB::kNoEarliestYear);
    DestroyObject(planes);
    return 0;
}
