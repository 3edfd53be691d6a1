// "data\TreeTypes\TreeTypes.txt" as a new world map reads it: its models registered on the
// terrain, the choice, thinning and placement tables built. Whatever the file holds, at most 300
// models are registered, no family holds more than three of a size, every model the choice table
// names is one the terrain holds (or none), and each tree's lookup stays inside its cell's chunk.
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "World/TreeTypes.h"
#include "World/WorldMap.h"

#include "Support/FuzzSupport.h"

#include <cstddef>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return -1;
    static World world;
    WriteFuzzFile("data/TreeTypes/TreeTypes.txt", data, size);
    FatalErrorTrap trap;
    WorldMap* map = CreateObject<WorldMap>(17, 17);
    gptGameMap = map;
    FUZZ_CHECK(map->AreTreeTypesLoaded() == 1);
    FUZZ_CHECK(map->GetTreeTypeCount() <= trees::kMaxModels);
    FUZZ_CHECK(map->GetTreeTypeCount() == map->GetTreeModelCount());
    for (int32_t f = 0; f < trees::kFamilies; ++f)
        for (int32_t d = 0; d < trees::kDigits; ++d)
            FUZZ_CHECK(trees::Families()[f].digitCounts[d] <= trees::kTypesPerDigit);
    for (int32_t type = 0; type < 256; type += 3)
        for (int32_t n = 0; n < trees::kSlots; ++n) {
            float x = -1, z = -1;
            ModelInstance* model = nullptr;
            uint8_t flags = 0;
            if (map->GetTreeInstance(n * 3, 15 - n, n, type, &x, &z, &model, &flags)) {
                FUZZ_CHECK(type < trees::kTypes);
                FUZZ_CHECK(x >= 0.0f && x <= 1472.0f && z >= 0.0f && z <= 1472.0f);
                FUZZ_CHECK(flags < 4);
                const uint16_t choice = trees::GetTreeChoice(type / 7, type % 7, n, ((n * 3) | ((15 - n) * 8)) & 63);
                FUZZ_CHECK(choice < map->GetTreeModelCount());
            }
        }
    gptGameMap = nullptr;
    DestroyObject(map);
    return 0;
}
