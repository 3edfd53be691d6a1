// WorldMap::Load over a fuzzed world-map block, read through a memory stream as a saved game reads
// it, with three cargo types present. A block is either refused, leaving a map without a grid on
// which the queries and steps still run, or read whole: its grid then fits the terrain it carries,
// no vertex is pinned, no sub-cell of the unsaved layer is blocked, every zone knows its place and
// holds finite supplies; the map saves a block that reads back and saves to the same bytes.
#include "Economy/CargoTypeDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "World/EconomyZone.h"
#include "World/WorldMap.h"

#include "Support/FuzzSupport.h"
#include "Writers/SampleTrees.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The engine keeps the terrain, and three cargo types are present: their zone values travel.
void SetUp()
{
    static World world;
    static const bool treeTypes = WriteSampleTreeTypes();
    (void)treeTypes;
    static CargoTypeDB* cargos = [] {
        auto* db = CreateObject<CargoTypeDB>();
        for (const char* name : {"Passengers", "Mail", "Coal"}) {
            CargoType type = {};
            std::strcpy(type.name, name);
            type.inUse = 1;
            const int32_t id = db->AddRecord(&type, 0, 0, 0);
            db->GetType(id)->id = id;
        }
        db->RefreshAvailability();
        return db;
    }();
    gpdCargoTypeDB = cargos;
}

std::string SaveToMemory(WorldMap& map)
{
    const int32_t slot = OpenStream("data\\saved.bin", kStreamWriteMemory, 1 << 16, 0);
    FUZZ_CHECK(slot >= 0);
    map.Save(slot, nullptr);
    const FileSlot& s = gFileSlots[slot];
    std::string form(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return form;
}

WorldMap* LoadFrom(const char* name)
{
    const int32_t slot = OpenStream(name, kStreamReadMemory, 0, 0);
    FUZZ_CHECK(slot >= 0);
    gptGameMap = CreateObject<WorldMap>(WorldMap::FromStream{}, slot, nullptr);
    CloseStream(slot);
    FUZZ_CHECK(gptGameMap != nullptr);
    return gptGameMap;
}

void RunQueriesAndSteps(WorldMap& map)
{
    for (int32_t s : {-1, 0, 7, 4 * map.GetCellsX() - 1, 4 * map.GetCellsX()}) {
        for (int32_t kind = 0; kind < 5; ++kind)
            map.IsSubCellBlocked(s, s, kind);
        map.SetSubCellBlocked(s, s, 1, 0, 1);
    }
    map.GetTerrainRoughness();
    map.CountLandCells();
    map.RefreshZoneWaterFlags();
    map.LinkEconomyZones();
    map.MarkCityZones();
    map.RecomputeZoneLinks();
    map.InitRegrowthRect();
    map.QuarterDayStep();
    map.DailyStep();
    map.YearTick();
    (void)map.GetEconomyChecksum(0);
    for (int32_t n = 0; n < map.GetZonesX() * map.GetZonesY(); ++n) {
        EconomyZone& zone = *map.GetZoneAt(n);
        zone.GetTrainStation();
        zone.GetPathCost(0, 0);
        zone.RemoveStationEntry(1);
    }
}

} // namespace

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    // Terrains of 130 cells and more are read as well, only slower: the fuzzer spends its time on
    // the rest (and on sizes beyond the map limits, which are refused at once).
    if (size >= 20) {
        int32_t sizes[2];
        std::memcpy(sizes, data + 12, sizeof sizes);
        for (int32_t side : sizes) {
            if (side > 129 && side <= Ground::kMaxCells)
                return -1;
        }
    }
    SetUp();
    WriteFuzzFile("data/map.bin", data, size);
    WorldMap* map = LoadFrom("data\\map.bin");
    const int32_t result = map->GetLoadResult();
    FUZZ_CHECK(result == 4 || result == -1);
    if (result < 0) {
        FUZZ_CHECK(!map->AreArraysAllocated());
        FUZZ_CHECK(map->GetEconomyZone(0, 0) == nullptr);
        RunQueriesAndSteps(*map);
        DestroyObject(gptGameMap);
        return 0;
    }

    FUZZ_CHECK(map->GetCellsX() == map->GetSizeX() - 1 && map->GetCellsY() == map->GetSizeY() - 1);
    FUZZ_CHECK(map->GetZonesX() == (map->GetSizeX() + 2) / 4 && map->GetZonesY() == (map->GetSizeY() + 2) / 4);
    for (int32_t v = 0; v < (map->GetCellsX() + 1) * (map->GetCellsY() + 1); ++v)
        FUZZ_CHECK((map->GetVertexLayer()[v] & WorldMap::kPinnedBit) == 0);
    for (int32_t sy = 0; sy < map->GetSubCellsY(); sy += 7)
        for (int32_t sx = 0; sx < map->GetSubCellsX(); sx += 5)
            FUZZ_CHECK(map->IsSubCellBlocked(sx, sy, WorldMap::kLayerA) == 0);
    for (int32_t zy = 0; zy < map->GetZonesY(); ++zy) {
        for (int32_t zx = 0; zx < map->GetZonesX(); ++zx) {
            const EconomyZone& zone = *map->GetEconomyZone(zx, zy);
            FUZZ_CHECK(zone.zoneX == zx && zone.zoneY == zy);
            FUZZ_CHECK(zone.entryCount >= 0 && (zone.entryCount == 0 || zone.entries));
            for (float level : zone.supply)
                FUZZ_CHECK(std::isfinite(level) && level >= 0.0f);
        }
    }

    const std::string form = SaveToMemory(*map);
    DestroyObject(gptGameMap);
    WriteFuzzFile("data/again.bin", form);
    map = LoadFrom("data\\again.bin");
    FUZZ_CHECK(map->GetLoadResult() == 4);
    FUZZ_CHECK(SaveToMemory(*map) == form);
    RunQueriesAndSteps(*map);
    DestroyObject(gptGameMap);
    return 0;
}
