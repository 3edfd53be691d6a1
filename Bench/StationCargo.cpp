// The cargo choice of a station that covers 25 zones and serves 40 buildings, each holding a
// waiting passenger, for a next stop across the map, against a plain sum of every cargo level of
// the 25 zones it covers. The figure is the ratio of the two (the goal: at most 4).
#include "Economy/BuildingDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/StationDB.h"
#include "Support/BuildingWorldContent.h"
#include "Support/SessionFixture.h"
#include "World/WorldMap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

// Builds a small economy in the global databases, then times the station's cargo choice and a
// plain zone sum one after the other in every benchmark pass, so both run on the same world. Place
// supplies the buildings, and the two stations are reached through the towers' station ids.
// Seconds adds each stretch to its own total, because the framework's reported time covers both
// loops together and cannot tell them apart.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A nonzero state is first checked with CanPlaceBuilding and gives 0 if refused; state 0 skips the
// check and creates the building directly, as both towers do.
int32_t Place(const char* name, float x, float y, int32_t state)
{
    char message[kPlacementMessageSize];
    const int32_t type = gpdBuildingTypeDB->FindIdByName(name);
    if (state && !gpdBuildingTypeDB->CanPlaceBuilding(type, x, y, 0.0f, 0, 0, message, 0, 0, -1, 0))
        return 0;
    return gpdBuildingDB->CreateBuilding(type, x, y, 0.0f, 0, state);
}

void StationChooseCargo(benchmark::State& state)
{
    SessionFixture fixture{BuildingWorldOptions()};
    fixture.SetDate(1860, 1, 1);
    // Houses on the cells around the station, until 40 stand; the far end's house is their goal.
    const int32_t goal = Place("House1", 28.5f, 28.5f, 1);
    std::vector<int32_t> houses;
    // Both loops test the count, so the 40th house ends them together. The grid offers 9 x 9 cells
    // and a refused one is passed over; with no refusals, four full rows and four cells of the
    // fifth are used.
    for (int32_t y = 8; y < 26 && houses.size() < 40; y += 2)
        for (int32_t x = 8; x < 26 && houses.size() < 40; x += 2)
            if (const int32_t id = Place("House1", float(x) + 0.5f, float(y) + 0.5f, 1))
                houses.push_back(id);
    Station& station = *gpdStationDB->GetStation(
        gpdBuildingDB->GetBuilding(Place("Tower1", 16.5f, 16.5f, 0))->stationId);
    Station& next = *gpdStationDB->GetStation(gpdBuildingDB->GetBuilding(Place("Tower1", 27.5f, 27.5f, 0))->stationId);
    for (int32_t house : houses)
        gpdMicroLoadDB->CreateLoad(house, goal, 0);
    station.UpdateMinTravelTime(int32_t(next.id), 0, 5000.0f);
    const int32_t nextId = int32_t(next.id);
    std::vector<EconomyZone*> zones;
    for (const StationZoneEntry& entry : station.Lists().zones)
        zones.push_back(gptGameMap->GetEconomyZone(entry.zoneX, entry.zoneY));
    // Levels repeat every five cargoes in each covered zone: 0, 0.4, 0.8, 1.2, 1.6, so cargo 7
    // gets 0.8.
    for (int32_t cargo = 0; cargo < kCargoSlotCount; ++cargo)
        for (EconomyZone* zone : zones)
            zone->supply[cargo] = float(cargo % 5) * 0.4f;

    int32_t chosen = 0;
    float sum = 0.0f;
    double chooseSeconds = 0.0, sumSeconds = 0.0;
    constexpr int32_t kRounds = 1000;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int32_t n = 0; n < kRounds; ++n)
            chosen += station.ChooseCargoToLoad(kCargoCategoryAll, nextId, nullptr, nullptr);
        chooseSeconds += Seconds(start);
        start = std::chrono::steady_clock::now();
        for (int32_t n = 0; n < kRounds; ++n) {
            // Zones are looked up again here instead of through the zones vector, so the sum also
            // pays for the map lookup.
            for (const StationZoneEntry& entry : station.Lists().zones) {
                const EconomyZone* zone = gptGameMap->GetEconomyZone(entry.zoneX, entry.zoneY);
                for (int32_t cargo = 0; cargo < kCargoSlotCount; ++cargo)
                    sum += zone->supply[cargo];
            }
            // Keeps the compiler from dropping or merging the identical rounds.
            benchmark::DoNotOptimize(sum);
        }
        sumSeconds += Seconds(start);
    }
    benchmark::DoNotOptimize(chosen);
    state.counters["covered_zones"] = double(station.coveredZoneCount);
    state.counters["served_buildings"] = double(station.servedBuildingCount);
    state.counters["waiting_loads"] = double(gpdMicroLoadDB->Count());
    // Both totals cover the same number of rounds, so they divide directly: 3 s against 1 s gives
    // 3.
    state.counters["ratio_to_zone_sum"] = chooseSeconds / sumSeconds;
}

} // namespace

BENCHMARK(StationChooseCargo)->Unit(benchmark::kMillisecond);
