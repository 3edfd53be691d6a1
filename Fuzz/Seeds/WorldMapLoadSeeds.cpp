#include "Seeds/Seeds.h"

#include "Economy/CargoTypeDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "World/EconomyZone.h"
#include "World/WorldMap.h"

#include "Writers/SampleTrees.h"

#include <cstring>
#include <limits>

namespace {

std::string Form(WorldMap& map)
{
    return WrittenThroughStream([&map](int32_t slot) { map.Save(slot, nullptr); });
}

// A map with something in every array of the block: layers, territories, regrowth counters, a
// pinned vertex, clusters, detail layers, zone values, chains and station entries.
void Paint(WorldMap& map)
{
    map.SetSubCellBlocked(9, 13, 1, WorldMap::kLayerB, 0);
    map.SetSubCellBlocked(20, 3, 1, WorldMap::kLayerCityBlocking, 0);
    map.SetTerritoryIdAt(2, 3, 6);
    map.GetTerritoryBytes()[5] |= 0x07;
    map.SetRegrowthCounter(4, 4, 12);
    map.GetVertexLayer()[7] = 0x01;
    map.GetCluster(1, 1)->coveringCity = 3;
    map.GetCluster(0, 1)->soundKind = 2;
    map.SetZoneReassignmentPending(0);
    for (int32_t layer = 0; layer < 4; ++layer)
        map.GetDetailMap(layer)[layer] = uint8_t(10 + layer);
    EconomyZone& zone = *map.GetEconomyZone(1, 0);
    zone.price[3] = 900;
    zone.demand[3] = 1500;
    zone.supply[3] = 2.5f;
    zone.supply[1] = 0.75f;
    zone.flags = EconomyZone::kNextToLand | EconomyZone::kPortZone;
    zone.firstStation = 2;
    zone.firstBuilding = 5;
    EconomyZone::SetBit(zone.demandBits, 3, true);
    zone.AddStationEntry(2, 1.0f);
    zone.AddStationEntry(8, 0.5f);
}

} // namespace

SeedSet WorldMapLoadSeeds()
{
    World world;
    auto* cargos = CreateObject<CargoTypeDB>();
    for (const char* name : {"Passengers", "Mail", "Coal"}) {
        CargoType type = {};
        std::strcpy(type.name, name);
        type.inUse = 1;
        type.basePrice = 8000.0f;
        const int32_t id = cargos->AddRecord(&type, 0, 0, 0);
        cargos->GetType(id)->id = id;
    }
    cargos->RefreshAvailability();
    gpdCargoTypeDB = cargos;

    WriteSampleTreeTypes();
    gptGameMap = CreateObject<WorldMap>(17, 17);
    const std::string plain = Form(*gptGameMap);
    const size_t terrainBytes =
        WrittenThroughStream([](int32_t slot) { gptGameMap->SaveBlock(slot, nullptr, 200); }).size();
    Paint(*gptGameMap);
    const std::string painted = Form(*gptGameMap);
    DestroyObject(gptGameMap);
    gptGameMap = CreateObject<WorldMap>(33, 33);
    const std::string larger = Form(*gptGameMap);
    DestroyObject(gptGameMap);
    gpdCargoTypeDB = nullptr;
    DestroyObject(cargos);

    // Offsets in the 17 x 17 block: the sizes after the version, the terrain's block and a tag;
    // the vertex layer after the bitmap B (512 bytes) and the 256 territory bytes.
    const size_t sizes = 4 + terrainBytes + 4;
    const size_t vertexLayer = sizes + 36 + 8 + 512 + 8 + 256;
    std::string older = painted.substr(0, vertexLayer) + painted.substr(vertexLayer + 17 * 17);
    older = WithInt(older, 0, 12001);
    // The first zone's entry count: 20 presence bytes, three prices, then 12 bytes.
    const size_t zones = vertexLayer + 17 * 17 + 4 + 512 + 4 + 16 * 4 + 4 + 4 + 4 * 17 * 17 + 4 + 4;
    std::string negative = painted;
    negative[zones + 20 + 6 + 12] = char(0xFF);
    negative[zones + 20 + 6 + 13] = char(0xFF);
    return {
        {"new-17", plain},
        {"painted-17", painted},
        {"new-33", larger},
        {"older-without-vertex-layer", older},
        {"damaged-truncated", Truncated(painted, painted.size() - 100)},
        {"damaged-sizes", WithInt(painted, sizes, 9)},
        {"damaged-terrain-size", WithInt(painted, 12, 1025)},
        {"damaged-entry-count", negative},
    };
}
