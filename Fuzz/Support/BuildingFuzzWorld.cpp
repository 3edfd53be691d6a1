/*
 * Builds and removes the global databases and map that hold a small fixed set of buildings. Setup
 * makes the world object first, then the classes, then the types that name those classes by text,
 * and last the map; teardown destroys them in the opposite order. One flag pairs the two calls, so
 * repeating either does nothing. Type ids are found by name, so callers need not know the order of
 * creation.
 */
#include "Support/BuildingFuzzWorld.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/World.h"
#include "World/WorldMap.h"
#include "Writers/SampleTrees.h"

#include <cstring>

namespace {

void AddClass(const char* name, uint8_t category)
{
    BuildingClass type = {};
    CopyTextBounded(type.name, name, int32_t(sizeof type.name) - 1);
    type.category = category;
    type.baseCost = 20000;
    type.ratesYear = -1;
    type.soundIndex = -1;
    const int32_t id = gptBuildingClassDB->AddRecord(&type, 0, 0, 0);
    // The id is known only once the record is added, so it is written into the stored record
    // afterwards.
    gptBuildingClassDB->GetClass(id)->id = id;
}

void AddType(const char* name, const char* className, uint8_t width, uint8_t depth)
{
    BuildingType type = {};
    CopyTextBounded(type.typeName, name, int32_t(sizeof type.typeName) - 1);
    CopyTextBounded(type.className, className, int32_t(sizeof type.className) - 1);
    CopyTextBounded(type.modelName, name, int32_t(sizeof type.modelName) - 1);
    type.width = width;
    type.depth = depth;
    type.resolution = 48;
    type.sizeFactor = 1;
    type.modelScale = 1.0f;
    type.attachX = 48;
    type.attachY = 40;
    // The record works out its own bitmap size, so its dimensions are set above; the fill then
    // sets every bit.
    const int32_t bytes = type.BitmapBytes();
    type.bitmaps[0] = static_cast<uint8_t*>(AllocateMemory(bytes));
    std::memset(type.bitmaps[0], 0xFF, size_t(bytes));
    type.present[0] = 1;
    gpdBuildingTypeDB->AddRecord(&type, 0, 0, 0);
}

bool gMade = false;
World* gWorld = nullptr;

} // namespace

void SetUpBuildingFuzzWorld()
{
    if (gMade)
        return;
    gMade = true;
    gWorld = CreateObject<World>();
    WriteSampleTreeTypes();
    gptBuildingClassDB = CreateObject<BuildingClassDB>();
    AddClass("House", 0);
    AddClass("Coal Mine", 2);
    AddClass("Small Station", 1);
    gpdBuildingTypeDB = CreateObject<BuildingTypeDB>();
    AddType("House1", "House", 1, 1);
    AddType("Mine2", "Coal Mine", 2, 2);
    AddType("Halt2", "Small Station", 2, 1);
    gptGameMap = CreateObject<WorldMap>(33, 33);
}

void TearDownBuildingFuzzWorld()
{
    if (!gMade)
        return;
    gMade = false;
    DestroyObject(gptGameMap);
    DestroyObject(gpdBuildingTypeDB);
    DestroyObject(gptBuildingClassDB);
    DestroyObject(gWorld);
}

int32_t BuildingFuzzType(const char* name)
{
    // A null collection skips the loop and gives 0. Letter case is ignored and the first match
    // wins.
    for (int32_t n = 0; gpdBuildingTypeDB && n < gpdBuildingTypeDB->Count(); ++n) {
        const int32_t id = gpdBuildingTypeDB->IdAt(n, 0);
        if (CompareTextIgnoringCase(gpdBuildingTypeDB->GetType(id)->typeName, name) == 0)
            return id;
    }
    return 0;
}
