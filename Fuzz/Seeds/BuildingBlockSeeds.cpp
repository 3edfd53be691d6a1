// Seeds of the buildings' block, written by the building collection itself in the fuzz target's
// small world: an empty block; two houses, a mine and a station building; and damaged forms (a
// record of another id, a block cut short, an unknown type).
#include "Seeds/Seeds.h"

#include "Economy/BuildingDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Engine/Core/Random.h"
#include "Support/BuildingFuzzWorld.h"

#include <cstring>

namespace {

std::string Saved()
{
    return WrittenThroughStream([](int32_t slot) { gpdBuildingDB->Save(slot); });
}

int32_t Place(const char* type, float x, float y, float angle)
{
    char message[kPlacementMessageSize];
    const int32_t id = BuildingFuzzType(type);
    if (!gpdBuildingTypeDB->CanPlaceBuilding(id, x, y, angle, 0, 0, message, 0, 0, -1, 0))
        return 0;
    return gpdBuildingDB->CreateBuilding(id, x, y, angle, 0, 1);
}

} // namespace

SeedSet BuildingBlockSeeds()
{
    // The generators' states are the later seeds' as much as these.
    const int32_t freeState = GetFreeRandomState();
    const int32_t syncSeed = GetSyncRandomSeed();
    SetUpBuildingFuzzWorld();
    SeedSet seeds;
    seeds.push_back({"empty", Saved()});
    Place("House1", 8.5f, 8.5f, 0.0f);
    Place("House1", 9.5f, 8.5f, 0.0f);
    Place("Mine2", 14.0f, 14.0f, 0.0f);
    gpdBuildingDB->CreateBuilding(BuildingFuzzType("Halt2"), 20.0f, 10.0f, 1.2f, 0, 1);
    const std::string town = Saved();
    seeds.push_back({"town", town});
    // The first record's own id, after the tag and the collection's header.
    const size_t record = town.find("House1") - offsetof(Building, typeName);
    seeds.push_back({"another_id", WithInt(town, record + offsetof(Building, ownId), 77)});
    seeds.push_back({"cut_short", Truncated(town, town.size() - 9)});
    std::string unknown = town;
    std::memcpy(&unknown[record + offsetof(Building, typeName)], "Castle", 7);
    seeds.push_back({"unknown_type", unknown});
    TearDownBuildingFuzzWorld();
    SetFreeRandomState(freeState);
    SetSyncRandomSeed(syncSeed);
    return seeds;
}
